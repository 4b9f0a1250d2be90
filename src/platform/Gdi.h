// Bitmaps and device contexts: decoding BMP files and stretch-copying them onto surfaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Display.h"
#include "Types.h"
#include "drawing/DeviceContext.h"

// A decoded picture held as 24-bit RGB; an 8-bit picture also keeps its indices and colour table,
// so that a copy onto a surface with the same palette keeps the indices.
class Bitmap {
public:
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;   // Width * Height * 3, rows top to bottom
    bool Indexed = false;
    std::vector<uint8_t> Indices;           // Width * Height when Indexed
    std::vector<PALETTEENTRY> Colors;       // the colour table when Indexed (up to 256)
};
using HBITMAP = Bitmap*;

// Loads a BMP file (any depth SDL decodes), stretched to `width` x `height` when both are not 0.
// Returns nullptr when the file is missing or cannot be decoded.
HBITMAP LoadBitmapFile(const std::string& name, int width, int height);
void DeleteObject(HBITMAP bitmap);
void GetBitmapSize(HBITMAP bitmap, int* width, int* height);

// Copies the source rectangle of the bitmap onto the destination rectangle of the surface behind
// the device context, stretching as needed. In 8-bit mode every pixel takes the nearest colour of
// the primary surface's palette at this moment. Returns false when nothing could be copied.
bool StretchBlt(HDC dc, int dx, int dy, int dw, int dh, HBITMAP bitmap, int sx, int sy, int sw, int sh);
