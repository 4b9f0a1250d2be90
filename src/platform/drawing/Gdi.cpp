// Bitmaps: BMP files decoded by SDL and stretch-copied onto surfaces, in 8-bit mode to the nearest
// colours of the primary palette.
#include "platform/Gdi.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/Files.h"

namespace {
// Far beyond the game's largest picture (640 x 1060), and small enough that a picture that
// claims more is refused before it takes gigabytes.
constexpr int kMaxBitmapSide = 4096;

// Nearest-neighbour: destination column i of `dst` takes source column `src` * i / `dst`.
std::vector<int> SampleOffsets(int first, int srcLength, int dstLength) {
    std::vector<int> offsets(static_cast<size_t>(dstLength));
    for (int i = 0; i < dstLength; ++i) offsets[size_t(i)] = first + int(int64_t(i) * srcLength / dstLength);
    return offsets;
}

// Resamples a decoded picture to a new size (the desired size of a load).
void Resize(Bitmap& bmp, int width, int height) {
    std::vector<int> xs = SampleOffsets(0, bmp.Width, width), ys = SampleOffsets(0, bmp.Height, height);
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    std::vector<uint8_t> indices(bmp.Indexed ? size_t(width) * size_t(height) : 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t from = size_t(ys[size_t(y)]) * size_t(bmp.Width) + size_t(xs[size_t(x)]);
            size_t to = size_t(y) * size_t(width) + size_t(x);
            std::memcpy(&rgb[to * 3], &bmp.Rgb[from * 3], 3);
            if (bmp.Indexed) indices[to] = bmp.Indices[from];
        }
    }
    bmp.Width = width;
    bmp.Height = height;
    bmp.Rgb.swap(rgb);
    bmp.Indices.swap(indices);
}

uint32_t LittleEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Reads the headers before the decoder does, so that a file claiming an absurd size is refused
// instead of making the decoder ask for gigabytes.
bool PlausibleBmp(SDL_RWops* rw) {
    uint8_t head[26] = {};
    bool ok = SDL_RWread(rw, head, 1, sizeof head) == sizeof head && head[0] == 'B' && head[1] == 'M';
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    if (!ok) return false;
    const uint32_t infoSize = LittleEndian(head + 14, 4);
    int64_t width, height;
    if (infoSize == 12) {
        width = int16_t(LittleEndian(head + 18, 2));
        height = int16_t(LittleEndian(head + 20, 2));
    } else {
        width = int32_t(LittleEndian(head + 18, 4));
        height = int32_t(LittleEndian(head + 22, 4));
    }
    if (height < 0) height = -height;
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
}

SDL_Surface* LoadBmpSurface(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    if (!PlausibleBmp(rw)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return SDL_LoadBMP_RW(rw, 1);
}

bool DecodeIndexed(SDL_Surface* s, Bitmap& bmp) {
    SDL_Palette* pal = s->format->palette;
    if (!pal) return false;
    bmp.Indexed = true;
    int n = std::min(pal->ncolors, 256);
    bmp.Colors.resize(size_t(n));
    for (int i = 0; i < n; ++i) bmp.Colors[size_t(i)] = PALETTEENTRY{pal->colors[i].r, pal->colors[i].g, pal->colors[i].b, 0};
    bmp.Indices.resize(size_t(bmp.Width) * size_t(bmp.Height));
    bmp.Rgb.resize(bmp.Indices.size() * 3);
    for (int y = 0; y < bmp.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch;
        for (int x = 0; x < bmp.Width; ++x) {
            size_t at = size_t(y) * size_t(bmp.Width) + size_t(x);
            // An index past a short colour table shows black, as the desktop draws it.
            uint8_t index = row[x];
            bmp.Indices[at] = index;
            const SDL_Color c = index < n ? pal->colors[index] : SDL_Color{0, 0, 0, 255};
            bmp.Rgb[at * 3] = c.r;
            bmp.Rgb[at * 3 + 1] = c.g;
            bmp.Rgb[at * 3 + 2] = c.b;
        }
    }
    return true;
}

bool DecodeTrueColour(SDL_Surface* s, Bitmap& bmp) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return false;
    bmp.Rgb.resize(size_t(bmp.Width) * size_t(bmp.Height) * 3);
    for (int y = 0; y < bmp.Height; ++y)
        std::memcpy(&bmp.Rgb[size_t(y) * size_t(bmp.Width) * 3], static_cast<const uint8_t*>(rgb->pixels) + ptrdiff_t(y) * rgb->pitch,
                    size_t(bmp.Width) * 3);
    SDL_FreeSurface(rgb);
    return true;
}

// How the pixels of one copy become surface values: one mapping per distinct source colour.
class ColourMapper {
public:
    ColourMapper(IDirectDraw* dd, int bpp) : dd_(dd), bpp_(bpp) {}
    uint32_t Map(uint8_t r, uint8_t g, uint8_t b) {
        uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        auto it = cache_.find(rgb);
        if (it != cache_.end()) return it->second;
        uint32_t v = bpp_ == 16 ? Rgb565(r, g, b) : dd_ ? dd_->MapColor(r, g, b) : NearestPaletteIndex(DefaultPalette(), r, g, b);
        cache_.emplace(rgb, v);
        return v;
    }

private:
    IDirectDraw* dd_;
    int bpp_;
    std::unordered_map<uint32_t, uint32_t> cache_;
};

// A bitmap whose colour table is the primary palette (as far as it goes) keeps its indices.
bool SamePalette(const Bitmap& bmp, const std::array<PALETTEENTRY, 256>& palette) {
    if (!bmp.Indexed || bmp.Colors.empty()) return false;
    for (size_t i = 0; i < bmp.Colors.size(); ++i) {
        const PALETTEENTRY &a = bmp.Colors[i], &b = palette[i];
        if (a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue) return false;
    }
    return true;
}

// The surface value of every entry a source index can take (8-bit pictures).
std::array<uint32_t, 256> IndexTable(const Bitmap& bmp, IDirectDrawSurface* surface) {
    std::array<uint32_t, 256> table{};
    IDirectDraw* dd = surface->Owner();
    if (surface->BitsPerPixel() == 8 && dd && SamePalette(bmp, dd->PrimaryPalette())) {
        for (int i = 0; i < 256; ++i) table[size_t(i)] = uint32_t(i);
        return table;
    }
    ColourMapper mapper(dd, surface->BitsPerPixel());
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY c = size_t(i) < bmp.Colors.size() ? bmp.Colors[size_t(i)] : PALETTEENTRY{};
        table[size_t(i)] = mapper.Map(c.peRed, c.peGreen, c.peBlue);
    }
    return table;
}
}  // namespace

namespace {
// The picture of the file at `path`, at `width` x `height` when both are given.
HBITMAP LoadBitmapPath(const std::string& path, int width, int height) {
    SDL_Surface* s = LoadBmpSurface(path);
    if (!s) return nullptr;
    auto* bmp = new Bitmap();
    bmp->Width = s->w;
    bmp->Height = s->h;
    bool ok = s->w > 0 && s->h > 0 && s->w <= kMaxBitmapSide && s->h <= kMaxBitmapSide &&
              SDL_LockSurface(s) == 0;
    if (ok) {
        ok = s->format->BitsPerPixel == 8 ? DecodeIndexed(s, *bmp) : DecodeTrueColour(s, *bmp);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    if (!ok) {
        delete bmp;
        return nullptr;
    }
    if (width > 0 && height > 0 && (width != bmp->Width || height != bmp->Height)) Resize(*bmp, width, height);
    return bmp;
}

// A language's picture that cannot be read leaves the game's own in its place.
bool ReadablePicture(const std::string& path, std::string& why) {
    HBITMAP bitmap = LoadBitmapPath(path, 0, 0);
    if (!bitmap) why = "not a BMP picture the game can read";
    DeleteObject(bitmap);
    return bitmap != nullptr;
}

[[maybe_unused]] const bool pictureCheckInstalled = (SetLanguageFileCheck(".bmp", ReadablePicture), true);
}  // namespace

HBITMAP LoadBitmapFile(const std::string& name, int width, int height) {
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
    return LoadBitmapPath(ResolveDataFileName(name), width, height);
}

void DeleteObject(HBITMAP bitmap) { delete bitmap; }

void GetBitmapSize(HBITMAP bitmap, int* width, int* height) {
    if (width) *width = bitmap ? bitmap->Width : 0;
    if (height) *height = bitmap ? bitmap->Height : 0;
}

// Nearest-neighbour stretch, clipped to the surface; source pixels outside the bitmap are left
// out.
bool StretchBlt(HDC dc, int dx, int dy, int dw, int dh, HBITMAP bitmap, int sx, int sy, int sw, int sh) {
    if (!dc || !bitmap || !dc->Surface() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    IDirectDrawSurface* surface = dc->Surface();
    const Bitmap& bmp = *bitmap;
    std::vector<int> xs = SampleOffsets(sx, sw, dw), ys = SampleOffsets(sy, sh, dh);
    const int x0 = std::max(dx, 0), x1 = std::min(dx + dw, surface->Width());
    const int y0 = std::max(dy, 0), y1 = std::min(dy + dh, surface->Height());
    if (x0 >= x1 || y0 >= y1) return false;

    std::array<uint32_t, 256> indexTable{};
    if (bmp.Indexed) indexTable = IndexTable(bmp, surface);
    ColourMapper mapper(surface->Owner(), surface->BitsPerPixel());
    const bool eightBit = surface->BitsPerPixel() == 8;
    for (int y = y0; y < y1; ++y) {
        int srcY = ys[size_t(y - dy)];
        if (srcY < 0 || srcY >= bmp.Height) continue;
        uint8_t* row = surface->Bits() + ptrdiff_t(y) * surface->Pitch();
        for (int x = x0; x < x1; ++x) {
            int srcX = xs[size_t(x - dx)];
            if (srcX < 0 || srcX >= bmp.Width) continue;
            size_t at = size_t(srcY) * size_t(bmp.Width) + size_t(srcX);
            uint32_t v;
            if (bmp.Indexed) {
                v = indexTable[bmp.Indices[at]];
            } else {
                const uint8_t* c = &bmp.Rgb[at * 3];
                v = mapper.Map(c[0], c[1], c[2]);
            }
            if (eightBit) {
                row[x] = uint8_t(v);
            } else {
                uint16_t p = uint16_t(v);
                std::memcpy(row + ptrdiff_t(x) * 2, &p, 2);
            }
        }
    }
    return true;
}
