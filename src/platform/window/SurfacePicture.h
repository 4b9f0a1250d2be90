// The game's picture drawn straight into the window's own surface and sent to the screen by the
// rectangles that changed: what a renderer drawing in memory allows, so that a frame costs what
// changed in it however large the window is.
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/Presentation.h"
#include "platform/window/ChangedAreas.h"
#include "platform/window/PictureScaling.h"

class SurfacePicture {
public:
    // Shows the 0x00RRGGBB picture (kLogicalWidth pixels a row) by `mode` between black bars:
    // only the output pixels that read the changed areas, or everything when `whole` or when the
    // surface, its size or the placement is new. False, drawing nothing, when the window has no
    // surface of 0x00RRGGBB pixels. `sent` says whether anything went to the window: nothing does
    // when nothing changed.
    bool Present(SDL_Window* window, ScaleMode mode, const uint32_t* picture, const PictureChanges& changes,
                 bool whole, bool* sent);
    // The window's pixels are no longer the picture: the next present draws everything.
    void Forget() { surface_ = nullptr; }

private:
    void DrawWhole(SDL_Surface* surface, const uint32_t* picture);
    SDL_Surface* surface_ = nullptr;      // the surface drawn last, while it holds the picture
    int width_ = 0;
    int height_ = 0;
    ScaleMode mode_ = ScaleMode::Sharp;
    std::unique_ptr<PictureScaling> scaling_;
    std::vector<SDL_Rect> sent_;
};
