// A canvas on a display surface: the device context is borrowed on the first drawing call and
// given back by ReleaseHandle, so the surface can take part in blits again.
#include "gfx/DDCanvas.h"

#include "platform/Exceptions.h"

TDDCanvas::TDDCanvas(IDirectDrawSurface* Surface) : FSurface(Surface) {
    if (Surface == nullptr) throw Exception("Cannot create canvas for NIL surface");
}

TDDCanvas::~TDDCanvas() { ReleaseHandle(); }

void TDDCanvas::CreateHandle() {
    if (FDC != nullptr) return;
    // A refused context leaves FDC empty; the drawing call then refuses to draw.
    if (FSurface->GetDC(&FDC) != DD_OK) FDC = nullptr;
    SetHandle(FDC);
}

void TDDCanvas::ReleaseHandle() {
    if (FDC == nullptr) return;
    SetHandle(nullptr);
    FSurface->ReleaseDC(FDC);
    FDC = nullptr;
}
