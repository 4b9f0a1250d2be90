// TCanvas: font, brush, TextOut and FillRect on a device context. A canvas without a handle asks
// for one (CreateHandle) when a drawing operation needs it; setting the font or brush needs none.
// Fonts are found by fontconfig ("Arial" is its metric twin); sizes are points at 96 dpi; text
// is not antialiased, so colour-keyed edges stay clean.
#pragma once
#include <string>

#include "Gdi.h"
#include "drawing/Fonts.h"
#include "Types.h"

enum class TBrushStyle { bsSolid, bsClear };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    TColor Color = clBlack;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

class TCanvas {
public:
    TCanvas() = default;
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TBrush Brush;

    HDC Handle() const { return handle_; }
    void SetHandle(HDC dc) { handle_ = dc; }

    void TextOut(int x, int y, const std::string& utf8);
    void FillRect(const TRect& rect);
    int TextWidth(const std::string& utf8);

    // Called when drawing needs a handle and there is none.
    virtual void CreateHandle() {}

private:
    HDC RequireHandle();   // raises EInvalidOperation "Canvas does not allow drawing"
    HDC handle_ = nullptr;
};
