// A language file: read as the program reads it, then its texts drawn where the game draws them
// (the menu's version line, the table's credit lines).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzGame.h"
#include "lang/Language.h"
#include "lang/LanguageFile.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    const std::string contents(reinterpret_cast<const char*>(data), size);
    // What the reader keeps is what a caption can show: one line, never empty.
    for (const auto& [key, text] : ParseLanguageFile(contents, "fuzz").texts)
        if (key.empty() || text.empty() || text.find('\n') != std::string::npos) std::abort();
    std::filesystem::create_directories("lang");
    WriteInput("lang/xx.txt", data, size);
    if (!UseLanguage("xx")) std::abort();   // the file is there: the language must switch
    AsTheLoopWould([&] { form->DrawVersion(); });
    // a key on the table redraws it whole, credit lines included
    ScreenMode = ScreenTable;
    char key = 'a';
    AsTheLoopWould([&] { form->FormKeyPress(key); });
    ScreenMode = ScreenMenu;
    UseLanguage("ru");
    ForgetMessages();
    return 0;
}
