// A device context on a surface: what the canvas and the bitmap copies draw through. A surface
// lends one (GetDC) and takes it back (ReleaseDC).
#pragma once
#include <string>

#include "platform/Types.h"

class IDirectDrawSurface;

class DeviceContext {
public:
    explicit DeviceContext(IDirectDrawSurface* surface) : surface_(surface) {}
    IDirectDrawSurface* Surface() const { return surface_; }
    void FillRect(const TRect& rect, TColor color);
    void TextOut(int x, int y, const std::string& utf8, const std::string& fontName, int pointSize,
                 TColor color, bool opaqueBackground, TColor background);
    int TextWidth(const std::string& utf8, const std::string& fontName, int pointSize);

private:
    IDirectDrawSurface* surface_;
};
