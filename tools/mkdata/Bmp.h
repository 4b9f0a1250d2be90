// Uncompressed 8-bit BMP files with a full 256-entry colour table, as the game's loaders expect.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Palette.h"

namespace mk {

// Bytes of a bottom-up 8-bit BMP: 14-byte file header, 40-byte info header, 1024-byte table.
std::vector<uint8_t> EncodeBmp8(int w, int h, const std::vector<uint8_t>& indices, const Palette& pal);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace mk
