// Program entry: the intro form first (so it is the main form), then the game form, then the
// message loop until the intro form is closed.
#include <cstring>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "shell/GameFolders.h"
#include "shell/GameScreen.h"
#include "shell/Unit2.h"

namespace {
// The window's options from the command line: --window, --fullscreen, --scale=sharp|pixel|smooth,
// --vsync=auto|on|off. Anything else is left alone.
PlatformOptions WindowOptionsFrom(int argc, char** argv) {
    PlatformOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--window") == 0) options.Display = DisplayChoice::Window;
        else if (std::strcmp(a, "--fullscreen") == 0) options.Display = DisplayChoice::FullScreen;
        else if (std::strcmp(a, "--scale=sharp") == 0) options.Scale = ScaleMode::Sharp;
        else if (std::strcmp(a, "--scale=pixel") == 0) options.Scale = ScaleMode::Pixel;
        else if (std::strcmp(a, "--scale=smooth") == 0) options.Scale = ScaleMode::Smooth;
        else if (std::strcmp(a, "--vsync=auto") == 0) options.Vsync = VsyncMode::Auto;
        else if (std::strcmp(a, "--vsync=on") == 0) options.Vsync = VsyncMode::On;
        else if (std::strcmp(a, "--vsync=off") == 0) options.Vsync = VsyncMode::Off;
    }
    return options;
}
}  // namespace

int main(int argc, char** argv) {
    PlatformInit(WindowOptionsFrom(argc, argv));
    // Data files are read by bare name from the game's folder (see GameFolders.h).
    EnterGameFolder();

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
