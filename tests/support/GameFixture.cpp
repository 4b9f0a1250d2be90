// The headless game fixture.
#include "support/GameFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/InputMapping.h"
#include "platform/Journal.h"
#include "platform/Platform.h"
#include "platform/WaveMix.h"
#include "lang/Language.h"

namespace fs = std::filesystem;

namespace {
// Lives as long as the process: the platform is started by the first test, with that test's
// options, and the later ones share it.
bool platformStarted = false;
}  // namespace

// Brings everything that outlives a test back to a known state: clock, game globals, data folders
// and the lists of messages and waves. The test then gets an empty folder as its current
// directory, so file names without a path land there.
void GameFixture::SetUp() {
    if (!platformStarted) {
        PlatformInit(ProgramPlatform());
        platformStarted = true;
    }
    UseManualClock(true);
    Application = new TApplication();
    IDirectDraw::ClearFailures();
    ResetGameState();
    SetDataFolders({});
    SetLanguageFolder("");
    TakeShownMessages();
    TakePlayedWaves();
    EnterNewFolder();
}

// mkdtemp replaces the X's in the array with a unique ending. A failed ASSERT leaves just this
// function, but the fatal failure it records keeps the test body from running when it happens
// during SetUp.
void GameFixture::EnterNewFolder() {
    char pattern[] = "/tmp/brickfall-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    ASSERT_EQ(chdir(folder.c_str()), 0);
}

void GameFixture::EndJournalAndInputMapping() {
    StopRecording();
    StopReplay();
    SetGameScreenQuery(nullptr);
    SetGameInputQuery(nullptr);
    ResetInputMapping();
}

// Imitates closing the program and starting it again within one test. The files of the first run
// are deleted too, so the second has to write its own; the data folders and the language stay as
// they were.
void GameFixture::StartAnotherRun() {
    delete Form1;
    Form1 = nullptr;
    delete Application;
    Application = new TApplication();
    ResetGameState();
    TakeShownMessages();
    TakePlayedWaves();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EnterNewFolder();
}

void GameFixture::TearDown() {
    // The form goes before the application, as in StartAnotherRun.
    delete Form1;
    Form1 = nullptr;
    delete Application;
    Application = nullptr;
    ResetGameState();
    IDirectDraw::ClearFailures();
    SetDataFolders({});
    // Steps out of the test's folder before it is removed, so the process is not left in a
    // directory that no longer exists.
    if (chdir("/tmp") != 0) std::perror("chdir");
    UseLanguage("ru");   // a test that chose another language leaves Russian behind
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

PlatformOptions GameFixture::ProgramPlatform() const {
    PlatformOptions options;
    options.Headless = true;
    return options;
}

void GameFixture::WriteSmallData() { WriteSmallDataSet(); }

void GameFixture::UseGeneratedData() { SetDataFolders({BRICKFALL_GAME_DIR}); }

// Depth and sound are set before Show, since the form opens its sounds on the way. A second call
// reuses the form that is there.
TForm1* GameFixture::ShowGame(int colorDepth, bool soundOn) {
    if (Form1 == nullptr) Form1 = new TForm1();
    ColorDepth = colorDepth;
    SoundOn = soundOn;
    if (soundOn) Form1->WaveMix1.SetActivated(true);
    if (Application->MainForm == nullptr) Application->MainForm = Form1;
    Form1->Show();
    return Form1;
}

void GameFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) Form1->RunFrame();
}

// Asks before each frame, so a condition already met gives 0. A result equal to limit does not
// tell whether the last frame met it.
int GameFixture::FramesUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    while (frames < limit && !done()) {
        Form1->RunFrame();
        ++frames;
    }
    return frames;
}

// Taking the messages empties the list, so a second call returns just those shown since.
std::vector<std::string> GameFixture::Messages() { return TakeShownMessages(); }
