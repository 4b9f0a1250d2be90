/*
 * Builds a shared palette of up to 256 colours from weighted pictures, then turns pictures into
 * index bytes against it. Colours pass through a weighted count, a libimagequant histogram and a
 * brightness sort before they join the fixed entries. Remapping first tabulates the nearest entry
 * for coarse colour cells, so each pixel costs one lookup, and can spread the rounding error to
 * its neighbours. Both halves hold index 0 apart, and fully transparent pixels take no part in
 * either.
 */
#include "Palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace mk {

const std::vector<Rgb> kDarkGuards = {{14, 14, 18}, {26, 24, 32}, {12, 20, 36}};

// `fixed` may hold at most 255 colours, since they are written straight after entry 0. With no
// visible pixels in the sources, the result is just black and `fixed`.
Palette BuildPalette(const std::vector<PaletteSource>& sources, const std::vector<Rgb>& fixed) {
    std::unordered_map<uint32_t, double> counts;
    for (const PaletteSource& s : sources)
        for (const Rgba& p : s.picture->px)
            if (p.a != 0) counts[(uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b] += s.weight;
    // The hash map has no defined order; sorting by colour feeds the quantizer the same sequence
    // on every run.
    std::vector<std::pair<uint32_t, double>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end());

    std::vector<liq_histogram_entry> entries;
    entries.reserve(sorted.size());
    for (auto& [rgb, n] : sorted) {
        liq_histogram_entry e;
        e.color = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        // Small weights must not lose a colour: 3 pixels at weight 0.1 sum to 0.3, which rounds to
        // 0 and is raised to 1.
        e.count = std::max(1u, unsigned(std::lround(n)));
        entries.push_back(e);
    }
    Palette pal;
    for (const Rgb& f : fixed) pal.c[pal.count++] = f;

    liq_attr* attr = liq_attr_create();
    // Three fixed colours make count 4, leaving 252 for the quantizer.
    liq_set_max_colors(attr, 256 - pal.count);
    liq_set_speed(attr, 3);
    liq_histogram* hist = liq_histogram_create(attr);
    if (!entries.empty() &&
        liq_histogram_add_colors(hist, attr, entries.data(), int(entries.size()), 0) != LIQ_OK)
        throw std::runtime_error("libimagequant refused the histogram");
    liq_result* res = nullptr;
    if (!entries.empty()) {
        if (liq_histogram_quantize(hist, attr, &res) != LIQ_OK)
            throw std::runtime_error("libimagequant could not make a palette");
        // This palette belongs to `res`, so its colours are copied out before the result is
        // destroyed.
        const liq_palette* lp = liq_get_palette(res);
        std::vector<Rgb> chosen;
        for (unsigned i = 0; i < lp->count; ++i) chosen.push_back({lp->entries[i].r, lp->entries[i].g, lp->entries[i].b});
        // Dark first, so that palettes read in order of brightness; black stays only at 0.
        std::sort(chosen.begin(), chosen.end(), [](Rgb a, Rgb b) {
            return std::tuple(a.r + a.g + a.b, a.r, a.g, a.b) < std::tuple(b.r + b.g + b.b, b.r, b.g, b.b);
        });
        for (Rgb c : chosen) {
            if (pal.count == 256) break;
            // A second black would look just like the key colour, so it becomes a near black.
            if (c == Rgb{0, 0, 0}) c = {2, 2, 2};
            // Drops repeats of fixed colours and of the substituted near black, so count may end
            // below 256.
            if (std::find(pal.c.begin() + 1, pal.c.begin() + pal.count, c) != pal.c.begin() + pal.count) continue;
            pal.c[pal.count++] = c;
        }
        liq_result_destroy(res);
    }
    liq_histogram_destroy(hist);
    liq_attr_destroy(attr);
    return pal;
}

namespace {

// Nearest palette entry for each 6-bit-per-channel colour cell, skipping index 0.
class NearestTable {
public:
    explicit NearestTable(const Palette& pal) : pal_(pal), table_(1 << 18) {
        // hardware_concurrency may return 0, hence the lower bound of one worker.
        unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < n; ++t)
            workers.emplace_back([this, t, n] {
                // Worker t fills cells t, t + n, t + 2n and so on, so no two write the same byte
                // and no lock is needed. Each cell is searched at its centre: channel values 100
                // to 103 share cell 25, searched as 102.
                for (size_t k = t; k < table_.size(); k += n)
                    table_[k] = Search(int((k >> 12) & 63) * 4 + 2, int((k >> 6) & 63) * 4 + 2, int(k & 63) * 4 + 2);
            });
        for (auto& w : workers) w.join();
    }
    uint8_t Find(int r, int g, int b) const {
        return table_[(size_t(r >> 2) << 12) | (size_t(g >> 2) << 6) | size_t(b >> 2)];
    }

private:
    // Squared distance weighted towards green: a difference of 10 costs 400 in green, 300 in red,
    // 200 in blue. On a tie the lower index wins.
    uint8_t Search(int r, int g, int b) const {
        int best = 1;
        long bestD = -1;
        for (int i = 1; i < pal_.count; ++i) {
            long dr = r - pal_.c[i].r, dg = g - pal_.c[i].g, db = b - pal_.c[i].b;
            long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestD < 0 || d < bestD) { bestD = d; best = i; }
        }
        return uint8_t(best);
    }
    const Palette& pal_;
    std::vector<uint8_t> table_;
};

}  // namespace

std::vector<uint8_t> Remap(const Picture& p, const Palette& pal, double dither) {
    NearestTable nearest(pal);
    std::vector<uint8_t> out(size_t(p.w) * p.h, 0);
    // Error rows for Floyd-Steinberg, serpentine; error never crosses into transparent pixels.
    std::vector<float> cur(size_t(p.w + 2) * 3, 0), next(size_t(p.w + 2) * 3, 0);
    for (int y = 0; y < p.h; ++y) {
        // After the swap `next` still holds the errors of a finished row, so it is cleared before
        // use.
        std::fill(next.begin(), next.end(), 0.f);
        bool ltr = (y % 2) == 0;
        for (int i = 0; i < p.w; ++i) {
            int x = ltr ? i : p.w - 1 - i;
            const Rgba& s = p.at(x, y);
            if (s.a == 0) continue;
            float want[3] = {s.r + cur[(x + 1) * 3], s.g + cur[(x + 1) * 3 + 1], s.b + cur[(x + 1) * 3 + 2]};
            int c[3];
            // The error below is measured from this clamped value, so any excess beyond 0..255 is
            // dropped instead of piling up along the row.
            for (int k = 0; k < 3; ++k) c[k] = std::clamp(int(std::lround(want[k])), 0, 255);
            uint8_t idx = nearest.Find(c[0], c[1], c[2]);
            out[size_t(y) * p.w + x] = idx;
            if (dither <= 0) continue;
            const Rgb& got = pal.c[idx];
            float err[3] = {float((c[0] - got.r) * dither), float((c[1] - got.g) * dither), float((c[2] - got.b) * dither)};
            int dir = ltr ? 1 : -1;
            // Adds a share of the error to a neighbour. The row buffers have a spare column on
            // each side, hence xx + 1.
            auto spread = [&](std::vector<float>& row, int xx, float f) {
                if (xx < 0 || xx >= p.w) return;
                int yy = (&row == &cur) ? y : y + 1;
                if (yy >= p.h || p.at(xx, yy).a == 0) return;
                for (int k = 0; k < 3; ++k) row[(xx + 1) * 3 + k] += err[k] * f;
            };
            // The shares add up to 16/16; `dir` mirrors them on rows that run right to left.
            spread(cur, x + dir, 7 / 16.f);
            spread(next, x - dir, 3 / 16.f);
            spread(next, x, 5 / 16.f);
            spread(next, x + dir, 1 / 16.f);
        }
        std::swap(cur, next);
    }
    return out;
}

// Adds one amount to all channels to keep the hue close, with 3 extra for blue. With floor 24, {4,
// 10, 6} gains 14 and becomes {18, 24, 23}.
void LiftDarkPixels(Picture& p, int floor) {
    for (Rgba& c : p.px) {
        if (c.a == 0) continue;
        int m = std::max({c.r, c.g, c.b});
        if (m >= floor) continue;
        int add = floor - m;
        c.r = uint8_t(c.r + add);
        c.g = uint8_t(c.g + add);
        c.b = uint8_t(std::min(255, c.b + add + 3));
    }
}

}  // namespace mk
