/*
 * Points XDG_DATA_HOME into the test's folder and restores it after the forms go.
 */
#include "support/ProgramFixture.h"

void ProgramFixture::TearDown() {
    ProgramForms::TearDown();
    dataHome_.reset();
}

void ProgramFixture::UseOwnDataHome() { dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", folder + "/xdg"); }
