// The canvas the game draws text and rectangles with, through a device context.
#include "platform/Canvas.h"

#include "platform/Exceptions.h"
#include "platform/drawing/DeviceContext.h"

// Drawing needs a device context: ask for one once, then refuse as the form library does.
HDC TCanvas::RequireHandle() {
    if (!handle_) CreateHandle();
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
    return handle_;
}

void TCanvas::TextOut(int x, int y, const std::string& utf8) {
    HDC dc = RequireHandle();
    dc->TextOut(x, y, utf8, Font.Name, Font.Size, Font.Color, Brush.Style == TBrushStyle::bsSolid, Brush.Color);
}

void TCanvas::FillRect(const TRect& rect) { RequireHandle()->FillRect(rect, Brush.Color); }

int TCanvas::TextWidth(const std::string& utf8) { return RequireHandle()->TextWidth(utf8, Font.Name, Font.Size); }
