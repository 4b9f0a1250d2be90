// The game's front buffer as the window holds it: the pixels shown last, the same converted to
// 0x00RRGGBB, and for renderers that scale it themselves a texture of them. A frame converts and
// uploads only the areas that changed.
#pragma once
#include <SDL.h>

#include <array>
#include <vector>

#include "platform/Display.h"
#include "platform/window/ChangedAreas.h"

class GamePicture {
public:
    ~GamePicture() { ForgetTexture(); }
    // Takes the front buffer in through `palette`; answers what changed since the last call.
    // `flip`, the display's last flip, says where its front buffer can differ from the one before
    // it; when this took that one in and nothing drew on the front since, only there is looked at.
    PictureChanges Take(const IDirectDrawSurface& front, const std::array<PALETTEENTRY, 256>& palette,
                        const FlipChanges* flip = nullptr);
    // The converted picture, kLogicalWidth pixels a row.
    const uint32_t* Pixels() const { return pixels_.data(); }
    // The picture in a streaming texture of `renderer`, brought up to date with `changes`, the
    // changes of the last Take; nullptr when the renderer cannot make one.
    SDL_Texture* Texture(SDL_Renderer* renderer, const PictureChanges& changes);
    // The renderer's textures are gone: the next one is made and filled afresh.
    void ForgetTexture();

private:
    ShownPicture shown_;
    uint64_t takenFlip_ = 0;               // the flip whose front buffer the last Take had
    std::vector<uint32_t> pixels_;
    SDL_Renderer* renderer_ = nullptr;     // the texture's
    SDL_Texture* texture_ = nullptr;
    bool textureCurrent_ = false;          // the texture holds every converted pixel
};

// Rows first..end-1 hold every change (empty when nothing changed).
struct RowSpan {
    int first = 0;
    int end = 0;
};
RowSpan ChangedRows(const PictureChanges& changes, int height);
