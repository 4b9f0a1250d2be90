// The screen's buttons as hot zones, and the range of the clamped pointer they are tested
// against. The handlers test them; the program also tells the platform's keys and controllers
// where they are, so the arrow keys can jump between the menu items.
#pragma once
#include <climits>

constexpr int PointerMaxX = 590;
constexpr int PointerMaxY = 410;

// An open rectangle: neither bound belongs to it.
struct HotZone {
    int Left;
    int Top;
    int Right;
    int Bottom;
};

// Shown only while a game left in play waits: between the title and the first item.
constexpr HotZone ContinueItem{100, 200, 540, 246};
constexpr HotZone NewGameItem{231, 250, 345, 297};
constexpr HotZone TableItem{117, 300, 494, 347};
constexpr HotZone QuitItem{218, 353, 362, 407};
constexpr HotZone MusicSlider{570, 100, INT_MAX, INT_MAX};
constexpr HotZone SoundSlider{550, 100, 570, INT_MAX};
constexpr HotZone SettingsSwitch{550, INT_MIN, INT_MAX, 100};
constexpr HotZone OkButton{270, 300, 400, 400};
// The table's rows 1..10, one under the other from FirstTableRow (the rows' text, and the gap
// below each).
constexpr HotZone FirstTableRow{50, 48, PointerMaxX, 68};
constexpr int TableRowPitch = 20;
// Which row of the table the pointer is on: 1..10, or 0 for none.
int TableRowAt(int x, int y);
// A click on a row of the table, its name entry done: the program may show that row's game
// again (a kept replay). Nothing of the game's state changes; none installed, nothing happens.
void SetTableRowClicked(void (*clicked)(int row));
