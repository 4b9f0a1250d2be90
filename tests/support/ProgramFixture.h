// The real program's start, headless, on the generated data: the intro and the game form made
// as main makes them, hooked to the settings, and the intro's button into the game.
#pragma once
#include <memory>

#include "support/GameFixture.h"
#include "support/ScopedEnvironment.h"

class ProgramFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Program entry, as main does it after the settings and the command line.
    void StartProgram();
    // "Вперёд", then the first frame: the menu.
    void EnterGame();
    // The player's own files (level sets) in the test's folder: XDG_DATA_HOME is folder/xdg until
    // the test ends.
    void UseOwnDataHome();

private:
    std::unique_ptr<ScopedEnvironment> dataHome_;
};
