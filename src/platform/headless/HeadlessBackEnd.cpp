// The headless back end's tables.
#include "platform/headless/HeadlessBackEnd.h"

#include <cstdint>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/InputMapping.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/RunOptions.h"
#include "platform/drawing/ScreenBackEnd.h"
#include "platform/forms/LoopBackEnd.h"
#include "platform/mapping/MappingOutputs.h"

namespace {
constexpr uint64_t kFramesPerSecond = 60;

// Nothing waits; with the manual clock the next timer is simply due now.
void WaitForTimer(TApplication&, uint64_t nextDueMs) {
    const uint64_t now = PeekTickCountMs();
    if (ManualClockInUse() && nextDueMs != UINT64_MAX && nextDueMs > now) AdvanceClock(nextDueMs - now);
}

// The soak and the replays count time in frames: each flip is a sixtieth of a second.
void AdvanceClockByFrame(int /*unchangedFramesAhead*/) {
    static uint64_t remainder = 0;   // thousandths of a frame not yet given to the clock
    if (!ActivePlatformOptions().FlipAdvancesClock || !ManualClockInUse()) return;
    remainder += 1000;
    AdvanceClock(remainder / kFramesPerSecond);
    remainder %= kFramesPerSecond;
}
}  // namespace

void StartHeadlessBackEnd() {
    InstallLoopBackEnd(LoopBackEnd{StepHeldInput, nullptr, WaitForTimer});
    ScreenBackEnd screen;
    screen.paceFrame = AdvanceClockByFrame;
    InstallScreenBackEnd(screen);
    InstallMessageBoxShower(nullptr);
    InstallMappingOutputs(MappingOutputs{});
    ChooseDeviceAudio(false);
}
