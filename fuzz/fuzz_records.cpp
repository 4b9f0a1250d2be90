// The high-score file: read at start-up, then drawn on the table.
#include "FuzzGame.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("records", data, size);
    AsTheLoopWould([&] { form->ReadRecords(); });
    Score = size > 0 ? data[0] : 0;
    AsTheLoopWould([&] { form->HighScores(); });
    char key = size > 1 ? char(data[1]) : 'a';
    AsTheLoopWould([&] { form->FormKeyPress(key); });
    AsTheLoopWould([&] { form->RunFrame(); });
    ScreenMode = ScreenMenu;
    ForgetMessages();
    return 0;
}
