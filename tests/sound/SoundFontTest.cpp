// Which General MIDI soundfont the synthesiser is given: SDL_SOUNDFONTS when one of its files is
// there, else the first of the distributions' usual places that is, else none.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace {

// Checks which soundfont path ChooseSoundFonts returns for a given environment value, list of
// places and set of existing files. The existence test is passed in as a function, so the cases
// describe an imagined disk and do not depend on what the machine has installed. One parameterised
// test runs named cases against the real StandardSoundFonts() list, and a second walks that list
// to check its order place by place.
struct SoundFontCase {
    const char* name;
    const char* environment;               // SDL_SOUNDFONTS; nullptr when unset
    std::vector<std::string> present;      // the files that exist
    std::string expected;
};

class SoundFontChoice : public ::testing::TestWithParam<SoundFontCase> {};

TEST_P(SoundFontChoice, FollowsTheEnvironmentThenTheUsualPlaces) {
    const SoundFontCase& c = GetParam();
    const std::set<std::string> present(c.present.begin(), c.present.end());
    auto exists = [&](const std::string& path) { return present.count(path) > 0; };

    EXPECT_EQ(ChooseSoundFonts(c.environment, StandardSoundFonts(), exists), c.expected);
}

// Spelled out here instead of being taken from StandardSoundFonts(), so dropping one of these
// places from that list, or swapping two whose order a case tests, makes a case fail.
const std::string DebianDefault = "/usr/share/sounds/sf2/default-GM.sf2";
const std::string FluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const std::string TimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string FedoraDefault = "/usr/share/soundfonts/default.sf2";
const std::string ArchFluid = "/usr/share/soundfonts/FluidR3_GM.sf2";

// A value may hold several paths split by colons or semicolons. In the list case only the middle
// file exists, yet the whole string comes back, missing entries included; one hit is enough. A
// value of separators alone names no file and counts as empty. In NoneAnywhere a soundfont exists
// but under a name that is not on the list, so the result is an empty string.
INSTANTIATE_TEST_SUITE_P(
    Search, SoundFontChoice,
    ::testing::Values(
        SoundFontCase{"EnvironmentFileWins", "/home/me/my.sf2", {"/home/me/my.sf2", DebianDefault}, "/home/me/my.sf2"},
        SoundFontCase{"EnvironmentListIsHandedOnWhole", "/gone.sf2:/home/me/my.sf2;/also.sf2",
                      {"/home/me/my.sf2", DebianDefault}, "/gone.sf2:/home/me/my.sf2;/also.sf2"},
        SoundFontCase{"EnvironmentWithoutItsFileFallsBack", "/gone.sf2", {TimGM6mb}, TimGM6mb},
        SoundFontCase{"EmptyEnvironmentFallsBack", "", {FluidR3}, FluidR3},
        SoundFontCase{"EnvironmentOfSeparatorsFallsBack", ":;:", {FluidR3}, FluidR3},
        SoundFontCase{"DebianAlternativeFirst", nullptr, {TimGM6mb, FluidR3, DebianDefault}, DebianDefault},
        SoundFontCase{"FluidR3BeforeTimGM6mb", nullptr, {TimGM6mb, FluidR3}, FluidR3},
        SoundFontCase{"TimGM6mbAlone", nullptr, {TimGM6mb}, TimGM6mb},
        SoundFontCase{"FedoraDefault", nullptr, {FedoraDefault, ArchFluid}, FedoraDefault},
        SoundFontCase{"ArchFluid", nullptr, {ArchFluid}, ArchFluid},
        SoundFontCase{"DebianCompressedAlternative", nullptr, {"/usr/share/sounds/sf3/default-GM.sf3"},
                      "/usr/share/sounds/sf3/default-GM.sf3"},
        SoundFontCase{"NoneAnywhere", nullptr, {"/usr/share/sounds/sf2/other.sf2"}, ""},
        SoundFontCase{"NoneAnywhereWithAMissingEnvironmentFile", "/gone.sf2", {}, ""}),
    [](const ::testing::TestParamInfo<SoundFontCase>& info) { return std::string(info.param.name); });

// Each usual place is found when it alone holds a soundfont, and each comes before the ones after it.
TEST(SoundFontPlaces, EachIsFoundAloneAndBeforeTheLaterOnes) {
    const std::vector<std::string>& places = StandardSoundFonts();
    // With an empty list the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(places.empty());
    for (size_t i = 0; i < places.size(); ++i) {
        auto alone = [&](const std::string& path) { return path == places[i]; };
        EXPECT_EQ(ChooseSoundFonts(nullptr, places, alone), places[i]);
        // Pretends that place i and those after it exist. With three places and i = 1, places 1
        // and 2 are present and place 1 must win; a search that took the last match would pass the
        // check with one file alone but fail here.
        auto fromHereOn = [&](const std::string& path) {
            for (size_t j = i; j < places.size(); ++j)
                if (path == places[j]) return true;
            return false;
        };
        EXPECT_EQ(ChooseSoundFonts(nullptr, places, fromHereOn), places[i]);
    }
}

}  // namespace
