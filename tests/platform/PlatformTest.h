// Shared set-up of the platform tests: headless platform, manual clock, a fresh application and
// a temporary current directory per test, and writers of small picture files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/Types.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A display in exclusive 640 x 480 mode at `bpp` with its flipping chain.
    void OpenDisplay(int bpp, TForm* form = nullptr);
    IDirectDrawSurface* MakeSurface(int width, int height);
    IDirectDrawPalette* MakePalette(const std::vector<PALETTEENTRY>& entries);

    TApplication* app = nullptr;
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    std::string folder;

private:
    std::string previousFolder_;
};

// A BMP file of 4, 8 or 24 bits per pixel, bottom-up as BMP files are. For 4 and 8 bits
// `pixel` gives palette indices; for 24 bits it gives 0x00RRGGBB.
void WriteBmp(const std::string& name, int width, int height, int bits, const std::vector<PALETTEENTRY>& palette,
              const std::function<uint32_t(int x, int y)>& pixel);
std::vector<PALETTEENTRY> GreyPalette();     // entry i = (i, i, i)
