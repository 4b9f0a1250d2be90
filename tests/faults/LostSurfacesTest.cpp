// Surfaces lost at random frames on each screen: every surface at once, one surface alone, or
// every surface with restores that keep failing for a while. Frames keep coming through the
// loss, no message is shown, and a later frame shows the screen's pictures again.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FaultsFixture.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Headless.h"

namespace {

enum class Screen { Menu, Play, Pause, Table };
enum class Loss { AllSurfaces, OneSurface, RestoresFail };

struct LossCase {
    Screen screen;
    Loss loss;
    unsigned seed;
};

const char* ScreenName(Screen s) {
    switch (s) {
        case Screen::Menu: return "menu";
        case Screen::Play: return "play";
        case Screen::Pause: return "pause";
        case Screen::Table: return "table";
    }
    return "?";
}
const char* LossName(Loss l) {
    switch (l) {
        case Loss::AllSurfaces: return "all_surfaces";
        case Loss::OneSurface: return "one_surface";
        case Loss::RestoresFail: return "restores_fail";
    }
    return "?";
}
void PrintTo(const LossCase& c, std::ostream* os) { *os << ScreenName(c.screen) << " " << LossName(c.loss); }

constexpr int Losses = 4;                 // losses per case, each at a random frame
constexpr int MaxFramesBetween = 25;
constexpr int MaxFailedRestores = 400;
constexpr int RecoveryLimit = 120;        // frames the picture has to come back in
constexpr int GridStep = 16;
constexpr int MinPointsChecked = 100;
constexpr int StepLimit = 300;
constexpr int PointerX = 600, PointerY = 20;          // away from the items and the "ok"
constexpr int NewGameX = 300, NewGameY = 270;
constexpr int TableItemX = 300, TableItemY = 320;
constexpr TRect MenuAnimation{0, 360, 120, 480};
constexpr TRect VersionLine{200, 445, 340, 470};       // written again by every restore
constexpr TRect PausePicture{1, 510, 280, 625};        // on the sprite sheet
constexpr int PauseX = 150, PauseY = 100;

bool Inside(const TRect& r, int x, int y) { return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom; }

// A pixel of the screen and the value it must show.
struct Expected {
    int x, y;
    uint32_t value;
};

uint32_t Shown(int x, int y) { return Form1->PrimarySurface->PixelAt(x, y); }

class LostSurfacesTest : public FaultsFixture, public ::testing::WithParamInterface<LossCase> {
protected:
    std::mt19937 rng;

    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    void Reach(Screen screen) {
        headless::MouseMove(PointerX, PointerY);
        ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenMenu && FadeInStep >= 20; }, StepLimit));
        if (screen == Screen::Table) {
            ClickAt(TableItemX, TableItemY);
            ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenTable && FadeInStep >= 10; }, StepLimit));
        }
        if (screen == Screen::Play || screen == Screen::Pause) {
            ClickAt(NewGameX, NewGameY);
            ASSERT_TRUE(LoopUntil([] { return ScreenMode == ScreenPlay && FadeInStep >= 10; }, StepLimit));
        }
        if (screen == Screen::Pause) {
            Press(VK::Pause);
            ASSERT_EQ(ScreenMode, ScreenPause);
        }
        headless::MouseMove(PointerX, PointerY);
        Loop(2);
    }

    // The picture each screen shows where no sprite lies over it: the sheet it is drawn from.
    static std::optional<uint32_t> Background(Screen screen, int x, int y) {
        switch (screen) {
            case Screen::Menu:
                if (Inside(MenuAnimation, x, y) || Inside(VersionLine, x, y)) return std::nullopt;
                return Form1->MenuSurface->PixelAt(x, y);
            case Screen::Play:
                return Form1->LevelSurface->PixelAt(x, y);
            case Screen::Table: {
                uint32_t text = Form1->StatsSurface->PixelAt(x, y);
                return text != 0 ? text : Form1->ScoreSurface->PixelAt(x, y);
            }
            case Screen::Pause: {
                // The scene under the picture is not redrawn while paused: only the picture counts.
                const int sx = PausePicture.Left + x - PauseX, sy = PausePicture.Top + y - PauseY;
                if (!Inside(PausePicture, sx, sy)) return std::nullopt;
                uint32_t p = Form1->SpriteSurface->PixelAt(sx, sy);
                return p != 0 ? std::optional<uint32_t>(p) : std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Points where the screen shows its background now and a few frames later, with the value
    // to show there.
    std::vector<Expected> PointsShowingTheBackground(Screen screen) {
        std::vector<Expected> points;
        for (int y = GridStep / 2; y < 480; y += GridStep)
            for (int x = GridStep / 2; x < 640; x += GridStep)
                if (auto b = Background(screen, x, y); b && Shown(x, y) == *b) points.push_back({x, y, *b});
        for (int later : {7, 13}) {
            Loop(later);
            std::erase_if(points, [](const Expected& p) { return Shown(p.x, p.y) != p.value; });
        }
        return points;
    }

    static bool Shows(const std::vector<Expected>& points) {
        for (const Expected& p : points)
            if (Shown(p.x, p.y) != p.value) return false;
        return true;
    }

    void Lose(Loss loss, std::string& what) {
        IDirectDrawSurface* const surfaces[] = {Form1->PrimarySurface, Form1->BackSurface, Form1->MenuSurface,
                                                Form1->LevelSurface,   Form1->SpriteSurface, Form1->ScoreSurface,
                                                Form1->StatsSurface};
        switch (loss) {
            case Loss::AllSurfaces:
                Form1->DirectDraw->LoseAllSurfaces();
                what = "all surfaces";
                break;
            case Loss::OneSurface: {
                const int k = Random(0, int(std::size(surfaces)) - 1);
                surfaces[k]->MarkLost();
                what = "surface " + std::to_string(k);
                break;
            }
            case Loss::RestoresFail: {
                const int failures = Random(1, MaxFailedRestores);
                Form1->DirectDraw->LoseAllSurfaces();
                IDirectDraw::FailNext(IDirectDraw::Call::Restore, DDERR_GENERIC, 0, failures);
                what = "all surfaces, " + std::to_string(failures) + " restores failing";
                break;
            }
        }
    }

    // Frames until the points show their values again; -1 when they never do.
    static int FramesToRecover(const std::vector<Expected>& points) {
        for (int frame = 1; frame <= RecoveryLimit; ++frame) {
            const uint64_t before = Flips();
            Loop(1);
            if (Flips() > before && Shows(points)) return frame;
        }
        return -1;
    }
};

TEST_P(LostSurfacesTest, FramesGoOnAndThePictureComesBack) {
    const LossCase& c = GetParam();
    rng.seed(c.seed);
    UseGeneratedData();
    ShowGame(8, false);
    Reach(c.screen);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Expected> points = PointsShowingTheBackground(c.screen);
    ASSERT_GE(int(points.size()), c.screen == Screen::Pause ? MinPointsChecked / 4 : MinPointsChecked);
    const int modeBefore = ScreenMode;

    for (int round = 0; round < Losses; ++round) {
        Loop(Random(1, MaxFramesBetween));
        std::string what;
        Lose(c.loss, what);
        const int frames = FramesToRecover(points);
        EXPECT_GT(frames, 0) << "round " << round << ", " << what << ": the picture did not come back";
        EXPECT_EQ(ScreenMode, modeBefore);
        EXPECT_TRUE(Messages().empty()) << "display errors show no message";
        IDirectDraw::ClearFailures();
    }

    if (c.screen == Screen::Pause) {
        // Play again: the scene under the picture is drawn anew.
        Press(VK::Pause);
        ASSERT_EQ(ScreenMode, ScreenPlay);
        const std::vector<Expected> scene = PointsShowingTheBackground(Screen::Play);
        EXPECT_GE(int(scene.size()), MinPointsChecked);
    }
}

std::vector<LossCase> AllLossCases() {
    std::vector<LossCase> cases;
    unsigned seed = 1;
    for (Screen s : {Screen::Menu, Screen::Play, Screen::Pause, Screen::Table})
        for (Loss l : {Loss::AllSurfaces, Loss::OneSurface, Loss::RestoresFail}) cases.push_back({s, l, seed++});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LossCase>& info) {
    return std::string(ScreenName(info.param.screen)) + "_" + LossName(info.param.loss);
}

INSTANTIATE_TEST_SUITE_P(EachScreen, LostSurfacesTest, ::testing::ValuesIn(AllLossCases()), CaseName);

}  // namespace
