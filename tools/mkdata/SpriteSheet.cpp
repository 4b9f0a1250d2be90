// "super.bmp": paddles, balls, drops, bricks and their stages, explosions, HUD and pause picture.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Levels.h"
#include "Painters.h"
#include "Palette.h"
#include "SheetLayout.h"

namespace mk {

namespace {

// Paints the sprite sheet with cairo and returns it as a Picture. PaintSpriteSheet opens one
// canvas and hands its context to the painters in turn, which take their places from the constants
// in SheetLayout.h and, for the bricks, from BrickArts(). Colour, line settings and the current
// path belong to that shared context, so a painter has to finish or drop its path and undo the
// clips and line styles it sets. Some pictures lie inside others, which makes the order of the
// calls part of the layout. Random details come from fixed seeds, so a picture keeps its pattern
// from frame to frame.
const Col kOutline = Hex(0x0c0c14);

// Limits drawing to r until the matching Unclip. The two have to come in pairs, since the clip is
// undone by restoring the state saved here. Colour and line settings changed in between are put
// back as well.
void Clip(cairo_t* cr, const Rect& r) {
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_clip(cr);
}
void Unclip(cairo_t* cr) { cairo_restore(cr); }

// A glossy capsule (or disc, or upright capsule) with an outline and a top shine.
void Capsule(cairo_t* cr, const Rect& r, Col base, double inset = 0.5) {
    // Half of the 1.2 pixel outline falls outside its path, and the inset takes up 0.5 of those
    // 0.6 pixels so that neighbouring pictures stay clean.
    double x = r.x + inset, y = r.y + inset, w = r.w - 2 * inset, h = r.h - 2 * inset;
    cairo_save(cr);
    CapsulePath(cr, x, y, w, h);
    // The outline below strokes the same path this gradient fills, so no new path may begin in
    // between.
    FillVGradient(cr, y, y + h, {{0, Lighter(base, 0.45)}, {0.45, base}, {1, Darker(base, 0.55)}});
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // shine on the upper half
    CapsulePath(cr, x + w * 0.12, y + 1.3, w * 0.76, h * 0.38);
    SetColor(cr, {1, 1, 1, 0.38});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Hands the middle of r to OutlinedText. Nothing here measures the text against r, so the caller
// has to choose a size that fits.
void Label(cairo_t* cr, const Rect& r, const std::string& text, double size, Col c = Hex(0xffffff)) {
    Font f{SansFamily, size, true};
    OutlinedText(cr, f, text, r.x + r.w / 2.0, r.y + r.h / 2.0, c, Darker(c, 0.25), kOutline, 1.3);
}

// The box x, y, w, h is the same for both directions; right only decides which side the tip is on.
// A pair with the flags false and true points outwards, as on drop 4, and swapped it points
// inwards, as on drop 5.
void Triangle(cairo_t* cr, double x, double y, double w, double h, bool right, Col c) {
    cairo_save(cr);
    if (right) { cairo_move_to(cr, x, y); cairo_line_to(cr, x + w, y + h / 2); cairo_line_to(cr, x, y + h); }
    else { cairo_move_to(cr, x + w, y); cairo_line_to(cr, x, y + h / 2); cairo_line_to(cr, x + w, y + h); }
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The radius comes from the width alone, so r should be square. A dark disc is laid down first and
// a sphere 0.9 pixels smaller goes on top, which leaves the dark rim.
void Ball(cairo_t* cr, const Rect& r, Col base, Col rim) {
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0 - 0.4;
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    SetColor(cr, kOutline);
    cairo_fill(cr);
    Sphere(cr, cx, cy, rad - 0.9, base, rim);
    // The glint has a lower limit so it survives on the smallest ball: 8 pixels wide gives a
    // radius of 3.6 and 0.18 of that is 0.65, raised to 0.8, while 22 pixels gives 10.6 and a
    // glint of 1.9.
    cairo_arc(cr, cx - rad * 0.35, cy - rad * 0.4, std::max(0.8, rad * 0.18), 0, 2 * M_PI);
    SetColor(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

// ---- bricks ----------------------------------------------------------------------------

struct BrickStyle {
    Col base;
    // PaintBrick tests this for nonzero and then places four, whatever the number.
    int rivets = 0;     // steel and gold
    // -1 means the brick is not armour. 0 is still armour, a bare plate that shows cracks instead
    // of studs.
    int studs = -1;     // armour stage: studs left
    int cracks = 0;     // crystal and stone stages
    bool glass = false, stone = false, bomb = false, crystal = false, question = false;
};

// Turns a brick name into the features PaintBrick draws. Plain colours come from the table and
// return early with no decoration; the other names are matched one by one. A name found in neither
// place is not reported, so a new brick picture needs an entry here to get its colour.
BrickStyle StyleOf(const std::string& name) {
    static const std::map<std::string, uint32_t> plain = {
        {"red", 0xd8302c}, {"orange", 0xf08a1c}, {"yellow", 0xe8cc20}, {"green", 0x3cb83c}, {"cyan", 0x24c0d0},
        {"blue", 0x3060e0}, {"purple", 0x8a44d0}, {"pink", 0xe050a8}, {"silver", 0xb8bcc8}};
    BrickStyle s;
    if (auto it = plain.find(name); it != plain.end()) { s.base = Hex(it->second); return s; }
    // In the two names with a stage, rfind(prefix, 0) == 0 tests the start and the last character
    // is read as a single digit. "armour-2" gives two studs, while "crystal-1" gives 3 - 1 = 2
    // cracks, so a lower digit means a more damaged crystal.
    if (name == "steel") { s.base = Hex(0x8890a0); s.rivets = 4; }
    else if (name == "gold") { s.base = Hex(0xd0a030); s.rivets = 4; }
    else if (name == "bomb") { s.base = Hex(0xb02018); s.bomb = true; }
    else if (name == "glass-green") { s.base = Hex(0x60e0a0); s.glass = true; }
    else if (name == "glass-blue") { s.base = Hex(0x70a8f0); s.glass = true; }
    else if (name == "glass-pink") { s.base = Hex(0xf090d0); s.glass = true; }
    else if (name == "stone") { s.base = Hex(0x9a8068); s.stone = true; }
    else if (name == "stone-cracked") { s.base = Hex(0x8a7058); s.stone = true; s.cracks = 2; }
    else if (name.rfind("armour-", 0) == 0) { s.base = Hex(0x5a6a88); s.studs = name.back() - '0'; }
    else if (name.rfind("crystal-", 0) == 0) { s.base = Hex(0xb070f0); s.crystal = true; s.cracks = 3 - (name.back() - '0'); }
    else if (name == "revealed") { s.base = Hex(0xe8b830); s.question = true; }
    else if (name == "pulse") { s.base = Hex(0x20a0b8); }
    return s;
}

// Draws cracks from top to bottom as jagged lines of four steps each. The same seed and size give
// the same lines, and a higher count adds cracks after the earlier ones instead of moving them.
void CrackLines(cairo_t* cr, double x, double y, double w, double h, int cracks, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int c = 0; c < cracks; ++c) {
        double px = x + w * (0.2 + 0.6 * rng.Unit()), py = y + 1;
        cairo_move_to(cr, px, py);
        for (int k = 0; k < 4; ++k) {
            px += rng.Range(-w * 0.15, w * 0.15);
            py += h / 4.0;
            // The start is one pixel down, so four steps of h / 4 would end one pixel below the
            // brick. With h = 20 the points are 1, 6, 11, 16 and 21, and the last is held at 19.
            cairo_line_to(cr, px, std::min(py, y + h - 1));
        }
        SetColor(cr, {0.05, 0.03, 0.05, 0.9});
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Builds the brick in layers: body, bevel and gloss first, then the decorations the style asks
// for, so later parts cover earlier ones. The clip keeps slanted lines and studs out of the
// neighbouring cells. frame and frames matter only to "pulse"; other bricks look the same in every
// frame.
void PaintBrick(cairo_t* cr, const std::string& name, double x, double y, double w, double h, int frame, int frames) {
    BrickStyle s = StyleOf(name);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    Col base = s.base;
    if (name == "pulse") {
        // Dividing by frames rather than frames - 1 keeps t below 1, so the last frame leads back
        // into the first without showing it twice. With 8 frames the glow is 0.5 at frame 0, full
        // at frame 2 and gone at frame 6. A single frame takes t = 0.
        double t = frames > 1 ? double(frame) / frames : 0;
        double glow = 0.5 + 0.5 * std::sin(2 * M_PI * t);
        base = Mix(Hex(0x1880a0), Hex(0x60f0ff), glow);
    }
    if (s.glass) base.a = 1;
    double r = 2.5;
    RoundRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    FillVGradient(cr, y, y + h, {{0, Lighter(base, s.glass ? 0.6 : 0.5)}, {0.5, base}, {1, Darker(base, 0.5)}});
    // The path sits half a pixel inside the brick, so for whole x and y this one pixel stroke
    // fills exactly the outermost rows and columns instead of blurring over two.
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // bevel: light top-left inner edge, dark bottom-right
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + 2, y + h - 2.5);
    cairo_line_to(cr, x + 2, y + 2);
    cairo_line_to(cr, x + w - 2.5, y + 2);
    SetColor(cr, {1, 1, 1, 0.55});
    cairo_stroke(cr);
    cairo_move_to(cr, x + 2.5, y + h - 1.5);
    cairo_line_to(cr, x + w - 1.5, y + h - 1.5);
    cairo_line_to(cr, x + w - 1.5, y + 2.5);
    SetColor(cr, {0, 0, 0, 0.35});
    cairo_stroke(cr);
    // gloss band
    RoundRectPath(cr, x + 3, y + 2.5, w - 6, h * 0.32, 1.5);
    SetColor(cr, {1, 1, 1, s.glass ? 0.45 : 0.25});
    cairo_fill(cr);

    if (s.rivets) {
        for (double rx : {x + 4.5, x + w - 4.5})
            for (double ry : {y + 4.5, y + h - 4.5}) {
                cairo_arc(cr, rx, ry, 1.6, 0, 2 * M_PI);
                // A dark disc with a smaller light one shifted up and left reads as a round head
                // lit from the same side as the bevel.
                SetColor(cr, Darker(base, 0.6));
                cairo_fill(cr);
                cairo_arc(cr, rx - 0.4, ry - 0.4, 0.8, 0, 2 * M_PI);
                SetColor(cr, Lighter(base, 0.8));
                cairo_fill(cr);
            }
        // diagonal sheen
        cairo_move_to(cr, x + w * 0.35, y + 1);
        cairo_line_to(cr, x + w * 0.5, y + 1);
        cairo_line_to(cr, x + w * 0.38, y + h - 1);
        cairo_line_to(cr, x + w * 0.23, y + h - 1);
        SetColor(cr, {1, 1, 1, 0.3});
        cairo_fill(cr);
    }
    if (s.glass) {
        cairo_set_line_width(cr, 1.5);
        for (double k : {0.25, 0.42}) {
            cairo_move_to(cr, x + w * k, y + h - 2);
            // The slant depends on the height, not the width, so the streaks keep their angle on
            // wider bricks.
            cairo_line_to(cr, x + w * k + h * 0.6, y + 2);
            SetColor(cr, {1, 1, 1, 0.55});
            cairo_stroke(cr);
        }
    }
    if (s.stone) {
        // The seed is fixed, so "stone" and "stone-cracked" carry the same grain at the same size,
        // and the cracks seem to appear in one and the same brick.
        Rng rng(7);
        for (int i = 0; i < 14; ++i) {
            cairo_arc(cr, x + rng.Range(3, w - 3), y + rng.Range(3, h - 3), rng.Range(0.6, 1.3), 0, 2 * M_PI);
            SetColor(cr, rng.Unit() < 0.5 ? Darker(base, 0.35) : Lighter(base, 0.3));
            cairo_fill(cr);
        }
        if (s.cracks) CrackLines(cr, x, y, w, h, s.cracks, 11);
    }
    if (s.studs >= 0) {
        // armour plate: a centre ridge and one stud per remaining hit
        cairo_rectangle(cr, x + 4, y + h / 2 - 1, w - 8, 2);
        SetColor(cr, {0, 0, 0, 0.3});
        cairo_fill(cr);
        for (int i = 0; i < s.studs; ++i) {
            // Centres the row of studs at a spacing of 8: three studs sit at -8, 0 and 8 from the
            // middle, two at -4 and 4.
            double cx = x + w / 2 + (i - (s.studs - 1) / 2.0) * 8;
            Sphere(cr, cx, y + h / 2, 2.6, Hex(0xffd040), Hex(0x805000));
        }
        // With no studs left the plate would look merely plain, so cracks mark this last stage.
        if (s.studs == 0) CrackLines(cr, x, y, w, h, 2, 5);
    }
    if (s.crystal) {
        // facets
        cairo_move_to(cr, x + w * 0.3, y + 1);
        cairo_line_to(cr, x + w * 0.5, y + h / 2);
        cairo_line_to(cr, x + w * 0.3, y + h - 1);
        // A second subpath, so one stroke draws both facet lines. They bend towards each other and
        // touch in the middle of the brick.
        cairo_move_to(cr, x + w * 0.7, y + 1);
        cairo_line_to(cr, x + w * 0.5, y + h / 2);
        cairo_line_to(cr, x + w * 0.7, y + h - 1);
        SetColor(cr, {1, 1, 1, 0.4});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The seed changes with the number of cracks, so each crystal stage gets its own pattern
        // and not the earlier one with a line added.
        if (s.cracks) CrackLines(cr, x, y, w, h, s.cracks, 17 + s.cracks);
    }
    if (s.bomb) {
        // Both radii come from the height, the short side of a wide brick, so the star stays
        // inside.
        StarPath(cr, x + w / 2, y + h / 2, h * 0.42, h * 0.18, 8, 0.2);
        SetColor(cr, Hex(0xffd030));
        cairo_fill_preserve(cr);
        SetColor(cr, Hex(0x601008));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, x + w / 2, y + h / 2, h * 0.12, 0, 2 * M_PI);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
    }
    // Rect holds whole numbers, so a fractional position or size is cut down here.
    if (s.question) Label(cr, Rect{int(x), int(y), int(w), int(h)}, "?", h * 0.85, Hex(0xfff8d0));
    if (name == "pulse") {
        // a light sweep crossing the brick over the animation
        double t = frames > 1 ? double(frame) / frames : 0;
        // The band reaches 6 pixels to either side of sx. At t = 0 sx is 10 pixels left of the
        // brick, so the band lies wholly outside the clip and the jump from the last frame back to
        // the first does not show.
        double sx = x - 10 + (w + 20) * t;
        cairo_pattern_t* g = cairo_pattern_create_linear(sx - 6, 0, sx + 6, 0);
        // Both ends are fully transparent, and a linear gradient carries its end colours onwards,
        // so filling the whole brick changes nothing outside the band.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        RoundRectPath(cr, x + 1.5, y + 1.5, w - 3, h - 3, r);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_arc(cr, x + w / 2, y + h / 2, 3, 0, 2 * M_PI);
        SetColor(cr, {1, 1, 1, 0.7});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Lays a metal capsule over a slightly larger dark one, then adds the coloured ends and the shine.
// Only the thickness of the body and the width of the ends follow w and h; the margins are fixed,
// which lets one routine serve the five paddles and the small life picture.
void PaintPaddle(cairo_t* cr, double x, double y, double w, double h) {
    // body rows 2..20 of 23: the ball rests on top, the contact line is 7 rows down
    double by = y + 2, bh = h - 4;
    cairo_save(cr);
    CapsulePath(cr, x + 0.5, by, w - 1, bh);
    SetColor(cr, kOutline);
    cairo_fill(cr);
    // One pixel smaller on each side than the dark capsule beneath, whose visible edge becomes the
    // outline.
    CapsulePath(cr, x + 1.5, by + 1, w - 3, bh - 2);
    FillVGradient(cr, by, by + bh, {{0, Hex(0xf4f6ff)}, {0.35, Hex(0xa8b0c8)}, {0.7, Hex(0x5a6078)}, {1, Hex(0x303448)}});
    // Drops any path left from the gradient fill, which would otherwise join the shapes that
    // follow.
    cairo_new_path(cr);
    // glowing end caps
    double cap = std::min(14.0, w * 0.2);
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // The ends are plain rectangles. Clipping them to the body's capsule gives them its round
        // outer edge and keeps the dark outline visible.
        CapsulePath(cr, x + 1.5, by + 1, w - 3, bh - 2);
        cairo_clip(cr);
        double cx = side ? x + w - cap : x;
        cairo_rectangle(cr, cx, by, cap, bh);
        FillVGradient(cr, by, by + bh, {{0, Hex(0xffc0a0)}, {0.4, Hex(0xf04020)}, {1, Hex(0x701008)}});
        cairo_new_path(cr);
        // The dark seam goes on the inner side: right of the left end, left of the right end.
        cairo_rectangle(cr, side ? cx - 1.5 : cx + cap, by, 1.5, bh);
        SetColor(cr, {0.05, 0.05, 0.1, 0.8});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // shine
    CapsulePath(cr, x + cap, by + 2, w - 2 * cap, bh * 0.25);
    SetColor(cr, {1, 1, 1, 0.6});
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// Uses only the corner of r. The offsets are fixed for a picture of about 21 by 23 pixels, so a
// larger rectangle does not enlarge the gun.
void PaintGun(cairo_t* cr, const Rect& r) {
    double x = r.x, y = r.y;
    // barrel
    RoundRectPath(cr, x + 7, y + 0.5, 7, 15, 2);
    SetColor(cr, kOutline);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 8, y + 1.5, 5, 14);
    // Both points have the same y, so the shading runs across the barrel and makes it look round.
    cairo_pattern_t* g = cairo_pattern_create_linear(x + 8, 0, x + 13, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.9, 0.92, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.35, 0.38, 0.5);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, x + 7.5, y + 3, 6, 2);
    SetColor(cr, Hex(0xe03020));
    cairo_fill(cr);
    // housing
    RoundRectPath(cr, x + 1.5, y + 12.5, 18, 10, 4);
    FillVGradient(cr, y + 12, y + 23, {{0, Hex(0xd0d4e0)}, {0.5, Hex(0x7a8098)}, {1, Hex(0x3a3e50)}});
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, x + 10.5, y + 17.5, 2.2, 0, 2 * M_PI);
    SetColor(cr, Hex(0xff5030));
    cairo_fill(cr);
}

// Scales with r, so it serves both the 4 by 25 shot and the 4 by 17 bolts on drop 7.
void PaintShot(cairo_t* cr, const Rect& r) {
    CapsulePath(cr, r.x, r.y, r.w, r.h);
    cairo_pattern_t* g = cairo_pattern_create_linear(r.x, 0, r.x + r.w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.45, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.45, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The body follows the size of r, but the eyes have fixed offsets and sizes that suit a ball of 16
// pixels.
void PaintGhostBall(cairo_t* cr, const Rect& r) {
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0 - 0.5;
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    SetColor(cr, Hex(0x203060));
    cairo_fill(cr);
    Sphere(cr, cx, cy, rad - 1, Hex(0xa8d8ff), Hex(0x4060c0));
    for (double ex : {cx - 2.5, cx + 2.5}) {
        cairo_arc(cr, ex, cy - 0.5, 1.4, 0, 2 * M_PI);
        SetColor(cr, Hex(0x102040));
        cairo_fill(cr);
    }
}

// The star's points show past the disc as flames, because the disc's radius is 0.78 of the star's.
// The centre of the glow lies one pixel up and left to give the ball some depth.
void PaintFireBall(cairo_t* cr, const Rect& r) {
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0 - 0.5;
    StarPath(cr, cx, cy, rad, rad * 0.72, 9, 0.3);
    SetColor(cr, Hex(0xc02008));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, rad * 0.78, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 1, cy - 1, 0.5, cx, cy, rad * 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 1, 0.85, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.35, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void PaintDrops(cairo_t* cr) {
    using namespace sprite;
    // 1: extra ball. The normal ball sits inside this picture: keep its corners clear.
    {
        // The ring is stroked and not filled, so its inside stays empty for the normal ball that
        // PaintSpriteSheet draws there later.
        const Rect& r = kDrops[1];
        RoundRectPath(cr, r.x + 0.8, r.y + 0.8, r.w - 1.6, r.h - 1.6, 6.5);
        SetColor(cr, Hex(0x40e0ff));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Starts at column 93 + 13 = 106, which leaves column 105 free beside the normal ball's
        // last column, 104.
        Rect plus{r.x + 13, r.y + 2, 13, 11};
        RoundRectPath(cr, plus.x, plus.y, plus.w, plus.h, 4);
        FillVGradient(cr, plus.y, plus.y + plus.h, {{0, Hex(0x80f0ff)}, {1, Hex(0x1070a0)}});
        cairo_new_path(cr);
        Label(cr, plus, "+", 12);
    }
    Capsule(cr, kDrops[2], Hex(0x30b040));
    Label(cr, kDrops[2], "C", 13);
    Capsule(cr, kDrops[3], Hex(0x80848c));
    Label(cr, kDrops[3], "C", 13, Hex(0xd0d0d0));
    {
        const Rect& r = kDrops[3];
        // The red slash comes after the label because it has to cross out the letter; apart from
        // colour, the capsule is the same as drop 2.
        cairo_move_to(cr, r.x + 6, r.y + r.h - 4);
        cairo_line_to(cr, r.x + r.w - 6, r.y + 4);
        SetColor(cr, Hex(0xff3020));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    {  // 4: longer paddle, arrows outwards
        const Rect& r = kDrops[4];
        Capsule(cr, r, Hex(0x2860e0));
        Triangle(cr, r.x + 5, r.y + 5, 9, 10, false, Hex(0xffffff));
        Triangle(cr, r.x + r.w - 14, r.y + 5, 9, 10, true, Hex(0xffffff));
        // The bar fills the gap between the two arrow bases exactly: they end 14 pixels in from
        // either side.
        cairo_rectangle(cr, r.x + 14, r.y + 8.5, r.w - 28, 3);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
    }
    {  // 5: shorter paddle, arrows inwards, a warning red
        const Rect& r = kDrops[5];
        Capsule(cr, r, Hex(0xc02828));
        Triangle(cr, r.x + 7, r.y + 4.5, 9, 10, true, Hex(0xffe0e0));
        Triangle(cr, r.x + r.w - 16, r.y + 4.5, 9, 10, false, Hex(0xffe0e0));
    }
    {  // 6: gun, the gun itself above a red tag
        const Rect& r = kDrops[6];
        // The tag starts at row 23, just below the 23 rows of kGun, so the gun can be cut from the
        // same pixels without it.
        RoundRectPath(cr, r.x + 1, r.y + 23, r.w - 2, 6.5, 2.5);
        FillVGradient(cr, r.y + 23, r.y + 30, {{0, Hex(0xff7050)}, {1, Hex(0x901808)}});
        SetColor(cr, kOutline);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // This call also supplies the picture at kGun, which has the same corner as the drop.
        PaintGun(cr, kGun);
    }
    {  // 7: rapid fire, two bolts on a violet badge
        const Rect& r = kDrops[7];
        Capsule(cr, r, Hex(0x7030c0));
        for (double bx : {r.x + 10.0, r.x + 19.0}) PaintShot(cr, Rect{int(bx), r.y + 4, 4, 17});
    }
    {  // 8: floor barrier, on an orange capsule the sign of a floor that sends the ball back up.
       // The same picture, blitted opaque side by side, is the barrier row: a chain of capsules.
        const Rect& r = kBarrier;
        Capsule(cr, r, Hex(0xe07818));
        const double cx = r.x + r.w / 2.0, floorY = r.y + 11;
        cairo_move_to(cr, r.x + 7, floorY);   // the floor
        cairo_line_to(cr, r.x + r.w - 7, floorY);
        cairo_move_to(cr, cx, floorY - 2);    // the way back up
        cairo_line_to(cr, cx, r.y + 4.5);
        cairo_move_to(cr, cx - 3.5, r.y + 7.5);
        cairo_line_to(cr, cx, r.y + 4);
        cairo_line_to(cr, cx + 3.5, r.y + 7.5);
        // The sign is one path stroked twice, first wide and dark, then narrow and white, so 0.85
        // pixels of outline remain on each side. That is why the first stroke has to preserve the
        // path.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 3.4);
        SetColor(cr, kOutline);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 1.7);
        SetColor(cr, Hex(0xffffff));
        cairo_stroke(cr);
        // No save surrounds this block, so the round caps and joins would otherwise carry over to
        // later shapes on the shared context.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    }
    // 9..11: the big balls themselves
    {
        // the slider segments take rows 9..13 across x 315..334: a bar that runs into the ball
        const Rect& seg = kSliderMusic;
        // Covers columns 315 to 321, while the ball's picture starts at 320. The bar has to be
        // painted before the ball so the ball covers its end.
        cairo_rectangle(cr, seg.x, seg.y, 7, seg.h);
        FillVGradient(cr, seg.y, seg.y + seg.h, {{0, Hex(0xe0f0ff)}, {0.5, Hex(0x7090c0)}, {1, Hex(0x304060)}});
        cairo_new_path(cr);
    }
    // These three rectangles equal kDrops[9] to kDrops[11], so a big ball and the drop that
    // carries its picture are painted once.
    Ball(cr, kBall15, Hex(0xa0b8e0), Hex(0x283858));
    Ball(cr, kBall20, Hex(0xc8ccd8), Hex(0x383c50));
    Ball(cr, kBall22, Hex(0xf0c040), Hex(0x704808));
    {  // 12: every ball turns round: an arrow up beside an arrow down
        const Rect& r = kDrops[12];
        double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
        // Draws an arrow in column ax, the downward one being the upward one mirrored about cy.
        // The shaft stops 4 pixels short of the tip while the head is 5 long, so the shaft's blunt
        // end is hidden inside the head.
        auto arrow = [&](double ax, bool up) {
            double tip = up ? cy - 10 : cy + 10, tail = up ? cy + 8 : cy - 8;
            cairo_move_to(cr, ax, tail);
            cairo_line_to(cr, ax, tip + (up ? 4 : -4));
            SetColor(cr, Hex(0xffffff));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            cairo_move_to(cr, ax - 4, tip + (up ? 5 : -5));
            cairo_line_to(cr, ax, tip);
            cairo_line_to(cr, ax + 4, tip + (up ? 5 : -5));
            cairo_close_path(cr);
            cairo_fill(cr);
        };
        Capsule(cr, r, Hex(0x9040c0));
        arrow(cx - 4.5, true);
        arrow(cx + 4.5, false);
    }
    {  // 13: ghost ball
        const Rect& r = kDrops[13];
        Capsule(cr, r, Hex(0x5878b8));
        double cx = r.x + r.w / 2.0, top = r.y + 6, bottom = r.y + r.h - 6;
        cairo_move_to(cr, cx - 8, bottom);
        cairo_line_to(cr, cx - 8, top + 8);
        // y grows downwards, so the angles from pi to 2 pi pass over the top and form the head.
        cairo_arc(cr, cx, top + 8, 8, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + 8, bottom);
        // Walks the hem from right to left in four steps of 4 pixels, ending at cx - 8 where the
        // outline began. Steps 0 and 2 cut a notch 3 pixels deep; steps 1 and 3 stay flat.
        for (int k = 0; k < 4; ++k) cairo_line_to(cr, cx + 8 - 4 * (k + 0.5), bottom - (k % 2 == 0 ? 3 : 0)), cairo_line_to(cr, cx + 8 - 4 * (k + 1), bottom);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xf0f8ff));
        cairo_fill_preserve(cr);
        SetColor(cr, kOutline);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (double ex : {cx - 3, cx + 3}) {
            cairo_arc(cr, ex, top + 7, 1.8, 0, 2 * M_PI);
            SetColor(cr, Hex(0x182040));
            cairo_fill(cr);
        }
    }
    PaintGhostBall(cr, kBallGhost);
    {  // 14: fire ball with sparks in the two spare rows and columns
        const Rect& r = kDrops[14];
        // The flame is cut both as the ball (18 by 18) and as part of this drop (20 by 20), since
        // they share a corner. Sparks placed further in would show on the ball as well.
        PaintFireBall(cr, kBallFire);
        for (auto [sx, sy] : {std::pair{r.x + 19.0, r.y + 4.0}, {r.x + 18.5, r.y + 13.0}, {r.x + 6.0, r.y + 19.0}, {r.x + 14.0, r.y + 18.8}}) {
            cairo_arc(cr, sx, sy, 1.1, 0, 2 * M_PI);
            SetColor(cr, Hex(0xffc040));
            cairo_fill(cr);
        }
    }
    {  // 15: extra life, a heart
        const Rect& r = kDrops[15];
        Capsule(cr, r, Hex(0x28a048));
        double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0 + 1;
        cairo_move_to(cr, cx, cy + 7);
        // Two mirrored curves, from the bottom point up to the notch and back down.
        cairo_curve_to(cr, cx - 12, cy - 2, cx - 5, cy - 11, cx, cy - 4);
        cairo_curve_to(cr, cx + 5, cy - 11, cx + 12, cy - 2, cx, cy + 7);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xff3050));
        cairo_fill_preserve(cr);
        SetColor(cr, kOutline);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, cx - 3.5, cy - 3.5, 1.5, 0, 2 * M_PI);
        SetColor(cr, {1, 1, 1, 0.8});
        cairo_fill(cr);
    }
    Capsule(cr, kDrops[16], Hex(0x20a8b8));
    Label(cr, kDrops[16], "S", 11);
    {  // 17: mirror
        const Rect& r = kDrops[17];
        Capsule(cr, r, Hex(0xd8b020));
        double cx = r.x + r.w / 2.0;
        Triangle(cr, r.x + 5, r.y + 5, 8, 11, false, Hex(0xffffff));
        Triangle(cr, r.x + r.w - 13, r.y + 5, 8, 11, true, Hex(0xffffff));
        for (int k = 0; k < 4; ++k) {
            cairo_rectangle(cr, cx - 1, r.y + 3 + 4 * k, 2, 2.5);
        }
        // The four dashes collected in the path are filled together.
        SetColor(cr, kOutline);
        cairo_fill(cr);
    }
    {  // 18: surprise, tall rainbow capsule
        const Rect& r = kDrops[18];
        CapsulePath(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
        FillVGradient(cr, r.y, r.y + r.h, {{0, Hex(0xff4040)}, {0.25, Hex(0xffc020)}, {0.5, Hex(0x40d040)},
                                           {0.75, Hex(0x3080ff)}, {1, Hex(0x9040d0)}});
        SetColor(cr, kOutline);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        CapsulePath(cr, r.x + 4, r.y + 3, 6, r.h - 10);
        SetColor(cr, {1, 1, 1, 0.35});
        cairo_fill(cr);
        Label(cr, r, "?", 20);
    }
    {  // 19: a life lost: black and red with hazard stripes
        const Rect& r = kDrops[19];
        cairo_save(cr);
        CapsulePath(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
        // Preserving the path lets the same capsule be filled black after it has become the clip.
        cairo_clip_preserve(cr);
        SetColor(cr, Hex(0x181010));
        cairo_fill(cr);
        // The stripes repeat every 8 pixels, 4 red and 4 black, and rise by 6 towards the right.
        // The range runs well past both ends of the 34 pixel drop so the slant leaves no bare
        // corner; the clip removes the surplus.
        for (int k = -2; k < 10; ++k) {
            cairo_move_to(cr, r.x, r.y + 4.0 * 2 * k);
            cairo_line_to(cr, r.x + r.w, r.y + 4.0 * 2 * k - 6);
            cairo_line_to(cr, r.x + r.w, r.y + 4.0 * 2 * k - 2);
            cairo_line_to(cr, r.x, r.y + 4.0 * 2 * k + 4);
            cairo_close_path(cr);
        }
        SetColor(cr, Hex(0xe02010));
        cairo_fill(cr);
        cairo_restore(cr);
        // Drawn after the restore, so the yellow outline keeps its full width instead of being
        // halved by the clip.
        CapsulePath(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
        SetColor(cr, Hex(0xffd020));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // A dark panel over the stripes, in the same 14 rows as the label, keeps the sign
        // readable.
        RoundRectPath(cr, r.x + 3, r.y + 10, r.w - 6, 14, 3);
        SetColor(cr, Hex(0x100808));
        cairo_fill(cr);
        Label(cr, Rect{r.x, r.y + 10, r.w, 14}, "!", 12, Hex(0xffe040));
    }
}

// Paints the digits side by side in cells of equal width, so digit d starts at kDigitX + 25 * d; 7
// starts at column 175. The clip keeps a thick outline from spilling into the next digit's cell.
void PaintDigits(cairo_t* cr) {
    using namespace sprite;
    Font f{SansFamily, 44, true};
    for (int d = 0; d < 10; ++d) {
        Rect r{kDigitX + kDigitW * d, kDigitY, kDigitW, kDigitH};
        Clip(cr, r);
        // The measure is "0" for all ten digits, so they share one size and a narrow "1" does not
        // grow to fill its cell.
        f.size = FitSize(cr, f, "0", kDigitW - 4, 44);
        OutlinedText(cr, f, std::string(1, char('0' + d)), r.x + r.w / 2.0, r.y + r.h / 2.0, Hex(0xfff0a0),
                     Hex(0xe08010), kOutline, 1.8);
        Unclip(cr);
    }
}

// The dark rectangle covers the whole of r and the other layers stay inside it, so no pixel of the
// bar is left unpainted. Its first and last columns remain visible as a frame.
void PaintBar(cairo_t* cr, const Rect& r, Col low, Col mid, Col high) {
    // opaque: bottom shows a short time, so it carries the warning colour
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    SetColor(cr, Hex(0x101420));
    cairo_fill(cr);
    cairo_rectangle(cr, r.x + 1, r.y, r.w - 2, r.h);
    // Stops run from the top down, so high goes first although it is the last parameter.
    FillVGradient(cr, r.y, r.y + r.h, {{0, high}, {0.55, mid}, {1, low}});
    cairo_new_path(cr);
    cairo_rectangle(cr, r.x + 2, r.y, 2, r.h);
    SetColor(cr, {1, 1, 1, 0.4});
    cairo_fill(cr);
    // Cuts a one pixel notch every 4 rows: in a bar 143 high at rows 3, 7 and so on up to 139, 35
    // in all. They gather in one path and are darkened by the single fill below.
    for (int y = r.y + 3; y < r.y + r.h; y += 4) cairo_rectangle(cr, r.x + 1, y, r.w - 2, 1);
    SetColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
}

// The outer radius of 0.72 of the width slightly exceeds half the diagonal of a square (0.707), so
// the glow fades right into the corners: 14.4 against 14.1 pixels for a block of 20.
void PaintMosaicBlock(cairo_t* cr, const Rect& r, Col centre, Col edge) {
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_pattern_t* g = cairo_pattern_create_radial(r.x + r.w / 2.0, r.y + r.h / 2.0, 1, r.x + r.w / 2.0, r.y + r.h / 2.0, r.w * 0.72);
    cairo_pattern_add_color_stop_rgb(g, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(g, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The texts are looked up by key, but their sizes and heights in the frame are fixed here. Both
// have to fit its 279 pixels at sizes 52 and 12, since no FitSize is applied as it is for the
// digits.
void PaintPause(cairo_t* cr, const Words& words) {
    const Rect& r = sprite::kPause;
    RoundRectPath(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2, 18);
    FillVGradient(cr, r.y, r.y + r.h, {{0, Hex(0x283c78)}, {1, Hex(0x0c1434)}});
    SetColor(cr, Hex(0xf0c040));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundRectPath(cr, r.x + 6, r.y + 6, r.w - 12, r.h - 12, 13);
    SetColor(cr, {1, 1, 1, 0.25});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Font big{SansFamily, 52, true};
    OutlinedText(cr, big, words["picture.pause.title"], r.x + r.w / 2.0, r.y + 47, Hex(0xffffff), Hex(0xf0c040), kOutline, 2.5);
    Font small{SansFamily, 12, false};
    OutlinedText(cr, small, words["picture.pause.hint"], r.x + r.w / 2.0, r.y + 93, Hex(0xc0d0ff),
                 Hex(0x90a8e0), kOutline, 0);
}

// ---- explosions ------------------------------------------------------------------------

void ForEachCell(cairo_t* cr, const sprite::Grid& g, const std::function<void(double, double, int)>& paint) {
    // Cells are numbered row by row, and that number becomes the animation time in the callers. In
    // kHitFlash, with 10 columns, row 1 and column 2 is cell 12, with its corner at (80, 423).
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.cols; ++col) {
            Rect cell{g.x + col * g.w, g.y + row * g.h, g.w, g.h};
            // Sparks and debris can fly further than a cell is wide; without the clip they would
            // appear in the neighbouring frames.
            Clip(cr, cell);
            paint(cell.x, cell.y, row * g.cols + col);
            Unclip(cr);
        }
}

// A spark flash for the steel brick: a white star, a ring and flying sparks, fading to blue.
void HitFlash(cairo_t* cr, double x, double y, double t) {
    // The centre is deliberately kept in one place relative to the cell, so the effect does not
    // jump between frames.
    double cx = x + 18, cy = y + 23;
    Col hot = Mix(Hex(0xffffff), Hex(0x60a0ff), t);
    if (t < 0.5) {
        // The star is largest at t = 0.18, with a radius of 6 + 16 * 0.5 = 14, and turns as t
        // grows. From t = 0.5 on it is gone and the ring and sparks remain.
        StarPath(cr, cx, cy, 6 + 16 * (0.5 - std::abs(t - 0.18)) , 2.5, 4, t * 2);
        SetColor(cr, hot);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 3 + 14 * t, 0, 2 * M_PI);
    SetColor(cr, Mix(Hex(0xc0e0ff), Hex(0x3050c0), t));
    cairo_set_line_width(cr, 2.5 * (1 - t) + 0.8);
    cairo_stroke(cr);
    // Seeded anew for each frame, so a spark keeps its own direction and speed and moves smoothly
    // through the cells.
    Rng rng(3);
    for (int i = 0; i < 8; ++i) {
        double a = 2 * M_PI * i / 8 + rng.Range(-0.3, 0.3);
        double d = 4 + 15 * t * rng.Range(0.8, 1.2);
        // The term 6 * t * t pulls the sparks down as if by gravity, and their radius shrinks from
        // 2.2 to 0.6.
        cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a) + 6 * t * t, 1.6 * (1 - t) + 0.6, 0, 2 * M_PI);
        SetColor(cr, Mix(Hex(0xffffc0), Hex(0xff8020), t));
        cairo_fill(cr);
    }
}

// A fire blast for the explosive brick, wide and flat like the brick.
void Blast(cairo_t* cr, double x, double y, double t) {
    double cx = x + 26, cy = y + 13;
    Rng rng(9);
    // Negative times belong to the cells before kBlastFirstCol. There t runs from -5/12 to -1/12,
    // so the ember grows from a radius of 4.3 to 5.7.
    if (t < 0) {  // embers before the blast
        double k = 1 + t;
        cairo_arc(cr, cx, cy, 2 + 4 * k, 0, 2 * M_PI);
        SetColor(cr, Hex(0xff9020));
        cairo_fill(cr);
        return;
    }
    // The fire reaches full size at about t = 0.45, just as fade starts to rise from 0 towards 1.
    double grow = std::min(1.0, t * 2.2);
    double fade = std::max(0.0, (t - 0.45) / 0.55);
    for (int i = 0; i < 9; ++i) {
        double a = 2 * M_PI * i / 9;
        // Three random numbers are drawn per puff in a fixed order, and none depends on t. Drawing
        // them conditionally would shift the numbers that follow, and puffs and debris would jump
        // between frames.
        double dx = std::cos(a) * 18 * grow * rng.Range(0.7, 1.2), dy = std::sin(a) * 7 * grow * rng.Range(0.7, 1.2);
        double rr = (6 + 5 * grow) * rng.Range(0.8, 1.2) * (1 - 0.4 * fade);
        cairo_arc(cr, cx + dx, cy + dy - 4 * fade, rr, 0, 2 * M_PI);
        SetColor(cr, Mix(Hex(0xff5010), Hex(0x403030), fade));
        cairo_fill(cr);
    }
    // The white core goes out near the end: it is still there at t = 11/12, where fade is 0.85,
    // and missing from the last cell.
    if (fade < 0.9) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1.8, 1);
        cairo_arc(cr, 0, 0, (4 + 6 * grow) * (1 - fade), 0, 2 * M_PI);
        // Restoring brings back the scale but not the path, which belongs to no saved state. The
        // circle therefore stays stretched into an ellipse, while the gradient made below is laid
        // out in unstretched pixels.
        cairo_restore(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0.5, cx, cy, 16);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.85, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.5, 0.1);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    for (int i = 0; i < 6; ++i) {  // debris
        double a = rng.Range(0, 2 * M_PI);
        double d = 6 + 30 * t;
        cairo_rectangle(cr, cx + d * std::cos(a), cy + d * 0.45 * std::sin(a) + 8 * t * t, 2, 2);
        SetColor(cr, Hex(0x602010));
        cairo_fill(cr);
    }
}

// Golden sparkles that swirl open around the hidden brick as it appears.
void RevealBurst(cairo_t* cr, double x, double y, double t) {
    double cx = x + 22, cy = y + 23;
    for (int i = 0; i < 10; ++i) {
        // The angle grows with t, up to 3 radians, while the distance goes from 3 to 20 pixels, so
        // the sparkles move out along spirals.
        double a = 2 * M_PI * i / 10 + t * 3;
        double d = 3 + 17 * t;
        double s = 3.5 * (1 - t) + 1;
        StarPath(cr, cx + d * std::cos(a), cy + d * 0.85 * std::sin(a), s * 1.6, s * 0.6, 4, a);
        SetColor(cr, Mix(Hex(0xfff0a0), Hex(0xe07020), t));
        cairo_fill(cr);
    }
    // Cells 0 to 14 of the 26 show the ring; the division by 0.6 lets its colour and width run
    // their full course in that time.
    if (t < 0.6) {
        cairo_arc(cr, cx, cy, 4 + 16 * t, 0, 2 * M_PI);
        SetColor(cr, Mix(Hex(0xffffff), Hex(0xffc040), t / 0.6));
        cairo_set_line_width(cr, 2 * (1 - t / 0.6) + 0.7);
        cairo_stroke(cr);
    }
}

// Turns cell numbers into time. For the flash and the burst, dividing by the count less one makes
// the first cell t = 0 and the last exactly 1, for example i / 29 over the 30 flash cells.
void PaintExplosions(cairo_t* cr) {
    using namespace sprite;
    const int flashCells = kHitFlash.cols * kHitFlash.rows;
    ForEachCell(cr, kHitFlash, [&](double x, double y, int i) { HitFlash(cr, x, y, double(i) / (flashCells - 1)); });
    // 18 cells less the 5 before the blast, less one, gives 12: cell 5 is t = 0, cell 17 is t = 1,
    // and cells 0 to 4 come out negative, which Blast draws as embers.
    const int blastShown = kBlast.cols * kBlast.rows - kBlastFirstCol - 1;
    ForEachCell(cr, kBlast, [&](double x, double y, int i) {
        Blast(cr, x, y, double(i - kBlastFirstCol) / blastShown);
    });
    const int burstCells = kRevealBurst.cols * kRevealBurst.rows;
    ForEachCell(cr, kRevealBurst, [&](double x, double y, int i) { RevealBurst(cr, x, y, double(i) / (burstCells - 1)); });
}

void PaintStickyMark(cairo_t* cr, const Rect& r) {
    cairo_save(cr);
    cairo_move_to(cr, r.x + 1, r.y + 4);
    // The control points lie one pixel above r, but a curve does not reach them: its highest point
    // is 0.25 pixels below the top edge.
    cairo_curve_to(cr, r.x + 4, r.y - 1, r.x + r.w - 4, r.y - 1, r.x + r.w - 1, r.y + 4);
    cairo_line_to(cr, r.x + r.w - 3, r.y + 7);
    // The lower edge runs from right to left in three drips. The first is measured from the right
    // edge and the other two end at offsets from the left, so a change of width would alter the
    // middle one.
    cairo_curve_to(cr, r.x + r.w - 5, r.y + 13, r.x + r.w - 9, r.y + 13, r.x + r.w - 10, r.y + 7);
    cairo_curve_to(cr, r.x + 17, r.y + 10, r.x + 16, r.y + 13.5, r.x + 13, r.y + 8);
    cairo_curve_to(cr, r.x + 10, r.y + 11, r.x + 6, r.y + 12, r.x + 5, r.y + 7);
    cairo_close_path(cr);
    FillVGradient(cr, r.y, r.y + r.h, {{0, Hex(0xb0ff90)}, {0.5, Hex(0x40c030)}, {1, Hex(0x186010)}});
    SetColor(cr, Hex(0x0c3008));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, r.x + 8, r.y + 3.5, 1.2, 0, 2 * M_PI);
    SetColor(cr, {1, 1, 1, 0.8});
    cairo_fill(cr);
    cairo_restore(cr);
}

void PaintHighlightGlint(cairo_t* cr) {
    // the menu highlight is paddle 1 with a spare strip on its right: a little sparkle there
    const Rect& h = sprite::kHighlight;
    // The star spans about columns 81.3 to 89.7, just right of paddle 1, whose last column is 81,
    // and clear of drop 1 at column 93.
    StarPath(cr, h.x + h.w - 4.5, h.y + 11.5, 4.2, 1.2, 4, 0);
    SetColor(cr, Hex(0xfff4c0));
    cairo_fill(cr);
}

}  // namespace

// Paints the sheet from words, which only the pause picture uses. Overlapping pictures depend on
// the order here, so a new one should be checked against the rectangles it touches before it is
// inserted.
Picture PaintSpriteSheet(const Words& words) {
    using namespace sprite;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();

    PaintMosaicBlock(cr, kMosaic, Hex(0x2a3a70), Hex(0x0e1430));
    PaintPause(cr, words);
    for (const Rect& p : kPaddles) PaintPaddle(cr, p.x, p.y, p.w, p.h);
    PaintHighlightGlint(cr);
    PaintDrops(cr);   // after the paddles: nothing overlaps them but the highlight strip
    // Has to follow PaintDrops, since this ball lies within the ring of drop 1.
    Ball(cr, kBallNormal, Hex(0xf0f4ff), Hex(0x6070a0));
    PaintShot(cr, kShot);
    PaintStickyMark(cr, kSticky);
    StarPath(cr, kCatchMark.x + 4, kCatchMark.y + 4.5, 4.3, 1.9, 5, 0);
    SetColor(cr, Hex(0xffd040));
    // The fill keeps the path so that the brown outline below can follow the same star.
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x704000));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    Clip(cr, kLife);   // a small paddle whose body fills the 12 rows
    // PaintPaddle leaves 2 rows free above the body and 2 below. Starting 3 rows higher with a
    // height of 12 + 5 = 17 gives a body of 13 rows from one above kLife to its last row, and the
    // clip takes off the extra one.
    PaintPaddle(cr, kLife.x, kLife.y - 3, kLife.w, kLife.h + 5);
    Unclip(cr);
    PaintBar(cr, kBarrierBar, Hex(0xff3020), Hex(0xffd020), Hex(0x30e060));
    PaintBar(cr, kGhostBar, Hex(0xff40c0), Hex(0x8060ff), Hex(0x60d0ff));
    PaintDigits(cr);
    PaintExplosions(cr);
    // Each cell of a brick's block is painted as one frame, numbered row by row. The position and
    // size of the block come from BrickArts() and not from SheetLayout.h.
    for (const auto& [name, art] : BrickArts())
        for (int row = 0; row < art.rows; ++row)
            for (int col = 0; col < art.cols; ++col)
                PaintBrick(cr, name, art.x + col * art.w, art.y + row * art.h, art.w, art.h, row * art.cols + col,
                           art.cols * art.rows);

    Picture p = canvas.Take(110);
    // The time bars are drawn opaque: every pixel of them is a colour.
    LiftDarkPixels(p, 14);
    return p;
}

}  // namespace mk
