// The window's picture: presentation uploads only the rows that changed and, where the renderer
// keeps its picture, draws only those again. Whatever the frames do, the window must show exactly
// the front buffer, scaled and letterboxed. Runs on SDL's offscreen video driver with the software
// renderer, whose picture can be read back after a present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Display.h"
#include "platform/Forms.h"
#include "platform/Platform.h"
#include "platform/Presentation.h"
#include "platform/window/ChangedAreas.h"
#include "platform/window/Events.h"
#include "platform/window/PictureScaling.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"

namespace {
struct WindowCase {
    int width, height;   // the window
    int bpp;
    ScaleMode mode = ScaleMode::Sharp;
};

// Integer scales only: there every window pixel shows one known display pixel.
const WindowCase kCases[] = {
    {640, 480, 8}, {640, 480, 16}, {1280, 960, 8}, {1280, 960, 16},
    {800, 480, 8},  // bars left and right
    {640, 600, 16}, // bars above and below
    {1400, 960, 8},   // twice the size, with bars left and right
};

class PresentTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        PlatformOptions options;
        options.Scale = GetParam().mode;
        PlatformInit(options);
        if (!MainWindow() || !MainRenderer()) GTEST_SKIP() << "no offscreen window here";
        app = new TApplication();
        form = new TForm();
        form->Show();
        SetDisplayChoice(DisplayChoice::Window);
        SDL_SetWindowSize(MainWindow(), GetParam().width, GetParam().height);
        ASSERT_EQ(DirectDrawCreate(&dd), DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(form, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, GetParam().bpp), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(dd->CreateSurface(desc, &primary), DD_OK);
        ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
        if (GetParam().bpp == 8) {
            ASSERT_EQ(dd->CreatePalette(0, RandomPalette().data(), &palette), DD_OK);
            ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        }
    }

    void TearDown() override {
        if (palette) palette->Release();
        if (dd) dd->Release();
        delete form;
        delete app;
        PlatformShutdown();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }

    std::vector<PALETTEENTRY> RandomPalette() {
        std::vector<PALETTEENTRY> entries(256);
        for (PALETTEENTRY& e : entries) {
            e.peRed = uint8_t(rng());
            e.peGreen = uint8_t(rng());
            e.peBlue = uint8_t(rng());
        }
        return entries;
    }

    uint32_t RandomPixel() { return GetParam().bpp == 8 ? uint32_t(rng() & 0xFF) : uint32_t(rng() & 0xFFFF); }

    void FillRect(IDirectDrawSurface* s, int left, int top, int width, int height, uint32_t value) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) s->SetPixel(x, y, value);
    }

    // The window, read back, against the front buffer converted as a whole.
    void ExpectWindowShowsFront(int frame) {
        std::vector<uint32_t> expected(640 * 480);
        ConvertToXrgb(*primary, dd->PrimaryPalette(), expected.data(), 640);
        int ww = 0, wh = 0;
        ASSERT_EQ(SDL_GetRendererOutputSize(MainRenderer(), &ww, &wh), 0);
        ASSERT_EQ(ww, GetParam().width);
        ASSERT_EQ(wh, GetParam().height);
        std::vector<uint32_t> window(size_t(ww) * size_t(wh));
        ASSERT_EQ(SDL_RenderReadPixels(MainRenderer(), nullptr, SDL_PIXELFORMAT_RGB888, window.data(), ww * 4), 0);
        const PictureRect picture = PicturePlacement(ScaleMode::Sharp, ww, wh);
        const int scale = picture.h / 480;
        ASSERT_EQ(picture.w, 640 * scale);
        ASSERT_EQ(picture.h, 480 * scale);
        int wrong = 0;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                                    y < picture.y + picture.h;
                const uint32_t want =
                    inside ? expected[size_t((y - picture.y) / scale) * 640 + size_t((x - picture.x) / scale)] : 0;
                const uint32_t got = window[size_t(y) * size_t(ww) + size_t(x)] & 0xFFFFFF;
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << "frame " << frame << ": window (" << x << ", " << y << ") is " << std::hex
                                  << got << ", wanted " << want;
            }
        ASSERT_EQ(wrong, 0) << "frame " << frame;
    }

    // The window read back against the front buffer drawn whole by the mode: the picture scaled
    // into its place between black bars.
    void ExpectWindowShowsWholeDrawing(int frame) {
        std::vector<uint32_t> picture(640 * 480);
        ConvertToXrgb(*primary, dd->PrimaryPalette(), picture.data(), 640);
        int ww = 0, wh = 0;
        ASSERT_EQ(SDL_GetRendererOutputSize(MainRenderer(), &ww, &wh), 0);
        std::vector<uint32_t> expected(size_t(ww) * size_t(wh), 0);
        const PictureScaling scaling(GetParam().mode, PicturePlacement(GetParam().mode, ww, wh));
        scaling.Draw(picture.data(), 640, scaling.Placement(), expected.data(), ww);
        std::vector<uint32_t> window(size_t(ww) * size_t(wh));
        ASSERT_EQ(SDL_RenderReadPixels(MainRenderer(), nullptr, SDL_PIXELFORMAT_RGB888, window.data(), ww * 4), 0);
        int wrong = 0;
        for (size_t i = 0; i < window.size(); ++i)
            if ((window[i] & 0xFFFFFF) != expected[i] && ++wrong <= 3)
                ADD_FAILURE() << "frame " << frame << ": window (" << i % size_t(ww) << ", " << i / size_t(ww)
                              << ") is " << std::hex << (window[i] & 0xFFFFFF) << ", drawn whole " << expected[i];
        ASSERT_EQ(wrong, 0) << "frame " << frame << " at " << ww << "x" << wh;
    }

    void Flip() { ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK); }

    std::mt19937 rng{12345};
    TApplication* app = nullptr;
    TForm* form = nullptr;
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    IDirectDrawPalette* palette = nullptr;
};

// Frames that change nothing, one row, the first and the last rows, scattered small rectangles
// (runs of changed rows near and far apart), the whole picture, and the palette.
TEST_P(PresentTest, WindowShowsEveryFrameExactly) {
    enum Change { Nothing, OneRow, EdgeRows, Scattered, Whole, NewPalette };
    const Change frames[] = {Whole,     Nothing, OneRow, Scattered, EdgeRows, Nothing,   Scattered,
                             NewPalette, OneRow,  Whole,  Scattered, Nothing,  EdgeRows, Scattered};
    int frame = 0;
    for (Change change : frames) {
        // Flips swap the buffers, so the back buffer starts as the frame before last.
        switch (change) {
            case Nothing:
                std::memcpy(back->Bits(), primary->Bits(), size_t(primary->Pitch()) * 480);
                break;
            case OneRow:
                std::memcpy(back->Bits(), primary->Bits(), size_t(primary->Pitch()) * 480);
                FillRect(back, int(rng() % 600), int(rng() % 480), 40, 1, RandomPixel());
                break;
            case EdgeRows:
                FillRect(back, 0, 0, 640, 1, RandomPixel());
                FillRect(back, 600, 479, 40, 1, RandomPixel());
                break;
            case Scattered:
                for (int i = 0; i < 6; ++i)
                    FillRect(back, int(rng() % 600), int(rng() % 460), 1 + int(rng() % 40),
                             1 + int(rng() % 20), RandomPixel());
                break;
            case Whole:
                for (int y = 0; y < 480; ++y)
                    for (int x = 0; x < 640; ++x) back->SetPixel(x, y, RandomPixel());
                break;
            case NewPalette:
                std::memcpy(back->Bits(), primary->Bits(), size_t(primary->Pitch()) * 480);
                if (palette) {
                    ASSERT_EQ(palette->SetEntries(0, 256, RandomPalette().data()), DD_OK);
                }
                break;
        }
        Flip();
        ExpectWindowShowsFront(frame++);
    }
}

// A frame that changed no pixel and no palette sends the window nothing; the next change is sent
// alone, and so is a new palette over the same pixels.
TEST_P(PresentTest, AFrameThatChangedNothingSendsNothing) {
    constexpr int kStillFrames = 30;
    auto same = [&] { std::memcpy(back->Bits(), primary->Bits(), size_t(primary->Pitch()) * 480); };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) back->SetPixel(x, y, RandomPixel());
    Flip();
    const uint64_t shown = WindowPresents();
    for (int i = 0; i < kStillFrames; ++i) {
        same();
        Flip();
    }
    EXPECT_EQ(WindowPresents(), shown) << "still frames were sent";
    ExpectWindowShowsFront(0);
    same();
    FillRect(back, 100, 200, 8, 3, back->PixelAt(100, 200) ^ 1);
    Flip();
    EXPECT_EQ(WindowPresents(), shown + 1);
    ExpectWindowShowsFront(1);
    if (!palette) return;
    same();
    ASSERT_EQ(palette->SetEntries(0, 256, RandomPalette().data()), DD_OK);
    Flip();
    EXPECT_EQ(WindowPresents(), shown + 2) << "a new palette is a new picture";
    ExpectWindowShowsFront(2);
}

// Frames drawn by blits, as the game draws them: one drawn as the last is neither compared with
// it nor sent; one that differs by a pixel is compared only where its blits differ, and sent.
TEST_P(PresentTest, AStillFrameOfBlitsIsNeitherComparedNorSent) {
    DDSURFACEDESC desc{};
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 640;
    desc.dwHeight = 480 + 1;   // the last row holds a pixel unlike the one under the dot
    IDirectDrawSurface* sheet = nullptr;
    ASSERT_EQ(dd->CreateSurface(desc, &sheet), DD_OK);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) sheet->SetPixel(x, y, RandomPixel());
    constexpr int kDotX = 321, kDotY = 123;
    sheet->SetPixel(0, 480, sheet->PixelAt(kDotX, kDotY) ^ 1);
    const TRect whole = Rect(0, 0, 640, 480), dot = Rect(0, 480, 1, 481);
    auto draw = [&](bool withDot) {
        ASSERT_EQ(back->BltFast(0, 0, sheet, &whole, DDBLTFAST_NOCOLORKEY), DD_OK);
        if (withDot) ASSERT_EQ(back->BltFast(kDotX, kDotY, sheet, &dot, DDBLTFAST_NOCOLORKEY), DD_OK);
        Flip();
    };
    for (int i = 0; i < 3; ++i) draw(false);   // the window and both buffers hold the picture
    const uint64_t shown = WindowPresents(), compared = ComparedPixels();
    for (int i = 0; i < 30; ++i) draw(false);
    EXPECT_EQ(WindowPresents(), shown) << "still frames were sent";
    EXPECT_EQ(ComparedPixels(), compared) << "still frames were compared";
    ExpectWindowShowsFront(0);
    draw(true);
    EXPECT_EQ(WindowPresents(), shown + 1);
    EXPECT_GT(ComparedPixels(), compared);
    EXPECT_LT(ComparedPixels(), compared + 640 * 480 / 100) << "more was compared than the dot's blit covers";
    ExpectWindowShowsFront(1);
    draw(false);
    EXPECT_EQ(WindowPresents(), shown + 2) << "the dot's going is a change too";
    ExpectWindowShowsFront(2);
    sheet->Release();
}

// Whatever spoilt the window's pixels behind the game's back, an exposed, restored or resized
// window shows the whole picture again at the next frame, even one that changed nothing.
TEST_P(PresentTest, ASpoiltWindowIsDrawnWholeAgain) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) back->SetPixel(x, y, RandomPixel());
    Flip();
    for (uint8_t event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_Surface* surface = SDL_GetWindowSurface(MainWindow());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 10, 200, 30)), 0);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(MainWindow());
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        PumpWindowEvents(*app);
        std::memcpy(back->Bits(), primary->Bits(), size_t(primary->Pitch()) * 480);
        Flip();
        ExpectWindowShowsFront(event);
    }
}

// Whatever a message box left on the window, the game's picture is shown whole once it closes,
// before any further frame.
TEST_P(PresentTest, AfterAMessageBoxTheWholeWindowIsDrawnAgain) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) back->SetPixel(x, y, RandomPixel());
    Flip();
    ExpectWindowShowsFront(0);
    // The box's remains over the window.
    SDL_SetRenderDrawColor(MainRenderer(), 255, 0, 255, 255);
    SDL_RenderClear(MainRenderer());
    SDL_RenderPresent(MainRenderer());
    ::testing::internal::CaptureStderr();
    MessageDlg("Unable to load bitmap kiros.bmp", TMsgDlgType::mtError);
    ::testing::internal::GetCapturedStderr();
    ExpectWindowShowsFront(1);
}

std::string WindowName(const WindowCase& c) {
    const char* mode = c.mode == ScaleMode::Sharp ? "Sharp" : c.mode == ScaleMode::Pixel ? "Pixel" : "Smooth";
    return mode + std::to_string(c.width) + "x" + std::to_string(c.height) + "at" + std::to_string(c.bpp);
}

INSTANTIATE_TEST_SUITE_P(Windows, PresentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return WindowName(info.param); });

// A game's frames: a background, two sprites moving far apart (the old places show the background
// again), a new window size in the middle, a fade and a new palette. Each frame draws only what
// changed, and the window must show what drawing the whole picture shows.
class PartialFramesTest : public PresentTest {
protected:
    void DrawSprites(int frame) {
        std::memcpy(back->Bits(), background.data(), background.size());
        FillRect(back, 100 + 7 * frame, 200 + 3 * frame, 12, 12, 1);
        FillRect(back, 500 - 11 * frame, 440, 60, 8, 2);
    }
    void Fade(int step) {
        std::vector<PALETTEENTRY> faded = entries;
        for (PALETTEENTRY& e : faded) {
            e.peRed = uint8_t(e.peRed * step / 4);
            e.peGreen = uint8_t(e.peGreen * step / 4);
            e.peBlue = uint8_t(e.peBlue * step / 4);
        }
        ASSERT_EQ(palette->SetEntries(0, 256, faded.data()), DD_OK);
    }
    std::vector<uint8_t> background;
    std::vector<PALETTEENTRY> entries;
};

TEST_P(PartialFramesTest, ShowWhatWholeRedrawsShow) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) back->SetPixel(x, y, RandomPixel());
    background.assign(back->Bits(), back->Bits() + size_t(back->Pitch()) * 480);
    entries = RandomPalette();
    ASSERT_EQ(palette->SetEntries(0, 256, entries.data()), DD_OK);
    const int otherWidth = GetParam().width == 1366 ? 1280 : 1366, otherHeight = otherWidth == 1366 ? 768 : 960;
    for (int frame = 0; frame < 10; ++frame) {
        if (frame == 4) SDL_SetWindowSize(MainWindow(), otherWidth, otherHeight);
        if (frame == 6 || frame == 7) Fade(7 - frame + 1);
        if (frame == 8) {
            ASSERT_EQ(palette->SetEntries(0, 256, RandomPalette().data()), DD_OK);
        }
        if (frame == 9) {
            std::memcpy(back->Bits(), primary->Bits(), background.size());
        } else {
            DrawSprites(frame);
        }
        Flip();
        ExpectWindowShowsWholeDrawing(frame);
    }
}

std::vector<WindowCase> PartialCases() {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {1366, 768}, {3840, 2160}};
    std::vector<WindowCase> cases;
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Pixel, ScaleMode::Smooth})
        for (const auto& size : sizes) cases.push_back(WindowCase{size[0], size[1], 8, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, PartialFramesTest, ::testing::ValuesIn(PartialCases()),
                         [](const auto& info) { return WindowName(info.param); });
}  // namespace
