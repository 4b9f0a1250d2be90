// Program entry: the intro form first (so it is the main form), then the game form, then the
// message loop until the intro form is closed.
#include <cstdio>
#include <string>

#include "display/Unit1.h"
#include "platform/Application.h"
#include "platform/Platform.h"
#include "shell/GameFolders.h"
#include "shell/GameScreen.h"
#include "shell/Unit2.h"

int main() {
    if (!PlatformInit(PlatformOptions{})) {
        std::fprintf(stderr, "brickfall: cannot open a window: %s\n", WindowFailure().c_str());
        PlatformShutdown();
        return 1;
    }
    // Data files are read by bare name from the game's folder (see GameFolders.h). A folder that
    // cannot be used ends the program: any other folder would get the scores written into it.
    std::string folderFailure;
    if (EnterGameFolder(&folderFailure).empty()) {
        std::fprintf(stderr, "brickfall: %s\n", folderFailure.c_str());
        PlatformShutdown();
        return 1;
    }

    Application = new TApplication();
    Form2 = new TForm2();
    Form1 = new TForm1();
    SetGameScreenQuery(QueryGameScreen);
    Application->Run();
    // Closed on the table screen (the close button, Alt+F4, SIGTERM): the table is saved as "ok"
    // would save it, so a name just typed is not lost.
    Form1->SaveTableOnClose();

    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Application;
    Application = nullptr;
    PlatformShutdown();
    return 0;
}
