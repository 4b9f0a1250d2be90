// TDDCanvas: a canvas that draws on a display surface, borrowing the surface's device context
// only when a drawing operation needs it. Give it back with ReleaseHandle before the surface
// takes part in a blit.
#pragma once
#include "platform/Canvas.h"
#include "platform/Display.h"

class TDDCanvas : public TCanvas {
public:
    explicit TDDCanvas(IDirectDrawSurface* Surface);   // raises for a missing surface
    ~TDDCanvas() override;

    void CreateHandle() override;
    void ReleaseHandle();
    IDirectDrawSurface* Surface() const { return FSurface; }
    HDC BorrowedDC() const { return FDC; }

private:
    IDirectDrawSurface* FSurface;
    HDC FDC = nullptr;
};
