// Program entry: the command line and the settings file first (so --help needs no display),
// then the intro form (so it is the main form), then the game form, then the message loop until
// the intro form is closed.
#include <iostream>
#include <string>
#include <vector>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "shell/CommandLine.h"
#include "shell/GameFolders.h"
#include "shell/GameScreen.h"
#include "shell/Language.h"
#include "shell/Settings.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"

int main(int argc, char** argv) {
    const CommandLine options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (options.Do == CommandLine::Action::Exit) return options.ExitStatus;
    LoadSettings(SettingsFilePath());
    ApplyCommandLine(options, RunSettings());

    PlatformInit(RunSettings().Window);
    // Data files are read by bare name from the game's folder (see GameFolders.h).
    EnterGameFolder();
    UseLanguage(RunSettings().Language);

    Application = new TApplication();
    Form2 = new TForm2();
    Form1 = new TForm1();
    SetGameScreenQuery(QueryGameScreen);
    HookSettings(*Form2, *Form1);
    SetGameInputQuery(QueryGameInput);
    Application->Run();
    DisplayChoice display = DisplayChoice::FullScreen;
    int windowWidth = 0, windowHeight = 0;
    CurrentWindowPlacement(&display, &windowWidth, &windowHeight);
    RememberWindow(display, windowWidth, windowHeight);
    RememberAtExit();

    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Application;
    Application = nullptr;
    PlatformShutdown();
    return 0;
}
