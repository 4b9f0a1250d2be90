// Bitmap files into display surfaces and palettes.
#pragma once
#include <string>

#include "platform/Display.h"
#include "platform/Gdi.h"

void DDCopyBitmap(IDirectDrawSurface* Surface, HBITMAP Bitmap, int X, int Y, int DX, int DY);
IDirectDrawSurface* DDMakeSurface(IDirectDraw* DirectDraw, const std::string& Name, int DX, int DY);
void DDRefillSurface(IDirectDrawSurface* Surface, const std::string& Name);
IDirectDrawPalette* DDMakePalette(IDirectDraw* DirectDraw, const std::string& Name);

// The 256 entries DDMakePalette makes of a BMP file: the file's colour table over the default
// ramp, red and blue of the colours its header counts swapped into place. Raises EFOpenError
// when the file cannot be opened.
void ReadBitmapPalette(const std::string& Name, PALETTEENTRY* table);

// The 3-3-2 ramp every palette starts from.
void FillDefaultPalette(PALETTEENTRY* table);
