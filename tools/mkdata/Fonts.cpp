/*
 * Makes sure that pictures are drawn in the intended faces, since fontconfig normally answers a
 * request it cannot meet with a substitute. CheckDrawingFonts asks for every listed face and
 * compares the answer's family, boldness and width with the list. RequireDrawingFont guards the
 * other side: a face requested while drawing must be on that same list, and so among those the
 * check covers.
 */
#include "Fonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace mk {
namespace {

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The font fontconfig gives for a face, asked as cairo asks for it (family, weight, upright).
PatternPtr Match(const FontSource& font) {
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(font.family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The configuration's rules and the defaults must be applied before FcFontMatch, or the match
    // may be wrong.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
}

bool HasFamily(const FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is tried until the index runs out.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

bool IsBold(const FcPattern* match) {
    int weight = 0;
    // A font without a weight counts as not bold, and so does a demibold one.
    return FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_BOLD;
}

int Width(const FcPattern* match) {
    // The call leaves this value alone when the font states no width.
    int width = NormalWidth;
    FcPatternGetInteger(match, FC_WIDTH, 0, &width);
    return width;
}

bool IsTheFace(const FcPattern* match, const FontSource& font) {
    // The null test must come first, because the others read the pattern. The width test rejects,
    // for example, a condensed face of the same family.
    return match != nullptr && HasFamily(match, font.family) && IsBold(match) == font.bold && Width(match) == font.width;
}

std::string Describe(const FcPattern* match) {
    if (match == nullptr) return "no font at all";
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return "a font without a file";
    return reinterpret_cast<const char*>(file);
}

std::string FaceName(const FontSource& font) {
    return std::string("\"") + font.family + "\"" + (font.bold ? " bold" : "");
}

}  // namespace

void CheckDrawingFonts() {
    // Faults are gathered over the whole list, so one run names every font to install.
    std::string missing;
    for (const FontSource& font : DrawingFonts) {
        const PatternPtr match = Match(font);
        if (IsTheFace(match.get(), font)) continue;
        missing += "\n  " + FaceName(font) + " (fontconfig gives " + Describe(match.get()) + "): install " + font.package;
    }
    if (!missing.empty())
        throw std::runtime_error("the pictures need fonts that fontconfig does not give; they would be drawn in "
                                 "another face or as empty boxes:" + missing);
}

void RequireDrawingFont(const char* family, bool bold) {
    for (const FontSource& font : DrawingFonts)
        if (strcasecmp(font.family, family) == 0 && font.bold == bold) return;
    // A logic_error, because the remedy is in the program's list, not in the installed fonts.
    throw std::logic_error(std::string("a picture asks for \"") + family + "\"" + (bold ? " bold" : "") +
                           ", which is not among the generator's drawing fonts (tools/mkdata/Fonts.h)");
}

}  // namespace mk
