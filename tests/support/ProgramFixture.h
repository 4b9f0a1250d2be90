// The real program's start, headless, on the generated data, as main makes its forms (see
// ProgramForms), and the player's own data folder for the tests that need one.
#pragma once
#include <memory>

#include "support/ProgramForms.h"
#include "support/ScopedEnvironment.h"

class ProgramFixture : public ProgramForms {
protected:
    void TearDown() override;

    // Program entry, as main does it after the settings and the command line.
    void StartProgram() { MakeForms(); }
    // The player's own files (level sets) in the test's folder: XDG_DATA_HOME is folder/xdg until
    // the test ends.
    void UseOwnDataHome();

private:
    std::unique_ptr<ScopedEnvironment> dataHome_;
};
