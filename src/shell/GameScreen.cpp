#include "shell/GameScreen.h"

#include "display/Unit1.h"
#include "shell/Unit2.h"
#include "world/GameState.h"

GameScreen QueryGameScreen() {
    if (!Form1 || !Form1->Visible()) return Form2 && Form2->Visible() ? GameScreen::Intro : GameScreen::Other;
    switch (ScreenMode) {
        case 0: return GameScreen::Menu;
        case 1: return GameScreen::Play;
        case 2: return GameScreen::Paused;
        case 3: return Score != 0 ? GameScreen::NameEntry : GameScreen::Table;
        default: return GameScreen::Other;
    }
}
