// "kiros.bmp" (menu background, pointer, cover block, menu animation) and "best.bmp".
#include <algorithm>
#include <cmath>

#include "Painters.h"
#include "Palette.h"
#include "SheetLayout.h"

namespace mk {

namespace {

const Col kInk = Hex(0x0a0a14);

// Falling bricks in the menu's background, dim so the items stay in front.
void BackdropBricks(cairo_t* cr, Rng& rng) {
    const char* colours[] = {"red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink"};
    for (int i = 0; i < 26; ++i) {
        double x = rng.Range(-10, 620), y = rng.Range(160, 470);
        // A skipped brick has used two random numbers but not the one for its angle, so changing
        // this zone also moves the bricks after it. Colours go by i and stay as they are.
        if (x > 90 && x < 520 && y > 230 && y < 420) continue;   // keep the items clear
        cairo_save(cr);
        // With the origin moved here and the brick drawn from (-16, -8), it turns about its own
        // centre.
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(-0.6, 0.6));
        // The brick is painted whole into a group and then faded once. Fading its shapes one by
        // one would let the lower ones show through the upper.
        cairo_push_group(cr);
        PaintBrick(cr, colours[i % 8], -16, -8, 32, 16, 0, 1);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.35);
        cairo_restore(cr);
    }
}

void Title(cairo_t* cr, const Words& words) {
    // left of the settings column (x 550 and beyond)
    Font f{SansFamily, 82, true};
    // Held to 480 wide around x 285, the letters reach from 45 to 525 at most and so end before
    // the settings column.
    f.size = FitSize(cr, f, "BRICKFALL", 480, 82);
    const double cx = 285;
    cairo_save(cr);
    // shadow, then chrome letters
    OutlinedText(cr, f, "BRICKFALL", cx + 4, 100, Hex(0x000000, 0.6), Hex(0x000000, 0.6), Hex(0x000000, 0.4), 4);
    OutlinedText(cr, f, "BRICKFALL", cx, 94, Hex(0xfff6d0), Hex(0xe06010), Hex(0x201008), 3);
    Font sub{SansFamily, 22, false};
    OutlinedText(cr, sub, words["picture.menu.subtitle"], cx, 158, Hex(0xb8d0ff), Hex(0x8098d0), kInk, 1.5);
    cairo_restore(cr);
}

// Works in two passes: the first finds the smallest size that any of the three texts needs, the
// second draws them all at it, so a long word in one language shrinks the whole menu evenly.
void Items(cairo_t* cr, const Words& words) {
    const std::string items[3] = {words["picture.menu.new_game"], words["picture.menu.high_scores"], words["picture.menu.quit"]};
    // Shared size, limited by the narrowest zone (the highlight copies sit just outside it).
    Font f{CondensedFamily, 30, true};
    double size = 30;
    for (int i = 0; i < 3; ++i) size = std::min(size, FitSize(cr, f, items[i], menu::kZones[i].w - 8, 30));
    f.size = size;
    for (int i = 0; i < 3; ++i) {
        const Rect& z = menu::kZones[i];
        double cx = z.x + z.w / 2.0, cy = z.y + z.h / 2.0;
        // a glass plate behind the item, inside its zone
        double pw = TextWidth(cr, f, items[i]) + 8;
        RoundRectPath(cr, cx - pw / 2, z.y + 6, pw, z.h - 12, 8);
        FillVGradient(cr, z.y + 6, z.y + z.h - 6, {{0, Hex(0x5070c0, 0.55)}, {1, Hex(0x101838, 0.55)}});
        SetColor(cr, Hex(0xa0b8ff, 0.6));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The shadow goes down first, 2 pixels right and below, so the bright letters cover most
        // of it.
        OutlinedText(cr, f, items[i], cx + 2, cy + 2, Hex(0x000000, 0.5), Hex(0x000000, 0.5), Hex(0x000000, 0.3), 2);
        OutlinedText(cr, f, items[i], cx, cy, Hex(0xffffff), Hex(0x90b8ff), kInk, 2);
    }
}

// The settings switch at the top right: a gear with a note.
void SettingsSwitch(cairo_t* cr) {
    double cx = 596, cy = 42;
    StarPath(cr, cx, cy, 24, 19, 10, 0);
    FillVGradient(cr, cy - 24, cy + 24, {{0, Hex(0xd8dce8)}, {1, Hex(0x505870)}});
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The dark hub is filled after the gear's outline, to give the pale note a ground it stands
    // out from.
    cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
    SetColor(cr, Hex(0x182040));
    cairo_fill(cr);
    Font f{SansFamily, 16, true};
    OutlinedText(cr, f, "♪", cx, cy, Hex(0xffe080), Hex(0xf0a020), kInk, 0);
}

void Pointer(cairo_t* cr) {
    // The points below are offsets from the tip, so moving kTablePointer moves the whole arrow. It
    // reaches about 30 right and 47 down, which the 48 high gradient covers.
    const double x = menu::kTablePointer.x, y = menu::kTablePointer.y;   // the tip
    cairo_move_to(cr, x + 0.5, y + 0.5);
    cairo_line_to(cr, x + 0.5, y + 40);
    cairo_line_to(cr, x + 10, y + 31);
    cairo_line_to(cr, x + 17, y + 47);
    cairo_line_to(cr, x + 24, y + 44);
    cairo_line_to(cr, x + 17, y + 29);
    cairo_line_to(cr, x + 30, y + 28);
    cairo_close_path(cr);
    FillVGradient(cr, y, y + 48, {{0, Hex(0xfff8c0)}, {0.6, Hex(0xf0b020)}, {1, Hex(0xa06008)}});
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    // Mitred joins would grow spikes at the sharp corners and push the outline out beyond the tip.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Menu animation: a glowing orb with three balls in orbit, one turn over the 20 frames.
void OrbFrame(cairo_t* cr, double x, double y, int frame, int frames) {
    // Time runs from 0 to (frames - 1) / frames and does not reach 1, so frame 0 follows the last
    // one without a doubled picture.
    double cx = x + 60, cy = y + 62, t = double(frame) / frames;
    struct Orbit { double rx, ry, tilt, phase; Col c; };
    // Phases are shares of a turn, so 0, 0.33 and 0.66 keep the balls about a third of a turn
    // apart.
    const Orbit orbits[3] = {{48, 16, 0.4, 0, Hex(0xff6040)}, {48, 16, -0.5, 0.33, Hex(0x40e0ff)}, {44, 22, 0.0, 0.66, Hex(0xffe040)}};
    // Draws a ball only if it is on the half asked for. Calling it for the back half, then
    // painting the orb, then calling it for the front half makes the balls pass behind and before
    // the orb without any depth buffer.
    auto satellite = [&](const Orbit& o, bool front) {
        double a = 2 * M_PI * (t + o.phase);
        double sx = o.rx * std::cos(a), sy = o.ry * std::sin(a);
        // The side is decided before the tilt is applied, so it depends on the place along the
        // orbit and not on the height on screen.
        if ((sy > 0) != front) return;
        double px = cx + sx * std::cos(o.tilt) - sy * std::sin(o.tilt);
        double py = cy + sx * std::sin(o.tilt) + sy * std::cos(o.tilt);
        // Gives depth: the radius is 8 at the nearest point and 4 at the farthest.
        double r = 6 + 2 * std::sin(a);
        cairo_arc(cr, px, py, r + 1, 0, 2 * M_PI);
        SetColor(cr, kInk);
        cairo_fill(cr);
        Sphere(cr, px, py, r, o.c, Darker(o.c, 0.7));
    };
    for (const Orbit& o : orbits) satellite(o, false);
    // Two whole pulses fit in one turn, so the loop closes without a jump. At t = 1/8 the sine is
    // 1 and the orb has its largest radius, 27. A factor that is not a whole number would break
    // the loop.
    double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * t * 2);
    cairo_arc(cr, cx, cy, 26 + 2 * pulse, 0, 2 * M_PI);
    SetColor(cr, kInk);
    cairo_fill(cr);
    Sphere(cr, cx, cy, 25 + 2 * pulse, Mix(Hex(0x4060e0), Hex(0x8090ff), pulse), Hex(0x101850));
    for (const Orbit& o : orbits) satellite(o, true);
}

// A pale plate under the table's two credit lines (from (290, 430), drawn in blue over a yellow
// edge): dark blue text only reads on a light ground. Wide enough for either language's lines.
void CreditPlate(cairo_t* cr) {
    // The plate covers x 282 to 514 and y 425 to 469, which leaves 8 pixels left of the text and 5
    // above it.
    const double x = 282, y = 425, w = 232, h = 44;
    RoundRectPath(cr, x + 2, y + 3, w, h, 7);   // its shadow
    SetColor(cr, Hex(0x000000, 0.45));
    cairo_fill(cr);
    RoundRectPath(cr, x, y, w, h, 7);
    FillVGradient(cr, y, y + h, {{0, Hex(0xeef2fa)}, {1, Hex(0xc8d2ea)}});
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

// Background and sprites are painted on separate canvases because only the sprites are taken with
// a threshold. The finished background is then copied over the top 640 x 480 pixels.
Picture PaintMenuSheet(const Words& words) {
    Canvas canvas(menu::kWidth, menu::kHeight);
    cairo_t* cr = canvas.cr();
    // The fixed seed gives the same picture on each run. Stars and bricks draw from this one
    // generator, so changing the number of stars also moves the bricks.
    Rng rng(42);
    // the background, opaque
    cairo_rectangle(cr, 0, 0, 640, 480);
    FillVGradient(cr, 0, 480, {{0, Hex(0x060818)}, {0.5, Hex(0x141c48)}, {1, Hex(0x281030)}});
    // Clears any path the gradient fill leaves behind, so that the first star's fill cannot take
    // in the whole rectangle again.
    cairo_new_path(cr);
    for (int i = 0; i < 160; ++i) {
        cairo_arc(cr, rng.Range(0, 640), rng.Range(0, 480), rng.Range(0.4, 1.2), 0, 2 * M_PI);
        SetColor(cr, {0.8, 0.85, 1, rng.Range(0.2, 0.8)});
        cairo_fill(cr);
    }
    BackdropBricks(cr, rng);
    Title(cr, words);
    SettingsSwitch(cr);
    Items(cr, words);
    Picture bg = canvas.Take();

    // the keyed parts below the background
    Canvas sprites(menu::kWidth, menu::kHeight);
    cairo_t* sc = sprites.cr();
    const Rect& m = menu::kMosaic;
    cairo_rectangle(sc, m.x, m.y, m.w, m.h);
    cairo_pattern_t* g = cairo_pattern_create_radial(m.x + 10, m.y + 10, 1, m.x + 10, m.y + 10, 15);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.2, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.06, 0.16);
    cairo_set_source(sc, g);
    cairo_fill(sc);
    // The context holds its own reference to the pattern, so this drops only the one taken on
    // creation.
    cairo_pattern_destroy(g);
    Pointer(sc);
    const auto& a = menu::kAnimation;
    for (int f = 0; f < a.cols * a.rows; ++f) {
        cairo_save(sc);
        // Frames run along a row and then down: with 5 columns, frame 7 would land in column 2 of
        // row 1.
        double x = a.x + (f % a.cols) * a.w, y = a.y + (f / a.cols) * a.h;
        cairo_rectangle(sc, x, y, a.w, a.h);
        // Cuts off whatever reaches beyond the cell, which would otherwise show up in a
        // neighbouring frame. Clips in cairo only shrink, so the restore after each frame is
        // needed to open the next cell.
        cairo_clip(sc);
        OrbFrame(sc, x, y, f, a.cols * a.rows);
        cairo_restore(sc);
    }
    Picture p = sprites.Take(110);
    // This overwrites the area completely, so a sprite placed above y 480 would be lost.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) p.at(x, y) = bg.at(x, y);
    // Comes after the copy so that it works on the background as well as the sprites.
    LiftDarkPixels(p, 14);
    return p;
}

// This picture has no keyed parts, so a single canvas is enough. It uses its own seed, so changes
// to the menu's random draws leave these stars alone.
Picture PaintScoreBackground(const Words& words) {
    Canvas canvas(640, 480);
    cairo_t* cr = canvas.cr();
    Rng rng(77);
    cairo_rectangle(cr, 0, 0, 640, 480);
    FillVGradient(cr, 0, 480, {{0, Hex(0x0a1230)}, {1, Hex(0x1a0c28)}});
    cairo_new_path(cr);
    for (int i = 0; i < 90; ++i) {
        cairo_arc(cr, rng.Range(0, 640), rng.Range(0, 480), rng.Range(0.4, 1.1), 0, 2 * M_PI);
        SetColor(cr, {0.8, 0.85, 1, rng.Range(0.15, 0.5)});
        cairo_fill(cr);
    }
    Font title{SansFamily, 28, true};
    OutlinedText(cr, title, words["picture.table.title"], 320, 24, Hex(0xfff0b0), Hex(0xe09020), kInk, 2);
    // the table's panel: ten rows from y 50, numbers at x 60, scores end near x 640
    RoundRectPath(cr, 48, 44, 588, 212, 10);
    SetColor(cr, Hex(0x000000, 0.35));
    // A plain cairo_fill would drop the path that the border stroke below still needs.
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x8090c0, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Tints every second row: row 2 gets the band from y 88 to 108. The bands start 2 pixels above
    // the rows' text, and the last one ends at 228, inside the panel.
    for (int row = 0; row < 10; row += 2) {
        cairo_rectangle(cr, 52, 48 + 20 * row, 580, 20);
        SetColor(cr, Hex(0xffffff, 0.04));
        cairo_fill(cr);
    }
    // a plate behind the "ok" text
    RoundRectPath(cr, 258, 300, 104, 78, 14);
    FillVGradient(cr, 300, 378, {{0, Hex(0xe8ecf4)}, {1, Hex(0x9098b0)}});
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    CreditPlate(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // Puts the three bricks at (70, 360), (130, 400) and (190, 360), tilted by -0.3, 0 and
        // 0.3.
        cairo_translate(cr, 70 + i * 60, 360 + (i % 2) * 40);
        cairo_rotate(cr, -0.3 + 0.3 * i);
        cairo_push_group(cr);
        PaintBrick(cr, i == 0 ? "gold" : i == 1 ? "red" : "cyan", -16, -8, 32, 16, 0, 1);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
        cairo_restore(cr);
    }
    return canvas.Take();
}

}  // namespace mk
