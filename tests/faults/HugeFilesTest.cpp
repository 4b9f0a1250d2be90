// Pictures and music far beyond what the game uses are refused as bad files before they take
// gigabytes or seconds; a menu picture that failed leaves nothing for the version line to raise.
#include <filesystem>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/MediaPlayer.h"

namespace fs = std::filesystem;

namespace {

struct PictureCase {
    const char* name;
    int width, height;
    bool loads;
};

class HugePictureTest : public FaultsFixture, public ::testing::WithParamInterface<PictureCase> {};

uint8_t Stripe(int x, int y) { return uint8_t(6 + (x + y) % 200); }

TEST_P(HugePictureTest, ALevelPictureTooLargeIsABadBitmap) {
    WriteSmallData();
    WriteBmp8("pictur1.bmp", GetParam().width, GetParam().height, FixturePalette(), Stripe);
    ShowGame(8, false);
    const std::vector<std::string> messages = TakeShownMessages();
    if (GetParam().loads) {
        EXPECT_TRUE(messages.empty());
        ASSERT_NE(Form1->LevelSurface, nullptr);
        EXPECT_EQ(Form1->LevelSurface->Width(), GetParam().width);
    } else {
        EXPECT_EQ(messages, std::vector<std::string>{"Unable to load bitmap pictur1.bmp"});
    }
}

const PictureCase kPictures[] = {
    {"wide_at_the_limit", 4096, 1, true},
    {"tall_at_the_limit", 1, 4096, true},
    {"wide_beyond", 4097, 1, false},
    {"tall_beyond", 1, 4097, false},
};
INSTANTIATE_TEST_SUITE_P(Sides, HugePictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

struct MusicCase {
    const char* name;
    uintmax_t size;
    bool opens;
};

class HugeMusicTest : public FaultsFixture, public ::testing::WithParamInterface<MusicCase> {};

// The game's own music with bytes after its last track, as long as the case says.
TEST_P(HugeMusicTest, MusicFarLargerThanTheGamesIsABadFile) {
    fs::copy_file(std::string(BRICKFALL_GAME_DIR) + "/thanks.mid", "big.mid");
    fs::resize_file("big.mid", GetParam().size);
    TMediaPlayer player;
    player.DeviceType = TMPDeviceTypes::dtSequencer;
    player.FileName = "big.mid";
    bool raised = false;
    try {
        player.Open();
    } catch (const EMCIDeviceError&) {
        raised = true;
    }
    EXPECT_EQ(player.IsOpen(), GetParam().opens);
    EXPECT_EQ(raised, !GetParam().opens);
}

const MusicCase kMusic[] = {
    {"one_megabyte", 1u << 20, true},
    {"at_the_limit", 16u << 20, true},
    {"beyond", (16u << 20) + 1, false},
};
INSTANTIATE_TEST_SUITE_P(Sizes, HugeMusicTest, ::testing::ValuesIn(kMusic),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu sheet failed: every paint after the error's box finds no surface and stays silent.
class MenuSheetFaultTest : public FaultsFixture {};

TEST_F(MenuSheetFaultTest, PaintsWithoutAMenuSurfaceRaiseNothing) {
    LinkDataWith("kiros.bmp", Damage::Half);
    ShowGame(8, false);
    ASSERT_EQ(Form1->MenuSurface, nullptr);
    ASSERT_EQ(TakeShownMessages().size(), 1u);
    for (int paint = 0; paint < 5; ++paint) {
        Application->Invalidate(Form1);
        Loop(2);
    }
    EXPECT_TRUE(TakeShownMessages().empty());
}

}  // namespace
