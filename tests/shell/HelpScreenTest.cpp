// The help screen on the real forms through the application's loop: opened by F1 on the intro
// and on the game's menu, every drop of the game on it with its letter, the bricks, the keys and
// buttons as bound now, in both languages from the language files.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
#include "shell/GameScreen.h"
#include "shell/screens/HelpForm.h"
#include "lang/Language.h"
#include "shell/screens/OptionsForm.h"
#include "shell/ProgramForms.h"
#include "shell/SettingsHooks.h"
#include "shell/Unit2.h"
#include "support/FormClicks.h"
#include "support/ProgramForms.h"

namespace {

class HelpScreen : public ProgramForms, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ProgramForms::SetUp();
        ASSERT_TRUE(UseLanguage(GetParam()));
        MakeForms();
    }
    static std::string AllText() {
        std::string all;
        for (const THelpForm::Line& l : HelpForm->Lines()) all += l.Text + "\n";
        return all;
    }
};

TEST_P(HelpScreen, ListsEveryDropTheBricksAndTheKeysAsBound) {
    InputBindings b = DefaultBindings();
    BindKey(b, PlayAction::Launch, 'Z');
    BindButton(b, PlayAction::SkipLevel, int(PadButton::Y));
    SetInputBindings(b);
    Key(HelpKey);
    ASSERT_TRUE(HelpForm->Visible());
    EXPECT_EQ(QueryGameScreen(), GameScreen::Options);

    std::set<std::string> letters, texts;
    for (const THelpForm::Line& l : HelpForm->Lines()) {
        EXPECT_FALSE(l.Text.empty());
        // Every line inside the screen, none over another.
        EXPECT_GE(l.Place.Left, 0);
        EXPECT_LE(l.Place.Right, 640);
        EXPECT_LE(l.Place.Bottom, HelpForm->BackRect().Top) << l.Text;
        // None cut off: the words fit their plate.
        EXPECT_LE(CaptionWidth(l.Text), l.TextPlace().Width() - 4) << l.Text;
        if (!l.Letter.empty()) {
            letters.insert(l.Letter);
            texts.insert(l.Text);
            // And the drop's own picture from the sprite sheet, within its row.
            EXPECT_GT(l.Picture.PixelWidth, 0) << l.Text;
            EXPECT_EQ(l.Picture.Rgb.size(), size_t(l.Picture.PixelWidth) * l.Picture.PixelHeight * 3);
            EXPECT_GE(l.Picture.Top, l.Place.Top);
            EXPECT_LE(l.Picture.Top + l.Picture.Height, l.Place.Bottom);
        }
    }
    EXPECT_EQ(letters.size(), size_t(DropKinds)) << "each drop its own letter";
    EXPECT_EQ(texts.size(), size_t(DropKinds)) << "and its own words";
    const std::string all = AllText();
    EXPECT_NE(all.find(": Z / A\n"), std::string::npos) << all;      // launch: the key chosen, A as ever
    EXPECT_NE(all.find(": End / Y\n"), std::string::npos) << all;    // skip level: a button added
    EXPECT_NE(all.find(": Escape / B\n"), std::string::npos) << all;
    Key(VK::Escape);
    EXPECT_FALSE(HelpForm->Visible());
    EXPECT_EQ(Application->ActiveForm(), Form2);
}

TEST_P(HelpScreen, ComesInTheLanguageInForceFromTheIntroMenuAndTheGamesMenu) {
    ClickIn(BarItemRectOf(Form2->MainMenu1, Form2->NSettings));
    ClickIn(Form2->MainMenu1.DropDownItemRect(1));
    ASSERT_TRUE(HelpForm->Visible());
    const std::string english = "one more ball";
    EXPECT_EQ(AllText().find(english) != std::string::npos, std::string(GetParam()) == "en") << AllText();
    ClickIn(HelpForm->BackRect());
    EXPECT_FALSE(HelpForm->Visible());

    EnterGame();
    Key(HelpKey);
    ASSERT_TRUE(HelpForm->Visible());
    Key(VK::Return);
    EXPECT_FALSE(HelpForm->Visible());
    EXPECT_EQ(Application->ActiveForm(), Form1);
    EXPECT_EQ(ScreenMode, ScreenMenu);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpScreen, ::testing::Values("ru", "en"));

}  // namespace
