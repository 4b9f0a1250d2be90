// The display object's front buffer in the window (the screen back end's half of a flip).
#pragma once

class IDirectDraw;

// Shows the primary surface's front buffer (the rows that changed are uploaded again).
void PresentFrontBuffer(IDirectDraw& dd);
// The desktop is shown for a message box; the next present takes full screen back.
void ShowDesktopForBox(IDirectDraw& dd);
// The texture lost its pixels with every surface (a device reset).
void ForgetFrontBuffer(IDirectDraw& dd);
// The display object goes.
void ReleaseFrontBuffer(IDirectDraw& dd);
