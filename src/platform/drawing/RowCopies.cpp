// The rows of a blit: opaque copies, and keyed copies sixteen bytes at a time.
#include "platform/drawing/RowCopies.h"

#include <cstddef>
#include <cstring>

namespace {
// Keyed copies: a pixel inside the key range key..keyHigh is left out. Sixteen bytes at a time
// with a select mask (no branch per pixel). The last group of a row may overlap the one before
// it: it is read before anything is written and gives the overlap the same values.
template <typename Pixel>
void CopyKeyedRows(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height,
                   uint32_t key, uint32_t keyHigh) {
    typedef Pixel Lanes __attribute__((vector_size(16)));
    constexpr int kLanes = int(16 / sizeof(Pixel));
    constexpr int kPixel = int(sizeof(Pixel));
    const Pixel lo = Pixel(key);
    const Pixel span = Pixel(keyHigh - key);
    const Lanes loLanes = lo - Lanes{}, spanLanes = span - Lanes{};
    auto keyed = [&](const uint8_t* d, const uint8_t* s) {
        Lanes sv, dv;
        std::memcpy(&sv, s, 16);
        std::memcpy(&dv, d, 16);
        Lanes opaque = Lanes((sv - loLanes) > spanLanes);
        return Lanes((sv & opaque) | (dv & ~opaque));
    };
    for (int row = 0; row < height; ++row) {
        uint8_t* d = dst + ptrdiff_t(row) * dstPitch;
        const uint8_t* s = src + ptrdiff_t(row) * srcPitch;
        if (width < kLanes) {
            for (int i = 0; i < width; ++i) {
                Pixel v;
                std::memcpy(&v, s + i * kPixel, sizeof v);
                if (Pixel(v - lo) > span) std::memcpy(d + i * kPixel, &v, sizeof v);
            }
            continue;
        }
        const int last = (width - kLanes) * kPixel;
        const Lanes tail = keyed(d + last, s + last);
        for (int i = 0; i + kLanes <= width; i += kLanes) {
            Lanes v = keyed(d + i * kPixel, s + i * kPixel);
            std::memcpy(d + i * kPixel, &v, 16);
        }
        std::memcpy(d + last, &tail, 16);
    }
}

}  // namespace

void CopyOpaqueRows(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int rowBytes, int height) {
    if (rowBytes == dstPitch && rowBytes == srcPitch) {
        std::memmove(dst, src, size_t(rowBytes) * size_t(height));
        return;
    }
    for (int row = 0; row < height; ++row)
        std::memmove(dst + ptrdiff_t(row) * dstPitch, src + ptrdiff_t(row) * srcPitch, size_t(rowBytes));
}

void CopyKeyedRows8(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height, uint32_t key,
                    uint32_t keyHigh) {
    CopyKeyedRows<uint8_t>(dst, dstPitch, src, srcPitch, width, height, key, keyHigh);
}

void CopyKeyedRows16(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int height, uint32_t key,
                     uint32_t keyHigh) {
    CopyKeyedRows<uint16_t>(dst, dstPitch, src, srcPitch, width, height, key, keyHigh);
}
