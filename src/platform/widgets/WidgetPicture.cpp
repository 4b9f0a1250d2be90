// A picture of a form's widgets without a window, for tests: drawn by SDL's software renderer
// into memory.
#include "platform/widgets/WidgetPicture.h"

#include <SDL.h>

#include "platform/Forms.h"
#include "platform/widgets/WidgetRenderer.h"

// Lends the widgets a software renderer that draws into a memory surface, has the form paint
// itself over its own background colour, then copies the surface out; a failure to create either
// leaves the result empty.
std::vector<uint32_t> headless::PaintWidgets(TForm& form, int width, int height) {
    std::vector<uint32_t> pixels;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!target) return pixels;
    SDL_Renderer* offscreen = SDL_CreateSoftwareRenderer(target);
    if (offscreen) {
        LendOffscreenWidgetRenderer(offscreen);
        SDL_SetRenderDrawColor(offscreen, ColorRed(form.Color), ColorGreen(form.Color), ColorBlue(form.Color), 255);
        SDL_RenderClear(offscreen);
        form.PaintWidgets();
        SDL_RenderPresent(offscreen);
        // Taken back before the renderer is destroyed, so WidgetRenderer() cannot hand out a dead
        // pointer.
        LendOffscreenWidgetRenderer(nullptr);
        SDL_DestroyRenderer(offscreen);
        pixels.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            // Rows are found by pitch, which may be wider than width * 4 bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
            for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = row[x] & 0xffffff;
        }
    }
    SDL_FreeSurface(target);
    return pixels;
}
