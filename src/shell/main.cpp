// Program entry: the intro form first (so it is the main form), then the game form, then the
// message loop until the intro form is closed.
#include <cstdlib>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "shell/GameFolders.h"
#include "shell/GameScreen.h"
#include "shell/Language.h"
#include "shell/Unit2.h"

int main() {
    PlatformInit(PlatformOptions{});
    // Data files are read by bare name from the game's folder (see GameFolders.h).
    EnterGameFolder();
    // TEMPORARY, until the settings and the command line give the language: BRICKFALL_LANG
    // chooses it for the English end-to-end run. To be replaced by RunSettings().Language.
    const char* language = std::getenv("BRICKFALL_LANG");
    UseLanguage(language != nullptr && language[0] != '\0' ? language : "ru");

    Application = new TApplication();
    Form2 = new TForm2();
    Form1 = new TForm1();
    SetGameScreenQuery(QueryGameScreen);
    Application->Run();

    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Application;
    Application = nullptr;
    PlatformShutdown();
    return 0;
}
