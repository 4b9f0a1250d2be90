// The program's forms as main makes and hooks them (the intro, the game, the options and the
// help screen), on the generated data, headless, driven through the application's loop.
#pragma once
#include <cstdint>

#include "support/GameFixture.h"

class ProgramForms : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;   // the forms go; the player's options, the language, the mapping reset

    static void MakeForms();          // as main does after the settings; the intro shown
    static void Key(uint16_t key);    // pressed and released, then the messages handled
    static void EnterGame();          // "Вперёд", then the first frame: the menu
};
