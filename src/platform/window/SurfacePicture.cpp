// The software renderer's path: changed areas scaled into the window's surface and sent alone.
#include "platform/window/SurfacePicture.h"

namespace {
// The pitch is in bytes, but the scaling steps through rows in whole pixels (pitch / 4), so a
// pitch that 4 does not divide is refused along with other formats.
bool DrawsXrgb(const SDL_Surface* s) { return s->format->format == SDL_PIXELFORMAT_RGB888 && s->pitch % 4 == 0; }

uint32_t* Pixels(SDL_Surface* s) { return static_cast<uint32_t*>(s->pixels); }

SDL_Rect ToSdl(const PictureRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// The black bars around the placement.
void FillBars(SDL_Surface* s, const PictureRect& p) {
    // Top and bottom bars take the full width, the side bars only the placement's height, so none
    // overlap. A 1440 x 1080 placement at x 240 in a 1920 x 1080 surface gives two side bars 240
    // wide; the other two have height 0 and are skipped.
    const SDL_Rect bars[] = {
        {0, 0, s->w, p.y},
        {0, p.y + p.h, s->w, s->h - p.y - p.h},
        {0, p.y, p.x, p.h},
        {p.x + p.w, p.y, s->w - p.x - p.w, p.h},
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, 0);
}
}  // namespace

void SurfacePicture::DrawWhole(SDL_Surface* surface, const uint32_t* picture) {
    FillBars(surface, scaling_->Placement());
    scaling_->Draw(picture, kLogicalWidth, scaling_->Placement(), Pixels(surface), surface->pitch / 4);
}

bool SurfacePicture::Present(SDL_Window* window, ScaleMode mode, const uint32_t* picture,
                             const PictureChanges& changes, bool whole, bool* sent) {
    *sent = false;
    // The surface belongs to the window and a resize invalidates it, so it is asked for at each
    // present.
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || !DrawsXrgb(surface)) {
        surface_ = nullptr;
        return false;
    }
    const PictureRect placement = PicturePlacement(mode, surface->w, surface->h);
    // A new mode or placement moves the picture's pixels, so what the surface holds cannot be
    // patched by areas.
    if (!scaling_ || mode != mode_ || !(scaling_->Placement() == placement)) {
        scaling_ = std::make_unique<PictureScaling>(mode, placement);
        mode_ = mode;
        whole = true;
    }
    // After Forget or a failed send surface_ is null, so this comparison alone forces a whole
    // draw.
    whole |= changes.whole || surface != surface_ || surface->w != width_ || surface->h != height_;
    if (!whole && changes.None()) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    sent_.clear();
    if (whole) {
        DrawWhole(surface, picture);
    } else {
        for (const TRect& area : changes.areas) {
            const PictureRect output = scaling_->OutputOf(area);
            // An area that reaches no output pixel is neither drawn nor sent.
            if (output.w <= 0 || output.h <= 0) continue;
            scaling_->Draw(picture, kLogicalWidth, output, Pixels(surface), surface->pitch / 4);
            sent_.push_back(ToSdl(output));
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    int sentOk = 0;
    *sent = whole || !sent_.empty();
    // With no rectangles to send, sentOk stays 0 and the surface still counts as holding the
    // picture.
    if (whole)
        sentOk = SDL_UpdateWindowSurface(window);
    else if (!sent_.empty())
        sentOk = SDL_UpdateWindowSurfaceRects(window, sent_.data(), int(sent_.size()));
    // What could not be sent is sent whole next time.
    surface_ = sentOk == 0 ? surface : nullptr;
    width_ = surface->w;
    height_ = surface->h;
    return true;
}
