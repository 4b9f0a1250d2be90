// The game's 8-bit character set is Windows-1251 (Cyrillic): typed characters arrive in it and
// names are stored in it; text on screen is UTF-8.
#pragma once
#include <string>

std::string Cp1251ToUtf8(const std::string& text);
// Characters with no Windows-1251 form become '?'.
std::string Utf8ToCp1251(const std::string& text);
