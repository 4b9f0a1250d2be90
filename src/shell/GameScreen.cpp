#include "shell/GameScreen.h"

#include <algorithm>

#include "display/Unit1.h"
#include "input/HotZones.h"
#include "shell/screens/HelpForm.h"
#include "shell/screens/OptionsForm.h"
#include "shell/Unit2.h"
#include "world/GameState.h"
#include "world/SavedGame.h"

GameScreen QueryGameScreen() {
    // The screens of widgets over the game take their keys as keys.
    if ((OptionsForm && OptionsForm->Visible()) || (HelpForm && HelpForm->Visible())) return GameScreen::Options;
    if (!Form1 || !Form1->Visible()) return Form2 && Form2->Visible() ? GameScreen::Intro : GameScreen::Other;
    switch (ScreenMode) {
        case 0: return GameScreen::Menu;
        case 1: return GameScreen::Play;
        case 2: return GameScreen::Paused;
        case 3: return Score != 0 ? GameScreen::NameEntry : GameScreen::Table;
        default: return GameScreen::Other;
    }
}

namespace {
constexpr int kScreenWidth = 640;

// The middle of a zone, its open sides bounded by the pointer's range.
GameInputFacts::Spot Middle(const HotZone& z) {
    const int left = std::max(z.Left, 0), right = std::min(z.Right, PointerMaxX + 1);
    const int top = std::max(z.Top, 0), bottom = std::min(z.Bottom, PointerMaxY + 1);
    return GameInputFacts::Spot{(left + right) / 2, (top + bottom) / 2};
}
}  // namespace

GameInputFacts QueryGameInput() {
    GameInputFacts f;
    f.PointerMaxX = PointerMaxX;
    f.PointerMaxY = PointerMaxY;
    f.PaddleReach = std::min(PointerMaxX, kScreenWidth - PaddleW);
    f.Lives = Lives;
    // Top to bottom: the settings switch, the game to continue when there is one, the three items.
    f.Stops[f.StopCount++] = Middle(SettingsSwitch);
    if (!ContinueOffer.empty()) f.Stops[f.StopCount++] = Middle(ContinueItem);
    for (const HotZone* z : {&NewGameItem, &TableItem, &QuitItem}) f.Stops[f.StopCount++] = Middle(*z);
    f.SlidersOpen = SettingsOpen;
    f.SliderLeft = SoundSlider.Left;
    f.SliderTop = SoundSlider.Top;
    return f;
}
