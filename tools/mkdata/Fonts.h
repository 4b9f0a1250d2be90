// The faces the pictures are drawn in, found through fontconfig, and the check that fontconfig
// gives those very faces: any other would draw the words in another face, or as empty boxes where
// it lacks the letters (the Cyrillic of most fonts), and the build would pass unnoticed.
#pragma once

namespace mk {

inline constexpr const char* SansFamily = "DejaVu Sans";
inline constexpr const char* CondensedFamily = "DejaVu Sans Condensed";

// One face the generator draws with: its family, weight and width (fontconfig's, 100 normal),
// and the Debian package that holds it.
struct FontSource {
    const char* family;
    bool bold;
    int width;
    const char* package;
};
inline constexpr int NormalWidth = 100;
inline constexpr int SemiCondensedWidth = 87;
inline constexpr FontSource DrawingFonts[] = {
    {SansFamily, false, NormalWidth, "fonts-dejavu-core"},
    {SansFamily, true, NormalWidth, "fonts-dejavu-core"},
    {CondensedFamily, true, SemiCondensedWidth, "fonts-dejavu-extra"},
};

// Throws std::runtime_error naming every face of DrawingFonts that fontconfig does not give, with
// the font it gives instead and the package to install.
void CheckDrawingFonts();
// Throws std::logic_error when a painter asks for a face that DrawingFonts does not list.
void RequireDrawingFont(const char* family, bool bold);

}  // namespace mk
