// The table the back end installs for the display object.
#include "platform/drawing/ScreenBackEnd.h"

namespace {
ScreenBackEnd installed;
}

void InstallScreenBackEnd(const ScreenBackEnd& backEnd) { installed = backEnd; }
const ScreenBackEnd& CurrentScreenBackEnd() { return installed; }
