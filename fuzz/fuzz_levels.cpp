// The level list and the level files: a game is started and advanced on them.
#include <cstring>

#include "FuzzGame.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    // The first byte says how much of the input is the list; the rest is every level file.
    const size_t listSize = size == 0 ? 0 : std::min<size_t>(size - 1, size_t(data[0]) * 4);
    WriteInput("levels", data + (size == 0 ? 0 : 1), listSize);
    const uint8_t* levelBytes = data + (size == 0 ? 0 : 1) + listSize;
    const size_t levelSize = size == 0 ? 0 : size - 1 - listSize;
    for (int n = 1; n <= 3; ++n) WriteInput("level" + std::to_string(n), levelBytes, levelSize);
    AsTheLoopWould([&] { form->StartGame(); });
    for (int i = 0; i < 3; ++i) AsTheLoopWould([&] { form->Newmission(); });
    ScreenMode = ScreenMenu;
    FadeOutOn = 0;
    ForgetMessages();
    return 0;
}
