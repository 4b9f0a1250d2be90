// Drawing helpers on cairo, and the RGBA pictures every painter hands to the quantizer.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fonts.h"

namespace mk {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A straight (not premultiplied) RGBA picture, rows top to bottom.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Picture() = default;
    Picture(int width, int height) : w(width), h(height), px(size_t(width) * height) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

struct Col {
    double r, g, b, a = 1.0;
};
Col Hex(uint32_t rgb, double alpha = 1.0);
Col Mix(Col a, Col b, double t);
Col Lighter(Col c, double t);   // towards white
Col Darker(Col c, double t);    // towards black

// A cairo image surface and its context, freed together.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int w() const { return w_; }
    int h() const { return h_; }
    // Straight RGBA copy; alpha below `keyAlpha` becomes fully transparent, the rest opaque.
    Picture Take(int keyAlpha = 0) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void SetColor(cairo_t* cr, Col c);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void CapsulePath(cairo_t* cr, double x, double y, double w, double h);
// A vertical gradient between two colours over (y0..y1).
cairo_pattern_t* VGradient(double y0, double y1, Col top, Col bottom);
void FillVGradient(cairo_t* cr, double y0, double y1, std::vector<std::pair<double, Col>> stops);

// Text through fontconfig, in one of the faces of Fonts.h (they carry Cyrillic).
struct Font {
    std::string family = SansFamily;
    double size = 20;
    bool bold = true;
};
void UseFont(cairo_t* cr, const Font& f);
double TextWidth(cairo_t* cr, const Font& f, const std::string& utf8);
// Draws text centred on (cx, cy) (cy the middle of the capital letters) with an outline.
void OutlinedText(cairo_t* cr, const Font& f, const std::string& utf8, double cx, double cy, Col fill,
                  Col fillBottom, Col outline, double outlineWidth);
// Largest size at which the text fits into `maxWidth`, at most `maxSize`.
double FitSize(cairo_t* cr, Font f, const std::string& utf8, double maxWidth, double maxSize);

// A shaded sphere (ball) inside the box, lit from the upper left.
void Sphere(cairo_t* cr, double cx, double cy, double r, Col base, Col rim);
// A star with `points` tips.
void StarPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rot);

// Deterministic random numbers (a fixed 64-bit LCG; identical everywhere).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next() {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(s_ >> 33);
    }
    double Unit() { return Next() / 2147483648.0; }                       // 0..1
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Int(int lo, int hi) { return hi <= lo ? lo : lo + int(Next() % uint32_t(hi - lo + 1)); }  // inclusive

private:
    uint64_t s_;
};

}  // namespace mk
