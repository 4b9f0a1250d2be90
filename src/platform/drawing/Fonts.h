// Fonts by family name and size, for the canvas and the widgets.
#pragma once
#include <string>

typedef struct _TTF_Font TTF_Font;   // SDL_ttf's, for the files that draw text

// The font of that family at `pointSize` points (96 dpi), opened once; nullptr when none.
TTF_Font* FontFor(const std::string& family, int pointSize);
// The font file fontconfig finds for a family name (empty when none).
std::string ResolveFontFile(const std::string& family);
// Closes every cached font (before TTF_Quit).
void CloseFonts();
// SDL_ttf for the run: started by the platform's start-up, stopped (every font closed) at its end.
void StartFonts();
void StopFonts();
