// The thirteen level pictures: each its own scene, kept dark and soft so bricks and balls read
// clearly on top of them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Painters.h"

namespace mk {

namespace {

// The scenes' literal coordinates assume this size, so changing it alone would misplace their
// shapes.
constexpr int W = 640, H = 480;

// Stops run from 0 at the top edge to 1 at the bottom. The path is cleared at the end so the
// rectangle can't join the next shape.
void Sky(cairo_t* cr, std::vector<std::pair<double, Col>> stops) {
    cairo_rectangle(cr, 0, 0, W, H);
    FillVGradient(cr, 0, H, std::move(stops));
    cairo_new_path(cr);
}

// Each star takes four draws from `rng`. Changing that number shifts every later random value in
// the scene, and so moves what is drawn after the stars.
void Stars(cairo_t* cr, Rng& rng, int n, double maxY, double bright = 1) {
    for (int i = 0; i < n; ++i) {
        double x = rng.Range(0, W), y = rng.Range(0, maxY), r = rng.Range(0.4, 1.3);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        double a = rng.Range(0.3, 1.0) * bright;
        SetColor(cr, {0.85, 0.9, 1, a});
        cairo_fill(cr);
    }
}

// A ridge line by midpoint displacement, filled down to the bottom.
void Ridge(cairo_t* cr, Rng& rng, double baseY, double rough, Col top, Col bottom, int levels = 7) {
    // Seven levels give 128 segments of 5 pixels across the width; five levels give 32 of 20
    // pixels, a smoother outline.
    int n = 1 << levels;
    std::vector<double> h(n + 1, baseY);
    h[0] = baseY + rng.Range(-rough, rough);
    h[n] = baseY + rng.Range(-rough, rough);
    // Each pass sets the points halfway between those already known, with half the random swing of
    // the pass before. For n = 128 it sets point 64 with swing `rough`, then 32 and 96 with rough
    // / 2. The first midpoint can therefore lie up to twice `rough` from baseY.
    for (int step = n; step > 1; step /= 2) {
        double amp = rough * step / n;
        for (int i = step / 2; i < n; i += step) h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 + rng.Range(-amp, amp);
    }
    cairo_move_to(cr, 0, H);
    for (int i = 0; i <= n; ++i) cairo_line_to(cr, W * double(i) / n, h[i]);
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    FillVGradient(cr, baseY - rough, H, {{0, top}, {1, bottom}});
    cairo_new_path(cr);
}

// Both stops share one colour and only the alpha falls, so the hue holds out to the rim. Alpha is
// 0 at radius r, so the corners of the square add nothing.
void Glow(cairo_t* cr, double cx, double cy, double r, Col c) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be released here.
    cairo_pattern_destroy(g);
}

// cairo_arc joins itself to a current point with a line, so callers must leave no open path
// behind.
void Disc(cairo_t* cr, double cx, double cy, double r, Col c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, c);
    cairo_fill(cr);
}

// 1: a city at night
void City(cairo_t* cr) {
    Rng rng(101);
    Sky(cr, {{0, Hex(0x0a1030)}, {0.6, Hex(0x302058)}, {1, Hex(0x603050)}});
    Stars(cr, rng, 120, 260);
    Disc(cr, 470, 110, 38, Hex(0xf0e8c8));
    Glow(cr, 470, 110, 110, Hex(0xf0e0c0, 0.25));
    // The far row comes first: paler, 96 to 264 pixels tall, with cool windows. The near row is
    // darker, 64 to 176 tall, with warm windows, and covers its foot.
    for (int layer = 0; layer < 2; ++layer) {
        double x = -10;
        Col c = layer ? Hex(0x0c0c1c) : Hex(0x1c1a38);
        while (x < W) {
            double bw = rng.Range(30, 70), bh = rng.Range(80, 220) * (layer ? 0.8 : 1.2);
            cairo_rectangle(cr, x, H - bh, bw, bh);
            SetColor(cr, c);
            cairo_fill(cr);
            // Windows sit on a grid of 9 by 10 pixels inside the walls, and about 35 in 100 are
            // lit.
            for (double wy = H - bh + 8; wy < H - 6; wy += 10)
                for (double wx = x + 5; wx < x + bw - 6; wx += 9)
                    if (rng.Unit() < 0.35) {
                        cairo_rectangle(cr, wx, wy, 4, 5);
                        SetColor(cr, layer ? Hex(0xf0c060, 0.8) : Hex(0x8090c0, 0.5));
                        cairo_fill(cr);
                    }
            x += bw + rng.Range(0, 8);
        }
    }
}

// 2: deep space with a nebula
void Nebula(cairo_t* cr) {
    Rng rng(202);
    Sky(cr, {{0, Hex(0x020410)}, {1, Hex(0x0a0820)}});
    // Each glow is faint; the cloud gains its body where many overlap. The stars come afterwards
    // so that the clouds don't veil them.
    for (int i = 0; i < 40; ++i)
        Glow(cr, rng.Range(100, 560), rng.Range(60, 420), rng.Range(60, 160),
             rng.Unit() < 0.5 ? Hex(0x8020a0, 0.18) : Hex(0x2060c0, 0.16));
    for (int i = 0; i < 12; ++i) Glow(cr, rng.Range(150, 500), rng.Range(120, 360), rng.Range(20, 60), Hex(0xff80c0, 0.12));
    Stars(cr, rng, 380, H);
    Glow(cr, 120, 390, 40, Hex(0xffffff, 0.5));
}

// 3: sunset over the sea
void Sunset(cairo_t* cr) {
    Rng rng(303);
    // Two stops at 0.62 make a hard edge, the horizon, at 0.62 * 480 = 297.6. Their order matters:
    // the sky's colour first, then the sea's.
    Sky(cr, {{0, Hex(0x1a1848)}, {0.45, Hex(0xb04848)}, {0.62, Hex(0xf0a050)}, {0.62, Hex(0x302850)}, {1, Hex(0x101830)}});
    Glow(cr, 320, 290, 160, Hex(0xffd080, 0.45));
    cairo_save(cr);
    // Clips the sun at the horizon, as its disc would otherwise reach down to y = 350. The restore
    // lifts the clip before the reflection is drawn on the water.
    cairo_rectangle(cr, 0, 0, W, 297.6);
    cairo_clip(cr);
    Disc(cr, 320, 290, 60, Hex(0xffe0a0));
    cairo_restore(cr);
    // Streaks of reflected light narrow and fade on the way down: at i = 35, y is 393, the width
    // factor about 0.61 and the alpha 0.25.
    for (int i = 0; i < 70; ++i) {
        double y = 302 + i * 2.6, w = rng.Range(20, 140) * (1 - i / 90.0);
        cairo_rectangle(cr, 320 - w / 2 + rng.Range(-40, 40), y, w, 1.2);
        SetColor(cr, Hex(0xffc070, 0.5 * (1 - i / 70.0)));
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {
        double cy = rng.Range(60, 220), cx = rng.Range(0, W);
        // Five ellipses, 84 by 28 pixels and 25 apart, form one cloud. Each is filled separately,
        // so the overlaps grow denser.
        for (int k = 0; k < 5; ++k) {
            cairo_save(cr);
            cairo_translate(cr, cx + k * 25, cy + rng.Range(-4, 4));
            cairo_scale(cr, 3, 1);
            cairo_arc(cr, 0, 0, 14, 0, 2 * M_PI);
            // Restoring before the fill undoes only the transform; cairo keeps the path, already
            // stretched, outside the saved state.
            cairo_restore(cr);
            SetColor(cr, Hex(0x602850, 0.5));
            cairo_fill(cr);
        }
    }
}

// 4: mountains under the stars
void Mountains(cairo_t* cr) {
    Rng rng(404);
    Sky(cr, {{0, Hex(0x081428)}, {1, Hex(0x305078)}});
    Stars(cr, rng, 160, 240);
    // Ridges go from far to near, each lower, flatter and darker. Each is filled to the bottom
    // edge, so in the opposite order the far one would bury the others.
    Ridge(cr, rng, 250, 90, Hex(0x4a5a80), Hex(0x1a2440));
    // snow caps are the light tops of the far ridge
    Ridge(cr, rng, 320, 70, Hex(0x2a3858), Hex(0x101828));
    Ridge(cr, rng, 400, 40, Hex(0x141c30), Hex(0x080c14));
}

// 5: a forest at dusk
void Forest(cairo_t* cr) {
    Rng rng(505);
    Sky(cr, {{0, Hex(0x102030)}, {0.7, Hex(0x406040)}, {1, Hex(0x203020)}});
    Glow(cr, 200, 300, 200, Hex(0xd0f0a0, 0.2));
    // Three rows of 22, 18 and 14 trees, the nearer ones larger and darker. The rectangle after
    // each row is its ground and covers the feet of the row behind.
    for (int layer = 0; layer < 3; ++layer) {
        Col c = Mix(Hex(0x2a4838), Hex(0x08140c), layer / 2.0);
        for (int i = 0; i < 22 - layer * 4; ++i) {
            double x = rng.Range(-20, W + 20), base = 330 + layer * 60 + rng.Range(-10, 10), h = rng.Range(120, 220) + layer * 40;
            cairo_move_to(cr, x, base - h);
            // Down the right side, each of five tiers steps out to `half` and back in to 0.4 of
            // it. In the far row `half` grows from 18 to 50.
            for (int k = 1; k <= 5; ++k) {
                double y = base - h + h * k / 5.0, half = 10 + k * 8.0 + layer * 4;
                cairo_line_to(cr, x + half, y);
                cairo_line_to(cr, x + half * 0.4, y);
            }
            // Up the left side in reverse, inner point before outer, so that the outline mirrors
            // the right side and closes without crossing itself.
            for (int k = 5; k >= 1; --k) {
                double y = base - h + h * k / 5.0, half = 10 + k * 8.0 + layer * 4;
                cairo_line_to(cr, x - half * 0.4, y);
                cairo_line_to(cr, x - half, y);
            }
            cairo_close_path(cr);
            SetColor(cr, c);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, 330 + layer * 60, W, H);
        SetColor(cr, c);
        cairo_fill(cr);
    }
    for (int i = 0; i < 40; ++i) Glow(cr, rng.Range(0, W), rng.Range(200, 460), 4, Hex(0xe0ff80, 0.7));
}

// 6: desert dunes under a hot sky
void Desert(cairo_t* cr) {
    Rng rng(606);
    Sky(cr, {{0, Hex(0x203058)}, {0.5, Hex(0xc07850)}, {1, Hex(0xe0a060)}});
    Glow(cr, 500, 150, 120, Hex(0xfff0c0, 0.5));
    Disc(cr, 500, 150, 30, Hex(0xfff4d8));
    for (int i = 0; i < 4; ++i) {
        // Bases at 260, 315, 370 and 425, with the swing falling from 35 to 23. The coarse
        // five-level ridge gives rounder dunes than the default seven.
        double base = 260 + i * 55;
        Ridge(cr, rng, base, 35 - i * 4, Mix(Hex(0xd09050), Hex(0x603018), i / 3.0), Mix(Hex(0x905830), Hex(0x301408), i / 3.0), 5);
    }
}

// 7: under the sea
void Underwater(cairo_t* cr) {
    Rng rng(707);
    Sky(cr, {{0, Hex(0x2080a0)}, {0.5, Hex(0x084060)}, {1, Hex(0x021020)}});
    // Slanting shafts of light, 40 pixels wide at the surface and 80 at the bottom, faint enough
    // to add up where they cross.
    for (int i = 0; i < 8; ++i) {
        double x = rng.Range(0, W);
        cairo_move_to(cr, x - 20, 0);
        cairo_line_to(cr, x + 20, 0);
        cairo_line_to(cr, x + 140, H);
        cairo_line_to(cr, x + 60, H);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xa0f0ff, 0.07));
        cairo_fill(cr);
    }
    Ridge(cr, rng, 430, 25, Hex(0x304838), Hex(0x101810), 5);
    for (int i = 0; i < 16; ++i) {  // weed
        double x = rng.Range(0, W), h = rng.Range(60, 160);
        cairo_move_to(cr, x, H);
        // `i` shifts the phase of the sine, so neighbouring stems don't bend alike.
        for (int k = 1; k <= 8; ++k) cairo_line_to(cr, x + 8 * std::sin(k * 0.9 + i), H - h * k / 8);
        SetColor(cr, Hex(0x1c5030, 0.9));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 60; ++i) {
        double x = rng.Range(0, W), y = rng.Range(0, H), r = rng.Range(1.5, 5);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        SetColor(cr, Hex(0xc0f0ff, 0.35));
        // The weed left the line width at 4, so it is set again for the thin rims of the bubbles.
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

// 8: polar night with an aurora
void Aurora(cairo_t* cr) {
    Rng rng(808);
    Sky(cr, {{0, Hex(0x040818)}, {1, Hex(0x102838)}});
    Stars(cr, rng, 200, 320);
    // Each band is a row of 120 strips, 6 pixels wide, that touch without overlapping and follow a
    // sine wave from beyond one side edge to the other.
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 120; ++i) {
            double x = i * 6.0 - 40, y = 120 + band * 40 + 40 * std::sin(i * 0.07 + band * 2.0);
            cairo_rectangle(cr, x, y, 6, 90 + 30 * std::sin(i * 0.13));
            // The gradient is tied to the strip's own y, so every strip needs a new one. It peaks
            // 70 pixels down and is clear again at 100; a strip's height, 60 to 120, decides how
            // much of it shows.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + 100);
            Col c = band == 1 ? Hex(0x40ffa0) : Hex(0x40c0ff);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.7, c.r, c.g, c.b, 0.12);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    Ridge(cr, rng, 400, 30, Hex(0xa0b8d0), Hex(0x405870), 6);
}

// 9: a volcano glowing in the dark
void Volcano(cairo_t* cr) {
    Rng rng(909);
    Sky(cr, {{0, Hex(0x100808)}, {0.7, Hex(0x401810)}, {1, Hex(0x200808)}});
    // Laid down before the cone, which then hides the lower part of the glow and leaves it around
    // the crater.
    Glow(cr, 320, 230, 200, Hex(0xff4010, 0.3));
    cairo_move_to(cr, 40, H);
    cairo_line_to(cr, 280, 230);
    cairo_line_to(cr, 360, 230);
    cairo_line_to(cr, 600, H);
    cairo_close_path(cr);
    FillVGradient(cr, 230, H, {{0, Hex(0x3a2420)}, {1, Hex(0x100808)}});
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {  // lava rivers
        double x = 300 + rng.Range(-20, 20);
        cairo_move_to(cr, x, 232);
        // Each offset is taken from the start x, not from the last point, so a river strays
        // further as it falls: up to 14 pixels at k = 1, 140 at k = 10.
        for (int k = 1; k <= 10; ++k) cairo_line_to(cr, x + (k * rng.Range(-14, 14)), 232 + k * 25);
        SetColor(cr, Hex(0xff6020, 0.6));
        cairo_set_line_width(cr, rng.Range(2, 4));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 80; ++i) Disc(cr, 320 + rng.Range(-120, 120), rng.Range(30, 230), rng.Range(0.8, 2.2), Hex(0xffa040, rng.Range(0.3, 0.9)));
    // Smoke goes on last, so it dims the sparks as well as the sky.
    for (int i = 0; i < 10; ++i) Glow(cr, 320 + rng.Range(-60, 60), rng.Range(60, 200), rng.Range(40, 80), Hex(0x403030, 0.5));
}

// 10: a glowing circuit board
void Circuit(cairo_t* cr) {
    Rng rng(1010);
    Sky(cr, {{0, Hex(0x021810)}, {1, Hex(0x041008)}});
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 70; ++i) {
        // Starts snap to a 20-pixel grid: 47 becomes 40. Leg lengths are multiples of 20 too, so
        // the traces stay on the grid.
        double x = std::round(rng.Range(0, W) / 20) * 20, y = std::round(rng.Range(0, H) / 20) * 20;
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 5; ++k) {
            // A leg changes either x or y, never both, which keeps the corners square. After the
            // loop x and y hold the end of the trace, where its pad is drawn.
            int dir = rng.Int(0, 3);
            double len = rng.Int(1, 4) * 20;
            x += dir == 0 ? len : dir == 1 ? -len : 0;
            y += dir == 2 ? len : dir == 3 ? -len : 0;
            cairo_line_to(cr, x, y);
        }
        SetColor(cr, Hex(0x20c070, 0.35));
        cairo_stroke(cr);
        Disc(cr, x, y, 3.5, Hex(0x60ffb0, 0.6));
    }
    // Chips are drawn over the traces, which then seem to run beneath them. The ranges keep each
    // 50 by 36 box inside the picture.
    for (int i = 0; i < 8; ++i) {
        double x = rng.Range(40, 560), y = rng.Range(40, 420);
        RoundRectPath(cr, x, y, 50, 36, 3);
        SetColor(cr, Hex(0x102018));
        // Keeps the path so that the same outline can be stroked.
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x40a070, 0.6));
        cairo_stroke(cr);
    }
}

// 11: an ice cave with crystals
void IceCave(cairo_t* cr) {
    Rng rng(1111);
    Sky(cr, {{0, Hex(0x0c2038)}, {0.5, Hex(0x204870)}, {1, Hex(0x081828)}});
    Glow(cr, 320, 240, 260, Hex(0x80d0ff, 0.2));
    for (int i = 0; i < 40; ++i) {
        // Even crystals hang from the ceiling, odd ones rise from the floor. At most 170 long,
        // they leave the band from y = 170 to 310 free.
        bool top = i % 2 == 0;
        double x = rng.Range(-20, W + 20), len = rng.Range(50, 170), wd = rng.Range(12, 36);
        double y0 = top ? 0 : H;
        cairo_move_to(cr, x - wd / 2, y0);
        cairo_line_to(cr, x + rng.Range(-10, 10), top ? len : H - len);
        cairo_line_to(cr, x + wd / 2, y0);
        cairo_close_path(cr);
        // The gradient runs across the crystal, light on the left and dark on the right, so a flat
        // triangle looks solid.
        cairo_pattern_t* g = cairo_pattern_create_linear(x - wd / 2, 0, x + wd / 2, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.5, 0.75, 0.95);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.25, 0.45);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

// 12: a ringed planet
void Planet(cairo_t* cr) {
    Rng rng(1212);
    Sky(cr, {{0, Hex(0x04020c)}, {1, Hex(0x100820)}});
    Stars(cr, rng, 300, H);
    double cx = 300, cy = 270, r = 120;
    // Draws half of a tilted ring: the upper half before the ball and the lower half after it, so
    // the ring passes behind the planet and then in front.
    auto ring = [&](bool back) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 1, 0.28);
        if (back) cairo_arc(cr, 0, 0, r * 1.9, M_PI, 2 * M_PI); else cairo_arc(cr, 0, 0, r * 1.9, 0, M_PI);
        // The transform is undone before the stroke; otherwise the pen would be squashed as well
        // and the line would thin out along the long sides.
        cairo_restore(cr);
        SetColor(cr, Hex(0xc0a070, 0.55));
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
    };
    ring(true);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The inner circle sits up and to the left of the centre, which puts the highlight there and
    // the shadow at the opposite rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 50, cy - 50, 10, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.6, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.45, 0.25, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.05, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Keeps the cloud bands within the ball. The clip must be gone before the front of the ring,
    // which reaches well past it.
    cairo_clip(cr);
    for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, cx - r, cy - r + i * 34 + rng.Range(0, 10), 2 * r, rng.Range(6, 14));
        SetColor(cr, Hex(0x301818, 0.25));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    ring(false);
    Disc(cr, 540, 90, 14, Hex(0x8090b0));
}

// 13: a castle under the moon
void Castle(cairo_t* cr) {
    Rng rng(1313);
    Sky(cr, {{0, Hex(0x0c0c28)}, {0.7, Hex(0x2c2850)}, {1, Hex(0x141428)}});
    Stars(cr, rng, 140, 300);
    Disc(cr, 150, 110, 45, Hex(0xe8e8f8));
    // A disc in the colour of the upper sky, shifted right and up, cuts the moon to a crescent. At
    // alpha 0.9 the covered part still shows faintly.
    Disc(cr, 168, 98, 42, Hex(0x0c0c28, 0.9));
    Glow(cr, 150, 110, 140, Hex(0xc0c0ff, 0.15));
    Ridge(cr, rng, 420, 20, Hex(0x141828), Hex(0x080810), 5);
    Col wall = Hex(0x101020);
    auto tower = [&](double x, double w, double top) {
        cairo_rectangle(cr, x, top, w, H - top);
        // Battlements are 6 pixels wide with gaps of 4, one for each full 10 pixels of width; they
        // join the tower's body in a single fill.
        for (int k = 0; k < int(w / 10); ++k) cairo_rectangle(cr, x + k * 10, top - 8, 6, 8);
        SetColor(cr, wall);
        cairo_fill(cr);
        cairo_move_to(cr, x - 4, top - 8);
        cairo_line_to(cr, x + w / 2, top - 60);
        cairo_line_to(cr, x + w + 4, top - 8);
        SetColor(cr, Hex(0x180c20));
        cairo_fill(cr);
        // A window every 45 pixels, stopping 60 above the bottom: a tower with top 220 gets them
        // at 240, 285, 330 and 375.
        for (double wy = top + 20; wy < H - 60; wy += 45) {
            RoundRectPath(cr, x + w / 2 - 4, wy, 8, 14, 4);
            SetColor(cr, Hex(0xf0c060, 0.7));
            cairo_fill(cr);
        }
    };
    // The wall between the towers goes first, so that roofs and lit windows lie over it.
    cairo_rectangle(cr, 300, 300, 260, 180);
    SetColor(cr, wall);
    cairo_fill(cr);
    tower(280, 50, 220);
    tower(400, 60, 170);
    tower(530, 50, 240);
}

// Darken and soften: the picture sits under every brick of its level.
void Subdue(Picture& p) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgba& c = p.at(x, y);
            double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            // Pulls each channel a quarter of the way to the pixel's luminance, scales it by 0.6
            // and adds 6. White becomes 159 and black 6; pure red, with luminance 76.5, becomes
            // {132, 17, 17}.
            auto f = [&](double v) { return uint8_t(std::clamp(6 + 0.6 * (lum + 0.75 * (v - lum)), 0.0, 255.0)); };
            c = {f(c.r), f(c.g), f(c.b), 255};
        }
}

// The HUD's column on the right (lives, time bars) as a panel of smoked glass: darker and a
// little blue, with a lit edge and the shade that edge casts inwards.
constexpr int kPanelLeft = 591;
// Rewrites the columns from kPanelLeft to the right edge, 49 of the 640, in place; a second call
// would darken them again.
void HudPanel(Picture& p) {
    const Col glass = Hex(0x0c1230), edge = Hex(0x9cb0e0);
    for (int y = 0; y < p.h; ++y)
        for (int x = kPanelLeft; x < p.w; ++x) {
            Rgba& px = p.at(x, y);
            Col c{px.r / 255.0, px.g / 255.0, px.b / 255.0};
            c = Mix(Darker(c, 0.3), glass, 0.35);
            // Column 591 is the lit edge and 592 its dark line. From 593 the extra shade fades
            // over 8 pixels: 0.3 there, 0.15 at 597, none from 601 on.
            if (x == kPanelLeft) c = Mix(c, edge, 0.6);
            else if (x == kPanelLeft + 1) c = Darker(c, 0.55);
            else c = Darker(c, 0.3 * std::max(0.0, 1 - (x - kPanelLeft - 2) / 8.0));
            auto v = [](double d) { return uint8_t(std::clamp(d * 255.0 + 0.5, 0.0, 255.0)); };
            px = {v(c.r), v(c.g), v(c.b), 255};
        }
}

}  // namespace

Picture PaintLevelPicture(int number) {
    // The order is the level order, with picture 1 at index 0. kLevelPictures must match the list:
    // a larger value would leave empty functions at the end, which throw when called.
    static const std::function<void(cairo_t*)> scenes[kLevelPictures] = {
        City, Nebula, Sunset, Mountains, Forest, Desert, Underwater, Aurora, Volcano, Circuit, IceCave, Planet, Castle};
    Canvas canvas(W, H);
    // Numbers past the last start again, so one more than kLevelPictures gives the city. `number`
    // must be at least 1, as 0 would give index -1.
    scenes[(number - 1) % kLevelPictures](canvas.cr());
    Picture p = canvas.Take();
    // Subdue comes before the panel, so the panel's lit edge keeps its full brightness.
    Subdue(p);
    HudPanel(p);
    return p;
}

}  // namespace mk
