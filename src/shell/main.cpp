// Program entry: the command line and the settings file first (so --help needs no display),
// then the intro form (so it is the main form), then the game form, then the message loop until
// the intro form is closed.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/PlaytestMain.h"
#include "display/Unit1.h"
#include "editor/EditorForm.h"
#include "shell/PlayFromEditor.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "settings/CommandLine.h"
#include "shell/ContinueGame.h"
#include "shell/GameFolders.h"
#include "lang/Language.h"
#include "shell/LevelSets.h"
#include "shell/ProgramForms.h"
#include "shell/ReplayRun.h"
#include "shell/Replays.h"
#include "settings/Settings.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"

namespace {
// The window's mode and last size, kept for the next run when the player changed them.
void RememberWindowPlacement() {
    DisplayChoice display = DisplayChoice::FullScreen;
    int width = 0, height = 0;
    CurrentWindowPlacement(&display, &width, &height);
    RememberWindow(display, width, height);
}

// The command line and the settings file take the languages installed with the game: their
// files are found in the game's folders before those are entered.
void FindInstalledLanguages() {
    const GameFolders folders = ChooseGameFolders(ExecutableFolder());
    std::vector<std::string> where{folders.current};
    where.insert(where.end(), folders.data.begin(), folders.data.end());
    SetDataFolders(where);
}

// The folder of the game's data and its shipped sets: beside the program in the build, the
// installed tree's data folder when installed.
std::string ShippedDataFolder() {
    const GameFolders folders = ChooseGameFolders(ExecutableFolder());
    return folders.data.empty() ? folders.current : folders.data.front();
}
}  // namespace

int main(int argc, char** argv) {
    // A reader that went away (`brickfall --version | true`) is a failed write with its message
    // and status 1, never a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    FindInstalledLanguages();
    const CommandLine options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    if (options.Do == CommandLine::Action::Exit) return options.ExitStatus;
    if (options.Playtest)
        return autoplay::PlaytestMain({"brickfall", "brickfall --playtest[=SET[:LEVEL]]"}, *options.Playtest,
                                      ShippedDataFolder());
    if (options.Verify) return RunReplay(*options.Verify, ReplayAction::Verify);
    const ReplayRequest replay{options.Video.value_or(""), options.VideoScale, options.NoMusic, options.NoSound};
    if (options.Replay) return RunReplay(*options.Replay, options.Video ? ReplayAction::Video : ReplayAction::Watch, replay);
    LoadSettings(SettingsFilePath());
    ApplyCommandLine(options, RunSettings());
    SetInputBindings(RunSettings().Bindings);
    // --edit=FILE: what is no set file and cannot become one (a folder, a fifo, a device, a file
    // larger than a set) ends the run here, before any window.
    const std::string editFile = options.Edit ? LevelSetArgument(*options.Edit) : "";
    if (const std::string why = editFile.empty() ? "" : TEditorForm::Unopenable(editFile); !why.empty()) {
        std::fprintf(stderr, "brickfall: %s: not a level set file; give --edit a set file or a new file's name\n", why.c_str());
        return 1;
    }

    if (!PlatformInit(RunSettings().Window)) {
        std::fprintf(stderr, "brickfall: cannot open a window: %s\n", WindowFailure().c_str());
        PlatformShutdown();
        return 1;
    }
    RunSettings().LevelSet = LevelSetArgument(RunSettings().LevelSet);
    // Data files are read by bare name from the game's folder (see GameFolders.h). A folder that
    // cannot be used ends the program: any other folder would get the scores written into it.
    std::string folderFailure;
    if (EnterGameFolder(&folderFailure).empty()) {
        std::fprintf(stderr, "brickfall: %s\n", folderFailure.c_str());
        PlatformShutdown();
        return 1;
    }
    ShowGameIcon();
    UseLanguage(RunSettings().Language);
    ChooseLevelSet(RunSettings().LevelSet);

    // Every game is kept from here on (the editor's own forms come first and play no kept games).
    if (!options.Edit) StartKeepingGames();
    Application = new TApplication();
    // --edit: the editor is the first form, so it is the one shown and leaving it ends the run.
    std::unique_ptr<TEditorForm> editor;
    if (options.Edit) {
        editor = std::make_unique<TEditorForm>();
        std::string error;
        if (!editor->Open(editFile.empty() ? LevelSetFileToEdit() : editFile, error))
            std::fprintf(stderr, "brickfall: %s; the editor asks what to do\n", error.c_str());
        editor->OnLeave = [] { Application->Terminate(); };
    }
    MakeProgramForms();
    if (editor) {
        ConnectPlay(*editor, *Form1);
        Form2->Timer1.SetEnabled(false);   // the intro is never shown: its film's watch never runs
    }
    Application->Run();
    // Closed on the table screen (the close button, Alt+F4, SIGTERM): the table is saved as "ok"
    // would save it, so a name just typed is not lost.
    Form1->SaveTableOnClose();
    // Closed in play (the close button, SIGTERM, the minimised full screen): the game waits.
    SaveGameOnClose();
    RememberWindowPlacement();
    RememberAtExit();

    editor.reset();
    DestroyProgramForms();
    delete Application;
    Application = nullptr;
    PlatformShutdown();
    return 0;
}
