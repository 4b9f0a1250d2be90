/*
 * Sets up the state the targets share in one process: the first call does the work, later ones
 * return at once, and the changed working directory makes relative file names land in the
 * temporary folder.
 */
#include "FuzzGame.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "support/DataFiles.h"
#include "world/GameState.h"

void EnterFuzzFolder() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    PlatformInit(PlatformOptions{true, false});
    UseManualClock(true);
    // A writable array, since mkdtemp replaces the X's in place and chdir needs the finished name.
    char pattern[] = "/tmp/brickfall-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
}

TForm1* FuzzGame() {
    static TForm1* form = nullptr;
    if (form != nullptr) return form;
    EnterFuzzFolder();
    WriteSmallDataSet();
    Application = new TApplication();
    ResetGameState();
    form = Form1 = new TForm1();
    ColorDepth = 8;
    SoundOn = false;
    MusicOn = false;
    Application->MainForm = form;
    form->Show();
    form->RunFrame();
    ForgetMessages();
    return form;
}

void WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    // Mode "wb" empties the file first, so a shorter input keeps no tail of the previous one.
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void ForgetMessages() { TakeShownMessages(); }
