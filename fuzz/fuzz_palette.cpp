// Palettes read byte by byte from a bitmap file's headers and colour table.
#include "FuzzGame.h"
#include "gfx/DDUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("palette.bmp", data, size);
    IDirectDrawPalette* palette = DDMakePalette(form->DirectDraw, "palette.bmp");
    form->PrimarySurface->SetPalette(palette);
    form->PrimarySurface->SetPalette(form->MenuPalette);
    palette->Release();
    return 0;
}
