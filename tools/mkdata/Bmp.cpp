/*
 * Builds a complete BMP in memory and moves whole files between memory and disk. EncodeBmp8 writes
 * the headers, colour table and rows in file order, with numbers low byte first. Failures are
 * reported by exceptions.
 */
#include "Bmp.h"

#include <fstream>
#include <stdexcept>

namespace mk {

namespace {
// Only the low 16 bits are kept: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
}  // namespace

std::vector<uint8_t> EncodeBmp8(int w, int h, const std::vector<uint8_t>& indices, const Palette& pal) {
    if (w <= 0 || h <= 0 || indices.size() != size_t(w) * h) throw std::invalid_argument("bad picture size");
    // BMP rows are padded to a multiple of four bytes: a width of 641 takes 644, while 640 stays.
    const uint32_t stride = (uint32_t(w) + 3) & ~3u;
    const uint32_t offset = 14 + 40 + 1024;
    const uint32_t imageSize = stride * uint32_t(h);
    std::vector<uint8_t> v;
    v.reserve(offset + imageSize);
    v.push_back('B');
    v.push_back('M');
    Put32(v, offset + imageSize);
    Put32(v, 0);
    Put32(v, offset);
    Put32(v, 40);             // info header size
    Put32(v, uint32_t(w));
    Put32(v, uint32_t(h));    // positive: rows bottom-up
    Put16(v, 1);              // planes
    Put16(v, 8);              // bits per pixel
    Put32(v, 0);              // no compression
    Put32(v, imageSize);
    Put32(v, 2835);           // 72 dpi
    Put32(v, 2835);
    Put32(v, 256);            // colours used
    Put32(v, 0);
    // Table entries are stored blue first, with a reserved zero byte last.
    for (int i = 0; i < 256; ++i) {
        v.push_back(pal.c[i].b);
        v.push_back(pal.c[i].g);
        v.push_back(pal.c[i].r);
        v.push_back(0);
    }
    // The last picture row is written first, matching the positive height in the header.
    for (int y = h - 1; y >= 0; --y) {
        v.insert(v.end(), indices.begin() + size_t(y) * w, indices.begin() + size_t(y + 1) * w);
        for (uint32_t k = uint32_t(w); k < stride; ++k) v.push_back(0);
    }
    return v;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also leaves the stream in a failed state, so it is caught here too.
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    // An empty file gives an empty vector, not an error.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace mk
