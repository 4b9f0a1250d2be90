// Fonts by family name: fontconfig finds the file ("Arial" gives its metric twin), SDL_ttf opens
// it once per size for the rest of the run.
#include "platform/drawing/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {
constexpr int kScreenDpi = 96;
constexpr int kMaxPointSize = 512;

// Open for the life of the process (never destroyed, so still reachable at exit).
using FontKey = std::pair<std::string, int>;   // family, points
std::map<std::string, std::string>& fontFiles = *new std::map<std::string, std::string>();
std::map<FontKey, TTF_Font*>& openFonts = *new std::map<FontKey, TTF_Font*>();

// The file fontconfig picks for a family name ("Arial" gives its metric twin).
std::string FontFileFor(const std::string& family) {
    auto it = fontFiles.find(family);
    if (it != fontFiles.end()) return it->second;
    std::string file;
    if (FcInit()) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* path = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    fontFiles.emplace(family, file);
    return file;
}

}  // namespace

TTF_Font* FontFor(const std::string& family, int pointSize) {
    pointSize = std::clamp(pointSize, 1, kMaxPointSize);
    auto key = std::make_pair(family, pointSize);
    auto it = openFonts.find(key);
    if (it != openFonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    std::string file = FontFileFor(family);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFontDPI(file.c_str(), pointSize, kScreenDpi, kScreenDpi);
    if (font) openFonts.emplace(key, font);
    return font;
}

// The font file a family name resolves to (empty when fontconfig finds none).
std::string ResolveFontFile(const std::string& family) { return FontFileFor(family); }

void CloseFonts() {
    for (auto& [key, font] : openFonts)
        if (TTF_WasInit()) TTF_CloseFont(font);
    openFonts.clear();
}

void StartFonts() {
    if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "SDL_ttf: %s\n", TTF_GetError());
}

void StopFonts() {
    CloseFonts();
    if (TTF_WasInit()) TTF_Quit();
}
