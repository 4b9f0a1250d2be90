// The desktop icon: three rows of bricks, a ball and a paddle on a rounded dark tile.
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Art.h"
#include "Painters.h"

namespace mk {

namespace {

// Everything is laid out on a 256-unit square and scaled to the asked size, so at 48 pixels the
// 44-unit bricks come out 8.25 pixels wide.
void PaintIcon(cairo_t* cr, double size) {
    cairo_scale(cr, size / 256.0, size / 256.0);
    RoundRectPath(cr, 8, 8, 240, 240, 40);
    FillVGradient(cr, 8, 248, {{0.0, Hex(0x1d2b5a)}, {1.0, Hex(0x0a0f24)}});
    // Drops any tile outline still current, which the next fill would otherwise paint again along
    // with the first brick.
    cairo_new_path(cr);
    const Col rows[] = {Hex(0xe8543a), Hex(0xf2b33d), Hex(0x3fb6e8)};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // Columns start at 30, 80, 130 and 180, leaving 6 units between bricks; the last ends
            // at 224.
            double x = 30 + c * 50, y = 40 + r * 30;
            RoundRectPath(cr, x, y, 44, 22, 5);
            cairo_pattern_t* g = VGradient(y, y + 22, Lighter(rows[r], 0.35), Darker(rows[r], 0.25));
            cairo_set_source(cr, g);
            cairo_fill(cr);
            // The context holds its own reference to the pattern, so this releases only the one
            // made here.
            cairo_pattern_destroy(g);
        }
    Sphere(cr, 150, 160, 16, Hex(0xdfe6f0), Hex(0x8090a8));
    CapsulePath(cr, 70, 200, 116, 24);
    cairo_pattern_t* paddle = VGradient(200, 224, Hex(0xf3f5f8), Hex(0x7d8796));
    cairo_set_source(cr, paddle);
    cairo_fill(cr);
    cairo_pattern_destroy(paddle);
}

}  // namespace

void WriteIcons(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int size : {48, 64, 128, 256}) {
        // A new ARGB32 surface starts fully transparent, so the area outside the tile's rounded
        // corners stays clear.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(s);
        PaintIcon(cr, size);
        cairo_destroy(cr);
        std::string path = (folder / ("brickfall-" + std::to_string(size) + ".png")).string();
        if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + path);
        cairo_surface_destroy(s);
    }
}

}  // namespace mk
