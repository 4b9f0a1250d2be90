// The front buffer as the window holds it; only the changed areas are converted and uploaded.
#include "platform/window/GamePicture.h"

#include <algorithm>

#include "platform/Presentation.h"

namespace {
TRect Whole() { return Rect(0, 0, kLogicalWidth, kLogicalHeight); }

template <typename Each>
void ForEachArea(const PictureChanges& changes, Each each) {
    if (changes.whole) {
        each(Whole());
        return;
    }
    for (const TRect& area : changes.areas) each(area);
}
}  // namespace

PictureChanges GamePicture::Take(const IDirectDrawSurface& front, const std::array<PALETTEENTRY, 256>& palette,
                                 const FlipChanges* flip) {
    const PictureView view{front.Bits(), front.Pitch(), front.Width(), front.Height(), front.BitsPerPixel() / 8};
    // The flip's areas tell only what changed since the flip before it, so they do only if the
    // last take was of that flip and the surface is still as this one left it. With 7 taken, flip
    // 8 qualifies; flip 9 has the whole picture compared.
    const bool followsLastTake = flip && flip->known && takenFlip_ != 0 && flip->flip == takenFlip_ + 1 &&
                                 front.Version() == flip->frontVersion;
    // Set after the test above, which needs the old number; 0 makes the next take compare
    // everything.
    takenFlip_ = flip && front.Version() == flip->frontVersion ? flip->flip : 0;
    PictureChanges changes = shown_.Take(view, palette, followsLastTake ? &flip->areas : nullptr);
    pixels_.resize(size_t(kLogicalWidth) * kLogicalHeight);
    ForEachArea(changes, [&](const TRect& area) {
        ConvertAreaToXrgb(front, palette, area, pixels_.data(), kLogicalWidth);
    });
    return changes;
}

// The changes of each Take have to come through here: an area left out stays old in the texture
// until a whole upload.
SDL_Texture* GamePicture::Texture(SDL_Renderer* renderer, const PictureChanges& changes) {
    if (renderer != renderer_) ForgetTexture();
    if (!texture_) {
        // The converted pixels are 0x00RRGGBB: a format without alpha, so nothing blends.
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kLogicalWidth,
                                     kLogicalHeight);
        if (!texture_) return nullptr;
        renderer_ = renderer;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    PictureChanges upload = changes;
    upload.whole |= !textureCurrent_;
    // Set before the uploads, so that one failing area clears it and the next call sends the whole
    // picture.
    textureCurrent_ = true;
    ForEachArea(upload, [&](const TRect& area) {
        const SDL_Rect r{area.Left, area.Top, area.Width(), area.Height()};
        const uint32_t* from = pixels_.data() + ptrdiff_t(area.Top) * kLogicalWidth + area.Left;
        if (SDL_UpdateTexture(texture_, &r, from, kLogicalWidth * int(sizeof(uint32_t))) != 0) textureCurrent_ = false;
    });
    return texture_;
}

// The converted pixels stay, so a new texture can be filled without another Take.
void GamePicture::ForgetTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureCurrent_ = false;
}

RowSpan ChangedRows(const PictureChanges& changes, int height) {
    if (changes.whole) return RowSpan{0, height};
    // Starts inside out, so the first area sets both ends: rows 10 to 20 and 50 to 60 give 10 to
    // 60.
    RowSpan rows{height, 0};
    for (const TRect& a : changes.areas) {
        rows.first = std::min(rows.first, a.Top);
        rows.end = std::max(rows.end, a.Bottom);
    }
    return rows.end > rows.first ? rows : RowSpan{};
}
