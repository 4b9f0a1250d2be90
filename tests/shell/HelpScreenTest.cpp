// The help screen on the real forms through the application's loop: opened by F1 on the intro
// and on the game's menu, every drop of the game on it with its letter, every kind of brick and
// the fire ball with their pictures from the sprite sheet, the keys and buttons as bound now, in
// both languages from the language files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bindings.h"
#include "platform/Headless.h"
#include "shell/GameScreen.h"
#include "shell/screens/HelpForm.h"
#include "lang/Language.h"
#include "levels/LevelSet.h"
#include "levels/LevelSource.h"
#include "platform/Gdi.h"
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

// The pixels of a rectangle of the sprite sheet, as the help cuts them.
std::vector<uint8_t> SheetPixels(const Bitmap& sheet, int x, int y, int w, int h) {
    std::vector<uint8_t> rgb;
    if (x < 0 || y < 0 || x + w > sheet.Width || y + h > sheet.Height) return rgb;
    for (int row = y; row < y + h; ++row) {
        const auto* from = sheet.Rgb.data() + (size_t(row) * size_t(sheet.Width) + size_t(x)) * 3;
        rgb.insert(rgb.end(), from, from + size_t(w) * 3);
    }
    return rgb;
}

// A line's picture lies inside the room its line keeps for it, before its text.
void ExpectPictureInItsPlace(const THelpForm::Line& l) {
    ASSERT_GT(l.Picture.PixelWidth, 0) << l.Text;
    EXPECT_GE(l.Picture.Left, l.Place.Left) << l.Text;
    EXPECT_LE(l.Picture.Left + l.Picture.Width, l.TextPlace().Left) << l.Text;
    EXPECT_GE(l.Picture.Top, l.Place.Top) << l.Text;
    EXPECT_LE(l.Picture.Top + l.Picture.Height, l.Place.Bottom) << l.Text;
}

// Every kind of brick a level can be written with (the legend's) is told of by one line, with the
// picture of a brick of its first kind cut from the game's sprite sheet; the fire ball, which goes
// through them, has its line with the picture of its drop.
TEST_P(HelpScreen, ShowsEveryBrickKindWithItsPictureAndTheFireBall) {
    Key(HelpKey);
    ASSERT_TRUE(HelpForm->Visible());
    HBITMAP sheet = LoadBitmapFile("super.bmp", 0, 0);
    ASSERT_NE(sheet, nullptr);
    std::map<int, int> linesOfKind;
    std::set<std::string> brickTexts;
    const THelpForm::Line* fireDrop = nullptr;
    std::vector<const THelpForm::Line*> unlettered;
    for (const THelpForm::Line& l : HelpForm->Lines()) {
        if (l.Letter == "F") fireDrop = &l;
        if (!l.Letter.empty() || !l.Pictured) continue;
        unlettered.push_back(&l);
        ExpectPictureInItsPlace(l);
        if (l.Kinds.empty()) continue;
        brickTexts.insert(l.Text);
        for (int kind : l.Kinds) ++linesOfKind[kind];
        bool drawnAsTheLegendDraws = false;
        for (const auto& [c, entry] : lv::BuiltinLegend()) {
            const lv::BrickArt& art = lv::BrickArts().at(entry.art);
            if (entry.kind == l.Kinds.front() && SheetPixels(*sheet, art.x, art.y, art.w, art.h) == l.Picture.Rgb)
                drawnAsTheLegendDraws = true;
        }
        EXPECT_TRUE(drawnAsTheLegendDraws) << l.Text;
    }
    DeleteObject(sheet);
    for (const auto& [c, entry] : lv::BuiltinLegend()) EXPECT_EQ(linesOfKind[entry.kind], 1) << "kind " << entry.kind << " ('" << c << "')";
    EXPECT_EQ(brickTexts.size(), size_t(9)) << "each kind its own words";
    // The fire ball: the one pictured line that is neither a drop nor a brick, with the fire ball's drop.
    ASSERT_NE(fireDrop, nullptr);
    int fireLines = 0;
    for (const THelpForm::Line* l : unlettered)
        if (l->Kinds.empty()) {
            ++fireLines;
            EXPECT_EQ(l->Picture.Rgb, fireDrop->Picture.Rgb) << l->Text;
        }
    EXPECT_EQ(fireLines, 1);
}

// Each brick's line and the fire ball's are the language's own: none of the English ones is left in
// Russian.
class HelpScreenInBothLanguages : public ProgramForms {
protected:
    static std::vector<std::string> BrickLines(const char* language) {
        EXPECT_TRUE(UseLanguage(language));
        MakeForms();
        Key(HelpKey);
        std::vector<std::string> texts;
        for (const THelpForm::Line& l : HelpForm->Lines())
            if (l.Pictured && l.Letter.empty()) texts.push_back(l.Text);
        Key(VK::Escape);
        return texts;
    }
};

TEST_F(HelpScreenInBothLanguages, EveryBrickLineIsTranslated) {
    const std::vector<std::string> ru = BrickLines("ru"), en = BrickLines("en");
    ASSERT_EQ(ru.size(), en.size());
    ASSERT_FALSE(ru.empty());
    for (size_t i = 0; i < ru.size(); ++i) EXPECT_NE(ru[i], en[i]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpScreen, ::testing::Values("ru", "en"));

}  // namespace
