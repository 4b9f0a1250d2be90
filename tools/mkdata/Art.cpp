/*
 * Supplies colours, a canvas over a cairo surface, and helpers for paths, gradients and text. A
 * painter draws through the canvas's context, and Take then turns the surface into a straight RGBA
 * picture. The path helpers only lay down a path and leave the painting to the caller, while
 * Sphere and OutlinedText paint by themselves and restore the context's settings. Text goes
 * through UseFont, which throws for a face outside the generator's list.
 */
#include "Art.h"

#include <algorithm>
#include <cmath>

namespace mk {

// Takes 0xRRGGBB: 0xFF8000 gives red 1, green 128/255 and blue 0.
Col Hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}
Col Mix(Col a, Col b, double t) {
    // t is not clamped: 0 gives a, 1 gives b, and values outside that range run past them.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Col Lighter(Col c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Col Darker(Col c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Picture Canvas::Take(int keyAlpha) const {
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface_);
    Picture p(w_, h_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w_; ++x) {
            // An ARGB32 pixel is a native-endian word with alpha in the top byte and colours
            // already multiplied by alpha.
            uint32_t v = row[x];
            int a = int(v >> 24);
            Rgba& o = p.at(x, y);
            // Besides clearing faint pixels, this keeps a zero alpha from reaching the division
            // below.
            if (a == 0 || a < keyAlpha) { o = {0, 0, 0, 0}; continue; }
            if (keyAlpha > 0) {
                // Keyed sprites have no partial transparency: soft edges darken instead.
                auto over = [a](uint32_t c, int edge) { return uint8_t(std::min(255, int(c) + (255 - a) * edge / 255)); };
                // The premultiplied colour is laid over a dark blue tint. With alpha 128, a red of
                // 100 becomes 100 + 127 * 10 / 255 = 104; an opaque pixel is unchanged.
                o.r = over((v >> 16) & 255, 10);
                o.g = over((v >> 8) & 255, 10);
                o.b = over(v & 255, 18);
                o.a = 255;
                continue;
            }
            // Undoes the multiplication by alpha, rounding to nearest: 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128.
            auto un = [a](uint32_t c) { return uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
            o.r = un((v >> 16) & 255);
            o.g = un((v >> 8) & 255);
            o.b = un(v & 255);
            o.a = uint8_t(a);
        }
    }
    return p;
}

void SetColor(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the limit, or the corner arcs would overlap.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc. The
    // arcs are joined by straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void CapsulePath(cairo_t* cr, double x, double y, double w, double h) {
    RoundRectPath(cr, x, y, w, h, std::min(w, h) / 2);
}

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* VGradient(double y0, double y1, Col top, Col bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    return p;
}

void FillVGradient(cairo_t* cr, double y0, double y1, std::vector<std::pair<double, Col>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (auto& [t, c] : stops) cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, p);
    // The path is kept so that the caller can still stroke it. The context holds its own reference
    // to the pattern, so destroying ours is fine.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void UseFont(cairo_t* cr, const Font& f) {
    // Cairo would silently draw in a substitute face, so the request is checked first.
    RequireDrawingFont(f.family.c_str(), f.bold);
    cairo_select_font_face(cr, f.family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, f.size);
}

double TextWidth(cairo_t* cr, const Font& f, const std::string& utf8) {
    UseFont(cr, f);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // This is the width of the ink, not the advance, and the font stays selected on the context.
    return e.width;
}

double FitSize(cairo_t* cr, Font f, const std::string& utf8, double maxWidth, double maxSize) {
    f.size = maxSize;
    double w = TextWidth(cr, f, utf8);
    // Width is taken to grow in proportion to size: text 300 wide at size 40 fits into 150 at size
    // 20.
    return w <= maxWidth ? maxSize : maxSize * maxWidth / w;
}

void OutlinedText(cairo_t* cr, const Font& f, const std::string& utf8, double cx, double cy, Col fill,
                  Col fillBottom, Col outline, double outlineWidth) {
    cairo_save(cr);
    UseFont(cr, f);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Capitals are taken as 0.72 of the font size: at size 50 they are 36 high, and the baseline
    // lies 18 below cy.
    double capH = f.size * 0.72;
    double x = cx - e.width / 2 - e.x_bearing;
    double y = cy + capH / 2;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    if (outlineWidth > 0) {
        SetColor(cr, outline);
        // A stroke is centred on the path, so half of it falls inside the letters, where the fill
        // is painted over it.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* g = VGradient(y - capH, y, fill, fillBottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void Sphere(cairo_t* cr, double cx, double cy, double r, Col base, Col rim) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The highlight starts up and left of the centre: for r = 10 at (50, 50), around (46.5, 46)
    // with radius 0.5.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
    Col hi = Lighter(base, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.35, base.r, base.g, base.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, rim.r, rim.g, rim.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rot) {
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2) ? rInner : rOuter;
        double a = rot + M_PI * i / points;
        // Angles run clockwise from straight up, so a rot of 0 puts a tip at the top; five points
        // give a vertex every 36 degrees.
        double x = cx + r * std::sin(a), y = cy - r * std::cos(a);
        if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace mk
