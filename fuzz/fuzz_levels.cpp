// The level list and the level files: a game is started on them, played for a few hundred
// frames with the ball in flight and shots fired, and advanced. Every field of a brick comes
// from the file, so the frame code meets whatever counters, places and pictures it holds.
#include <cstring>

#include "FuzzGame.h"
#include "world/GameState.h"

namespace {
constexpr int PlayFrames = 300;
constexpr int FramesPerShot = 40;

void PlayLevel(TForm1* form) {
    ScreenMode = ScreenPlay;
    FadeOutOn = 0;
    FadeInOn = 0;
    LaunchPending = 0;
    for (int frame = 0; frame < PlayFrames && ScreenMode == ScreenPlay; ++frame) {
        if (frame % FramesPerShot == 0) {
            GunOn = 1;
            AsTheLoopWould([&] { form->FireShot(); });
        }
        AsTheLoopWould([&] { form->RunFrame(); });
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    // The first byte says how much of the input is the list; the rest is every level file.
    const size_t listSize = size == 0 ? 0 : std::min<size_t>(size - 1, size_t(data[0]) * 4);
    WriteInput("levels", data + (size == 0 ? 0 : 1), listSize);
    const uint8_t* levelBytes = data + (size == 0 ? 0 : 1) + listSize;
    const size_t levelSize = size == 0 ? 0 : size - 1 - listSize;
    for (int n = 1; n <= 3; ++n) WriteInput("level" + std::to_string(n), levelBytes, levelSize);
    AsTheLoopWould([&] { form->StartGame(); });
    PlayLevel(form);
    for (int i = 0; i < 3; ++i) AsTheLoopWould([&] { form->Newmission(); });
    ScreenMode = ScreenMenu;
    FadeOutOn = 0;
    GunOn = 0;
    ForgetMessages();
    return 0;
}
