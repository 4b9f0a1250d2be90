// The table the back end installs for the loop.
#include "platform/forms/LoopBackEnd.h"

namespace {
LoopBackEnd loop;
}  // namespace

void InstallLoopBackEnd(const LoopBackEnd& backEnd) { loop = backEnd; }
const LoopBackEnd& CurrentLoopBackEnd() { return loop; }
