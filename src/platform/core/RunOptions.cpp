// The one copy of the run's options.
#include "platform/core/RunOptions.h"

namespace {
PlatformOptions active;
}

const PlatformOptions& ActivePlatformOptions() { return active; }

void SetActivePlatformOptions(const PlatformOptions& options) { active = options; }
