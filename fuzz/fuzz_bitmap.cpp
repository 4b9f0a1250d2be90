// Bitmap files: decoded into a new surface and stretched into an existing one.
#include "FuzzGame.h"
#include "gfx/DDUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("picture.bmp", data, size);
    AsTheLoopWould([&] {
        IDirectDrawSurface* surface = DDMakeSurface(form->DirectDraw, "picture.bmp", 0, 0);
        surface->Release();
    });
    AsTheLoopWould([&] { DDRefillSurface(form->LevelSurface, "picture.bmp"); });
    ForgetMessages();
    return 0;
}
