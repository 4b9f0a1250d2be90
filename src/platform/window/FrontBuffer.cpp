// The front buffer into the window: each flip converts the rows of the primary surface that
// changed since the last one through the primary palette into a streaming texture, which the
// presentation then scales into the window.
#include "platform/window/FrontBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/window/Presenter.h"
#include "platform/window/Window.h"

namespace {
// Runs of changed rows closer than this are uploaded as one, which bounds the uploads per frame.
constexpr int kRowGapToMerge = 8;

// The window's copy of the picture. The texture keeps the rows it was given, so a frame uploads
// only the rows that differ from the picture shown last.
struct WindowPicture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> shown;                  // the front buffer as the texture holds it
    std::array<PALETTEENTRY, 256> shownPalette{};
    int shownBpp = 0;
    bool textureCurrent = false;                 // the texture holds `shown`
    bool leftFullScreen = false;                 // the desktop was shown for a message box
};

// Rows first..end-1 of a picture; empty when end <= first.
struct RowBand {
    int first = 0;
    int end = 0;
    bool Empty() const { return end <= first; }
    void Add(int from, int to) {
        if (Empty()) {
            first = from;
            end = to;
            return;
        }
        first = std::min(first, from);
        end = std::max(end, to);
    }
};

size_t RowBytes(const IDirectDrawSurface& surface) {
    return size_t(surface.Width()) * size_t(surface.BitsPerPixel() / 8);
}

bool RowShown(const IDirectDrawSurface& front, const WindowPicture& picture, int row) {
    const size_t rowBytes = RowBytes(front);
    return std::memcmp(front.Bits() + ptrdiff_t(row) * front.Pitch(), picture.shown.data() + size_t(row) * rowBytes,
                       rowBytes) == 0;
}

bool SamePalette(const std::array<PALETTEENTRY, 256>& a, const std::array<PALETTEENTRY, 256>& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// Rows first..end-1 of the front buffer into the texture and into `shown`.
bool UploadRows(const IDirectDrawSurface& front, const std::array<PALETTEENTRY, 256>& palette, WindowPicture& picture,
                int first, int end) {
    const SDL_Rect rows{0, first, picture.width, end - first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture.texture, &rows, &pixels, &pitch) != 0) return false;
    ConvertRowsToXrgb(front, palette, first, end - first, static_cast<uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(picture.texture);
    const size_t rowBytes = RowBytes(front);
    for (int row = first; row < end; ++row)
        std::memcpy(picture.shown.data() + size_t(row) * rowBytes, front.Bits() + ptrdiff_t(row) * front.Pitch(),
                    rowBytes);
    return true;
}

// Brings the texture up to the front buffer; answers the rows that changed.
RowBand UpdateTexture(const IDirectDrawSurface& front, const std::array<PALETTEENTRY, 256>& palette,
                      WindowPicture& picture) {
    const int h = front.Height();
    if (!picture.textureCurrent || picture.shownBpp != front.BitsPerPixel() ||
        !SamePalette(picture.shownPalette, palette)) {
        picture.shown.assign(RowBytes(front) * size_t(h), 0);
        picture.shownBpp = front.BitsPerPixel();
        picture.shownPalette = palette;
        picture.textureCurrent = UploadRows(front, palette, picture, 0, h);
        return RowBand{0, h};
    }
    RowBand changed;
    for (int row = 0; row < h;) {
        if (RowShown(front, picture, row)) {
            ++row;
            continue;
        }
        int end = row + 1;
        for (int next = end; next < h && next - end < kRowGapToMerge; ++next)
            if (!RowShown(front, picture, next)) end = next + 1;
        if (!UploadRows(front, palette, picture, row, end)) picture.textureCurrent = false;
        changed.Add(row, end);
        row = end;
    }
    return changed;
}

// One picture for each display object alive (there is one at a time in the game).
std::map<const IDirectDraw*, WindowPicture>& pictures = *new std::map<const IDirectDraw*, WindowPicture>();

void DestroyTexture(WindowPicture& picture) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
    picture.texture = nullptr;
    picture.textureCurrent = false;
}
}  // namespace

// The window shows the primary surface only while the form owning the display is the one
// on screen; the intro form paints itself. Scaling, bars and pacing are the presenter's.
void PresentFrontBuffer(IDirectDraw& dd) {
    SDL_Renderer* renderer = MainRenderer();
    IDirectDrawSurface* primary = dd.Primary();
    if (!renderer || !primary || !FormOwnsDisplay(Application ? Application->ActiveForm() : dd.ExclusiveForm())) return;
    WindowPicture& picture = pictures[&dd];
    bool redraw = false;
    if (picture.leftFullScreen) {
        EnterFullScreen();
        picture.leftFullScreen = false;
        redraw = true;
    }
    const int w = primary->Width(), h = primary->Height();
    if (!picture.texture || picture.width != w || picture.height != h) {
        DestroyTexture(picture);
        // The converted pixels are 0x00RRGGBB: a format without alpha, so nothing blends.
        picture.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        picture.width = w;
        picture.height = h;
        if (!picture.texture) return;
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
    }
    const RowBand changed = UpdateTexture(*primary, dd.PrimaryPalette(), picture);
    PresentPicture(picture.texture, changed.first, changed.end, redraw);
}

// Windowed, the window leaves full screen so that a message box can be seen over it; the next
// present takes full screen back.
void ShowDesktopForBox(IDirectDraw& dd) {
    WindowPicture& picture = pictures[&dd];
    if (!picture.leftFullScreen) LeaveFullScreen();
    picture.leftFullScreen = true;
}

// The window's texture went with the renderer's targets.
void ForgetFrontBuffer(IDirectDraw& dd) {
    auto it = pictures.find(&dd);
    if (it != pictures.end()) DestroyTexture(it->second);
}

void ReleaseFrontBuffer(IDirectDraw& dd) {
    auto it = pictures.find(&dd);
    if (it == pictures.end()) return;
    DestroyTexture(it->second);
    const bool leftFullScreen = it->second.leftFullScreen;
    pictures.erase(it);
    if (leftFullScreen) EnterFullScreen();
}
