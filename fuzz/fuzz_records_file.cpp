// The high-score file's reader alone (fuzz_records also draws and edits the table): whatever the
// file holds, every name read fits the table's 32 characters, and a short file raises the typed
// files' error.
#include <cstdlib>

#include "FuzzGame.h"
#include "platform/Exceptions.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("records", data, size);
    try {
        form->ReadRecords();
    } catch (const EInOutError&) {
        if (size >= 400) std::abort();   // ten whole rows are always read
    }
    for (int row = 1; row <= 10; ++row)
        if (HighTable[row].Name.size() > 32) std::abort();
    return 0;
}
