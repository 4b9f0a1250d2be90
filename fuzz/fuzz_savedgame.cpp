// The saved game: its reader, then a game put back from what it took, played for a few frames.
// An input whose first byte is odd has its last line's check sum made right, so the fuzzer gets
// past the sum to the lines and the state they give.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "FuzzGame.h"
#include "world/SavedGame.h"

namespace {
std::string WithRightSum(std::string text) {
    const size_t at = text.rfind("check ");
    if (at == std::string::npos) return text;
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", unsigned(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(at))));
    return text.substr(0, at) + "check " + sum + "\n";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) text = WithRightSum(text);
    SavedGame game;
    std::string error;
    if (!ReadSavedGame(text, game, error)) return 0;
    PutSavedGame(game);
    AsTheLoopWould([&] { form->ContinueGame(""); });
    ScreenMode = ScreenPlay;
    Paused = false;
    for (int i = 0; i < 3; ++i) AsTheLoopWould([&] { form->RunFrame(); });
    ScreenMode = ScreenMenu;
    if (LevelListFile.IsOpen()) LevelListFile.Close();
    ForgetMessages();
    return 0;
}
