// The high-score file: read at start-up, then drawn on the table.
#include "FuzzGame.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("records", data, size);
    AsTheLoopWould([&] { form->ReadRecords(); });
    // The names as the table shows them, one typed into, as the name entry does.
    ScreenMode = ScreenTable;
    Score = 1;
    EntryRow = size > 0 ? 1 + data[0] % 10 : 1;
    char key = size > 1 ? char(data[1]) : 'a';
    AsTheLoopWould([&] { form->FormKeyPress(key); });
    ScreenMode = ScreenMenu;
    Score = 0;
    ForgetMessages();
    return 0;
}
