// The window's arithmetic: where the 640 x 480 picture goes for each scaling mode, window pixels
// back to picture pixels, the size a window starts at, when vertical sync paces the frames, and
// the frame schedule on a clock the test moves by hand; where a framed window goes, and when a
// window falls back from Wayland to X11.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/Presentation.h"

namespace {
struct PlacementCase {
    int outputWidth, outputHeight;
    PictureRect fitting;   // sharp and smooth
    PictureRect pixel;
    int sharpFactor;       // the sharp mode's whole-number enlargement
};

const PlacementCase kPlacements[] = {
    {640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}, 1},
    {1280, 960, {0, 0, 1280, 960}, {0, 0, 1280, 960}, 2},
    {1280, 1024, {0, 32, 1280, 960}, {0, 32, 1280, 960}, 2},
    {1600, 900, {200, 0, 1200, 900}, {480, 210, 640, 480}, 2},
    {1366, 768, {171, 0, 1024, 768}, {363, 144, 640, 480}, 2},
    {3840, 2160, {480, 0, 2880, 2160}, {640, 120, 2560, 1920}, 5},
    {1400, 960, {60, 0, 1280, 960}, {60, 0, 1280, 960}, 2},
    // Smaller than the picture: every mode reduces it to fit, pixel too (no multiple fits).
    {320, 200, {27, 0, 266, 200}, {27, 0, 266, 200}, 1},
    {500, 600, {0, 112, 500, 375}, {0, 112, 500, 375}, 1},
    {1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, 1},
    {0, 0, {}, {}, 1},
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, EachModePlacesThePictureBetweenBars) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PicturePlacement(ScaleMode::Sharp, c.outputWidth, c.outputHeight), c.fitting);
    EXPECT_EQ(PicturePlacement(ScaleMode::Smooth, c.outputWidth, c.outputHeight), c.fitting);
    EXPECT_EQ(PicturePlacement(ScaleMode::Pixel, c.outputWidth, c.outputHeight), c.pixel);
    EXPECT_EQ(SharpEnlargement(c.fitting), c.sharpFactor);
    // The picture never leaves the output, and its bars are even (to a pixel) on both sides.
    for (const PictureRect& r : {c.fitting, c.pixel}) {
        if (c.outputWidth == 0) continue;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, c.outputWidth);
        EXPECT_LE(r.y + r.h, c.outputHeight);
        EXPECT_LE(std::abs((c.outputWidth - r.x - r.w) - r.x), 1);
        EXPECT_LE(std::abs((c.outputHeight - r.y - r.h) - r.y), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlacementTest, ::testing::ValuesIn(kPlacements), [](const auto& info) {
    return std::to_string(info.param.outputWidth) + "x" + std::to_string(info.param.outputHeight);
});

struct PointerCase {
    PictureRect placement;
    int x, y;
    LogicalPoint want;
};

// A 1600 x 900 full screen (bars left and right), a 1280 x 1024 one (bars above and below), and a
// window at twice the size.
constexpr PictureRect kWide{200, 0, 1200, 900};
constexpr PictureRect kTall{0, 32, 1280, 960};
constexpr PictureRect kDouble{0, 0, 1280, 960};

const PointerCase kPointers[] = {
    {kWide, 200, 0, {0, 0, true}},           // the picture's corners
    {kWide, 1399, 0, {639, 0, true}},
    {kWide, 200, 899, {0, 479, true}},
    {kWide, 1399, 899, {639, 479, true}},
    {kWide, 800, 450, {320, 240, true}},     // the middle
    {kWide, 199, 450, {0, 240, false}},      // the bars: held to the nearest edge
    {kWide, 0, 100, {0, 53, false}},
    {kWide, 1400, 450, {639, 240, false}},
    {kWide, 1599, 899, {639, 479, false}},
    {kWide, -50, -20, {0, 0, false}},        // outside the window
    {kWide, 2000, 1000, {639, 479, false}},
    {kTall, 640, 31, {320, 0, false}},
    {kTall, 640, 32, {320, 0, true}},
    {kTall, 1279, 991, {639, 479, true}},
    {kTall, 1279, 992, {639, 479, false}},
    {kTall, 640, 512, {320, 240, true}},
    {kDouble, 1, 1, {0, 0, true}},           // two window pixels to each picture pixel
    {kDouble, 2, 3, {1, 1, true}},
    {kDouble, 1156, 908, {578, 454, true}},
    {{}, 10, 10, {0, 0, false}},             // no picture at all
};

class PointerTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerTest, WindowPixelsMapToPicturePixels) {
    const PointerCase& c = GetParam();
    EXPECT_EQ(OutputToLogical(c.placement, c.x, c.y), c.want)
        << "(" << c.x << ", " << c.y << ") in " << c.placement.w << "x" << c.placement.h << "+" << c.placement.x
        << "+" << c.placement.y;
}

INSTANTIATE_TEST_SUITE_P(Points, PointerTest, ::testing::ValuesIn(kPointers));

struct WindowSizeCase {
    int usableWidth, usableHeight;
    WindowSize want;
};

const WindowSizeCase kWindowSizes[] = {
    {1280, 1024, {1280, 960}}, {1600, 900, {640, 480}},   {1920, 1080, {1280, 960}}, {1920, 1040, {1280, 960}},
    {2560, 1440, {1920, 1440}}, {3840, 2160, {2560, 1920}}, {1280, 959, {640, 480}},  {800, 600, {640, 480}},
    {600, 400, {640, 480}},     {0, 0, {640, 480}},
};

class WindowSizeTest : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(WindowSizeTest, AWindowStartsAtTheLargestWholeMultipleThatFits) {
    const WindowSizeCase& c = GetParam();
    EXPECT_EQ(StartingWindowSize(c.usableWidth, c.usableHeight), c.want);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowSizeTest, ::testing::ValuesIn(kWindowSizes), [](const auto& info) {
    return std::to_string(info.param.usableWidth) + "x" + std::to_string(info.param.usableHeight);
});

struct PacingCase {
    VsyncMode mode;
    bool gpu;
    int refreshHz;
    PacingChoice want;
};

const PacingCase kPacings[] = {
    {VsyncMode::Auto, true, 60, {true, false}},   {VsyncMode::Auto, true, 59, {true, false}},
    {VsyncMode::Auto, true, 61, {true, false}},   {VsyncMode::Auto, true, 58, {false, true}},
    {VsyncMode::Auto, true, 75, {false, true}},   {VsyncMode::Auto, true, 144, {false, true}},
    {VsyncMode::Auto, true, 0, {false, true}},    // a monitor that does not say
    {VsyncMode::Auto, false, 60, {false, true}},  // the software renderer cannot sync
    {VsyncMode::On, true, 60, {true, false}},     {VsyncMode::On, true, 144, {true, true}},
    {VsyncMode::On, false, 60, {false, true}},    {VsyncMode::Off, true, 60, {false, true}},
    {VsyncMode::Off, false, 60, {false, true}},
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTest, VsyncPacesOnlyWhereItGivesSixtyFrames) {
    const PacingCase& c = GetParam();
    EXPECT_EQ(ChoosePacing(c.mode, c.gpu, c.refreshHz), c.want)
        << "mode " << int(c.mode) << ", gpu " << c.gpu << ", " << c.refreshHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Monitors, PacingTest, ::testing::ValuesIn(kPacings));

// The schedule on a nanosecond clock that the test moves: each frame works a while, then waits
// until the time the schedule answers.
class ScheduleTest : public ::testing::Test {
protected:
    static constexpr uint64_t kSecond = 1000000000ull;
    static constexpr uint64_t kPeriod = kSecond / 60;
    static constexpr uint64_t kStart = 7 * kSecond + 123;

    // The time frame n of a schedule started at `start` ends at.
    static uint64_t FrameTime(uint64_t start, uint64_t n) { return start + n * kSecond / 60; }

    // One frame working `work` ns; answers how long it waited.
    uint64_t Frame(uint64_t work) {
        now += work;
        const uint64_t end = schedule.FrameEnd(now);
        const uint64_t waited = end > now ? end - now : 0;
        now += waited;
        return waited;
    }

    FrameSchedule schedule{kSecond, 60};
    uint64_t now = kStart;
};

TEST_F(ScheduleTest, TenThousandFramesEndExactlyOnTheSixtiethsOfASecond) {
    std::mt19937 rng(99);
    EXPECT_EQ(Frame(0), 0u) << "the first frame starts the schedule";
    for (uint64_t n = 1; n <= 10000; ++n) {
        Frame(rng() % (kPeriod - 1));
        ASSERT_EQ(now, FrameTime(kStart, n)) << "frame " << n;
    }
    // A period rounded to whole nanoseconds would be 6 microseconds early by now.
    EXPECT_EQ(now - kStart, 166666666666ull);
}

TEST_F(ScheduleTest, AFrameLateByLessThanAPeriodIsCaughtUp) {
    Frame(0);
    Frame(kPeriod / 2);
    EXPECT_EQ(Frame(kPeriod + kPeriod / 2), 0u) << "a late frame does not wait";
    EXPECT_EQ(now, FrameTime(kStart, 1) + kPeriod + kPeriod / 2);
    // The frames after it come back to the same schedule.
    Frame(kPeriod / 10);
    EXPECT_EQ(now, FrameTime(kStart, 3));
    Frame(kPeriod / 10);
    EXPECT_EQ(now, FrameTime(kStart, 4));
}

// Still frames slept through: the wait's end is the frame's time so many frames on; a wake-up
// before it owes the frames that would have started before it, and owed frames, however late,
// keep the schedule's times instead of starting it again.
TEST_F(ScheduleTest, FramesSleptThroughAreOwedAndKeepTheSchedule) {
    Frame(0);
    Frame(kPeriod / 4);   // frame 1 ends at its time
    EXPECT_EQ(schedule.EndAfter(0), FrameTime(kStart, 1));
    EXPECT_EQ(schedule.EndAfter(9), FrameTime(kStart, 10));
    struct Case {
        uint64_t woke;
        int owed;
    } cases[] = {
        {FrameTime(kStart, 1) - 1, 0},                // before this frame's end: nothing owed
        {FrameTime(kStart, 1), 0},                    // at it: the next frame's turn starts now
        {FrameTime(kStart, 1) + 1, 1},
        {FrameTime(kStart, 4), 3},
        {FrameTime(kStart, 4) + kPeriod / 2, 4},
        {FrameTime(kStart, 10), 9},                   // the wait's own end: all of them
        {FrameTime(kStart, 50), 9},                   // never more than were slept through
    };
    for (const Case& c : cases) EXPECT_EQ(schedule.FramesStartedBefore(c.woke, 9), c.owed) << c.woke - kStart;
    // Four owed frames run at once, long after their times: the schedule goes on from frame 5.
    now = FrameTime(kStart, 4) + kPeriod / 2;
    for (uint64_t n = 2; n <= 5; ++n) EXPECT_EQ(schedule.OwedFrameEnd(), FrameTime(kStart, n));
    EXPECT_EQ(Frame(kPeriod / 10), FrameTime(kStart, 6) - (FrameTime(kStart, 4) + kPeriod / 2 + kPeriod / 10));
    EXPECT_EQ(now, FrameTime(kStart, 6));
}

TEST_F(ScheduleTest, AFrameLateByMoreThanAPeriodStartsTheScheduleAgain) {
    Frame(0);
    for (int n = 0; n < 5; ++n) Frame(kPeriod / 3);
    EXPECT_EQ(now, FrameTime(kStart, 5));
    EXPECT_EQ(Frame(2 * kPeriod + kPeriod / 2), 0u);
    const uint64_t restart = now;
    EXPECT_EQ(restart, FrameTime(kStart, 5) + 2 * kPeriod + kPeriod / 2);
    // No burst of frames to make up for the lost time: the next ones follow the new start.
    for (uint64_t n = 1; n <= 120; ++n) {
        EXPECT_GT(Frame(kPeriod / 4), 0u) << "frame " << n << " after the restart";
        ASSERT_EQ(now, FrameTime(restart, n));
    }
}

TEST_F(ScheduleTest, AMillisecondClockGetsTheSameSchedule) {
    FrameSchedule coarse(1000, 60);
    EXPECT_EQ(coarse.FrameEnd(5000), 5000u);
    const uint64_t want[] = {5016, 5033, 5050, 5066, 5083, 5100};
    for (uint64_t w : want) EXPECT_EQ(coarse.FrameEnd(w - 10), w);
}
// Every desktop against every kept size: the window fits the usable area and lies inside it,
// centred; a size that fits stays as it is.
TEST(WindowFit, KeptSizesFitTheUsableAreaAndTheWindowLiesInsideIt) {
    const DesktopRect desktops[] = {
        {0, 0, 640, 480},   {0, 27, 640, 453},    {0, 0, 800, 600},    {0, 32, 1024, 736},
        {0, 0, 1280, 1024}, {48, 0, 1872, 1080},  {0, 0, 1920, 1080},  {0, 0, 3840, 2160},
        {1920, 0, 1280, 1024},   // the second monitor
    };
    const WindowSize kept[] = {{200, 200}, {640, 480}, {800, 600}, {1280, 960}, {1920, 1080}, {3840, 2160},
                               {16384, 16384}, {16384, 200}};
    for (const DesktopRect& usable : desktops)
        for (const WindowSize& size : kept) {
            SCOPED_TRACE(std::to_string(usable.w) + "x" + std::to_string(usable.h) + " at " + std::to_string(usable.x) +
                         "," + std::to_string(usable.y) + ", kept " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            const DesktopRect place = PlaceWindow(size, true, usable);
            EXPECT_EQ(place.w, std::min(size.width, usable.w));
            EXPECT_EQ(place.h, std::min(size.height, usable.h));
            EXPECT_GE(place.x, usable.x);
            EXPECT_GE(place.y, usable.y);
            EXPECT_LE(place.x + place.w, usable.x + usable.w);
            EXPECT_LE(place.y + place.h, usable.y + usable.h);
            EXPECT_LE(std::abs((place.x - usable.x) - (usable.x + usable.w - place.x - place.w)), 1) << "centred";
            EXPECT_LE(std::abs((place.y - usable.y) - (usable.y + usable.h - place.y - place.h)), 1) << "centred";
            const WindowSize noted = KeptWindowSize(size, usable);
            EXPECT_EQ(noted, (WindowSize{place.w, place.h})) << "what is kept for the next run";
        }
}

// The game's own starting size is never reduced, but its corner stays on the usable area.
TEST(WindowFit, TheStartingSizeStaysAndItsCornerIsOnTheDesktop) {
    const DesktopRect usable{0, 27, 640, 453};
    const DesktopRect place = PlaceWindow(StartingWindowSize(usable.w, usable.h), false, usable);
    EXPECT_EQ(place, (DesktopRect{0, 27, 640, 480}));
    EXPECT_EQ(PlaceWindow(WindowSize{1280, 960}, false, DesktopRect{0, 0, 1920, 1080}),
              (DesktopRect{320, 60, 1280, 960}));
}

// A window far larger than the desktop costs no more for its sharp enlargement than a window of
// the usable area, and never more than the renderer's largest texture.
TEST(WindowFit, TheSharpEnlargementIsBoundedByTheDesktopAndTheRenderer) {
    struct Case {
        int windowWidth, windowHeight;
        DesktopRect usable;
        int maxTexture;
        int factor;
    };
    const Case cases[] = {
        {1600, 900, {0, 0, 1920, 1080}, 16384, 2},       // within the desktop: as before
        {16384, 16384, {0, 0, 640, 480}, 16384, 1},
        {16384, 16384, {0, 0, 1920, 1080}, 16384, 3},
        {16384, 16384, {0, 0, 3840, 2160}, 16384, 5},
        {16384, 16384, {0, 0, 3840, 2160}, 2048, 3},    // the renderer's limit
        {3000, 2000, {0, 0, 0, 0}, 0, 5},               // nothing known: unbounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " on " +
                     std::to_string(c.usable.w) + "x" + std::to_string(c.usable.h));
        const PictureRect placement = PicturePlacement(ScaleMode::Sharp, c.windowWidth, c.windowHeight);
        const int factor = BoundedSharpEnlargement(placement, c.usable, c.maxTexture);
        EXPECT_EQ(factor, c.factor);
        if (c.usable.w > 0) {
            const int usableFactor = SharpEnlargement(PicturePlacement(ScaleMode::Sharp, c.usable.w, c.usable.h));
            EXPECT_LE(factor, usableFactor);
        }
    }
}

// Under a window manager the window and its frame fit the usable area together, centred; with
// no frame known the placement is the frameless one.
TEST(WindowFit, TheWindowAndItsFrameFitTheUsableAreaCentred) {
    struct Case {
        WindowSize size;
        bool kept;
        DesktopRect usable;
        WindowFrame frame;
        DesktopRect place;
    };
    const Case cases[] = {
        {{640, 480}, false, {0, 0, 640, 480}, {}, {0, 0, 640, 480}},
        {{640, 480}, false, {0, 0, 640, 480}, {20, 1, 4, 1}, {1, 20, 638, 456}},
        {{1280, 960}, true, {0, 0, 1280, 1024}, {30, 5, 5, 5}, {5, 44, 1270, 960}},
        {{800, 600}, true, {0, 27, 1920, 1053}, {24, 2, 2, 2}, {560, 264, 800, 600}},
        {{16384, 16384}, true, {1920, 0, 1280, 1024}, {24, 2, 2, 2}, {1922, 24, 1276, 998}},
        {{200, 200}, true, {0, 0, 640, 480}, {24, 2, 2, 2}, {220, 151, 200, 200}},
        {{640, 480}, false, {0, 0, 0, 0}, {24, 2, 2, 2}, {0, 0, 640, 480}},   // no desktop to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " on " +
                     std::to_string(c.usable.w) + "x" + std::to_string(c.usable.h) + ", frame top " +
                     std::to_string(c.frame.top));
        const DesktopRect place = PlaceFramedWindow(c.size, c.kept, c.usable, c.frame);
        EXPECT_EQ(place, c.place);
        if (c.usable.w <= 0) continue;
        const DesktopRect outer{place.x - c.frame.left, place.y - c.frame.top,
                                place.w + c.frame.left + c.frame.right, place.h + c.frame.top + c.frame.bottom};
        EXPECT_GE(outer.x, c.usable.x);
        EXPECT_GE(outer.y, c.usable.y);
        EXPECT_LE(outer.x + outer.w, c.usable.x + c.usable.w);
        EXPECT_LE(outer.y + outer.h, c.usable.y + c.usable.h);
    }
}

// A window SDL's Wayland driver cannot make is tried once on X11, where there is an X display.
TEST(WindowDriver, OnlyWaylandFallsBackToX11AndOnlyWithAnXDisplay) {
    struct Case {
        const char* driver;
        bool haveXDisplay;
        bool retry;
    };
    const Case cases[] = {
        {"wayland", true, true},  {"wayland", false, false}, {"x11", true, false},
        {"offscreen", true, false}, {"dummy", true, false},  {nullptr, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryOnX11(c.driver, c.haveXDisplay), c.retry)
            << (c.driver ? c.driver : "no driver") << (c.haveXDisplay ? " with" : " without") << " an X display";
}

// Without a GPU the software renderer draws; only X11 has a framebuffer of its own for it, so
// only there SDL's accelerated framebuffer is turned off (on Wayland that leaves no renderer).
TEST(WindowDriver, WithoutAGpuTheSoftwareRendererDrawsThroughAFramebufferTheDriverHas) {
    struct Case {
        const char* driver;
        bool renderNode;
        bool rendererNamed;
        bool tryGpu;
        bool acceleratedFramebuffer;
    };
    const Case cases[] = {
        {"x11", true, false, true, true},       {"x11", false, true, true, true},
        {"x11", false, false, false, false},    {"wayland", true, false, true, true},
        {"wayland", false, true, true, true},   {"wayland", false, false, false, true},
        {"kmsdrm", false, false, false, false}, {nullptr, false, false, false, false},
    };
    for (const Case& c : cases) {
        const RendererChoice choice = ChooseRenderer(c.driver, c.renderNode, c.rendererNamed);
        const std::string what = std::string(c.driver ? c.driver : "no driver") + (c.renderNode ? ", render node" : "") +
                                 (c.rendererNamed ? ", renderer named" : "");
        EXPECT_EQ(choice.tryGpuRenderer, c.tryGpu) << what;
        EXPECT_EQ(choice.acceleratedFramebuffer, c.acceleratedFramebuffer) << what;
    }
}

}  // namespace
