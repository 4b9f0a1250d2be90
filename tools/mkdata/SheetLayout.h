// Where the game takes each picture from on its two sheets ("super.bmp" and "kiros.bmp").
#pragma once

namespace mk {

// Fixes, in whole pixels, where the pictures of two sheets lie, with x and y as the top left
// corner. SpriteSheet.cpp paints into the sprite rectangles and grids. Several of them share
// pixels on purpose, so moving one can damage another.
struct Rect {
    int x, y, w, h;
};

namespace sprite {
constexpr int kWidth = 640, kHeight = 760;
constexpr Rect kMosaic{500, 510, 20, 20};
constexpr Rect kPause{1, 510, 279, 115};
constexpr Rect kPaddles[5] = {{212, 7, 60, 23}, {2, 42, 80, 23}, {100, 76, 110, 23}, {300, 76, 155, 23}, {300, 43, 195, 23}};
// Lies inside kDrops[1] (columns 93 to 120, rows 50 to 64).
constexpr Rect kBallNormal{97, 53, 8, 8};
constexpr Rect kBall15{320, 5, 15, 15};
constexpr Rect kBall20{351, 3, 20, 20};
constexpr Rect kBall22{385, 5, 22, 22};
constexpr Rect kBallGhost{532, 236, 16, 16};
constexpr Rect kBallFire{555, 235, 18, 18};
// Drops 1..19, index 0 unused.
constexpr Rect kDrops[20] = {{0, 0, 0, 0},
    {93, 50, 28, 15}, {42, 75, 25, 20}, {70, 75, 25, 20}, {254, 75, 42, 20}, {227, 45, 41, 19},
    {253, 177, 20, 30}, {289, 190, 32, 25}, {139, 365, 28, 15}, {320, 5, 15, 15}, {351, 3, 20, 20},
    {385, 5, 22, 22}, {423, 428, 30, 30}, {477, 232, 30, 30}, {555, 235, 20, 20}, {211, 71, 42, 22},
    {522, 275, 25, 16}, {556, 270, 36, 21}, {588, 298, 25, 45}, {550, 294, 14, 34}};
// The same rectangle as kDrops[8]: drop and barrier piece are one picture.
constexpr Rect kBarrier{139, 365, 28, 15};
constexpr Rect kSticky{4, 74, 31, 14};
// Shares its corner with kDrops[6] but ends at row 199, above the tag painted there.
constexpr Rect kGun{253, 177, 21, 23};
constexpr Rect kShot{277, 192, 4, 25};
constexpr Rect kCatchMark{432, 237, 8, 9};
constexpr Rect kLife{560, 198, 40, 12};
constexpr Rect kBarrierBar{439, 267, 13, 143};
constexpr Rect kGhostBar{492, 290, 9, 143};
constexpr int kDigitX = 0, kDigitY = 170, kDigitW = 25, kDigitH = 50;
// Columns 315 to 334, so it runs across kBall15, which starts at column 320.
constexpr Rect kSliderMusic{315, 9, 20, 5};
constexpr Rect kSliderSound{318, 9, 17, 5};
constexpr Rect kSliderEnd{24, 42, 37, 18};
constexpr Rect kHighlight{1, 40, 89, 22};
// w and h are the size of one cell, not of the grid.
struct Grid {
    int x, y, cols, rows, w, h;
};
constexpr Grid kHitFlash{0, 383, 10, 3, 40, 40};
constexpr Grid kBlast{0, 110, 9, 2, 70, 30};
// PaintExplosions gives the cells before this one negative times.
constexpr int kBlastFirstCol = 5;
constexpr Grid kRevealBurst{16, 673, 13, 2, 47, 41};
}  // namespace sprite

namespace menu {
constexpr int kWidth = 640, kHeight = 1060;
constexpr Rect kBackground{0, 0, 640, 480};
constexpr Rect kMosaic{500, 510, 20, 20};
constexpr Rect kPointer{5, 514, 37, 50};
constexpr Rect kTablePointer{5, 515, 40, 50};
constexpr sprite::Grid kAnimation{0, 580, 5, 4, 120, 120};
// Hot zones of the three items (open bounds), and where the highlight copies go.
constexpr Rect kZones[3] = {{231, 250, 114, 47}, {117, 300, 377, 47}, {218, 353, 144, 54}};
}  // namespace menu

}  // namespace mk
