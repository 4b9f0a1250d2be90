// Cost of the intro's menu bar with its "Уровни / Levels" menu open, drawn and pointed at, by
// the number of items: a long menu draws only the rows in sight and finds the row under the
// pointer from its height, so 1,000 sets cost what 25 do, and not much more than the bar alone.
// Drawn by SDL's software renderer into a 640 x 480 picture, as the window's widget canvas is.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "platform/Platform.h"
#include "platform/Widgets.h"
#include "platform/widgets/WidgetRenderer.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// The intro's bar: four menus, the third holding `items` sets.
struct Bar {
    TMainMenu menu;
    explicit Bar(int items) {
        menu.Add("&Цвета")->Add("65536 цветов");
        menu.Add("Язык / Language")->Add("English");
        TMenuItem* levels = menu.Add("Уровни / Levels");
        for (int i = 0; i < items; ++i) levels->Add("Набор уровней номер " + std::to_string(i));
        menu.Add("Настройки / Settings")->Add("Помощь (F1)");
    }
    TRect Open() {
        const TRect title = menu.BarItemRect(2);
        menu.Mouse(title.Left + 2, title.Top + 2, true, false);
        return menu.DropDownRect();
    }
};

// A software renderer lent to the widgets for the run.
class Canvas {
public:
    Canvas() {
        static bool started = false;
        if (!started) PlatformInit(PlatformOptions{true, false});
        started = true;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_XRGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        LendOffscreenWidgetRenderer(renderer_);
    }
    ~Canvas() {
        LendOffscreenWidgetRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

void BM_MenuBarClosed(benchmark::State& state) {
    Canvas canvas;
    Bar bar(int(state.range(0)));
    for (auto _ : state) bar.menu.Paint(Width);
}
BENCHMARK(BM_MenuBarClosed)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_MenuOpenDrawn(benchmark::State& state) {
    Canvas canvas;
    Bar bar(int(state.range(0)));
    bar.Open();
    for (auto _ : state) bar.menu.Paint(Width);
}
BENCHMARK(BM_MenuOpenDrawn)->Arg(5)->Arg(25)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame of the open menu with the pointer moving down it: the move, then the drawing.
void BM_MenuOpenPointedAndDrawn(benchmark::State& state) {
    Canvas canvas;
    Bar bar(int(state.range(0)));
    const TRect box = bar.Open();
    int y = box.Top;
    for (auto _ : state) {
        y = y + 1 < box.Bottom ? y + 1 : box.Top;
        bar.menu.Mouse(box.Left + 20, y, false, false);
        bar.menu.Paint(Width);
    }
}
BENCHMARK(BM_MenuOpenPointedAndDrawn)->Arg(25)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
