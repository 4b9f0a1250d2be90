#!/usr/bin/env bash
# The level editor in the real program under Xvfb: started with --edit=FILE, a level made with
# the mouse (the set's name typed, a red and a steel brick placed, a cell dragged over and one
# cleared with the right button), saved with Ctrl+S, played with F9 and back with Escape, left
# with Escape; then the set chosen with --levels and played: its bricks stand on the screen where
# the editor put them.
# Usage: run-editor.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
start_with_own_data
set_file=$work/made.levels

# The palette below the grid: the legend's bricks in their character order, 17 a row, 34 apart.
palette_x() { echo $(( 14 + 34 * ($1 % 17) + 16 )); }
palette_y() { echo $(( 384 + 20 * ($1 / 17) + 8 )); }
index_of() {  # the palette place of a brick character
  grep -E '^brick ' "$(dirname "$(readlink -f "$0")")/../../data/levels/legend.txt" | awk '{ print $2 }' |
    LC_ALL=C sort | grep -nxF -- "$1" | cut -d: -f1 | awk '{ print $1 - 1 }'
}

(cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" --edit="$set_file" > "$work/editor.log" 2>&1) &
game=$!
sleep 2
key F2; xdotool type --delay 50 "Made"; key Return
red=$(index_of r) steel=$(index_of '#')
click "$(palette_x "$red")" "$(palette_y "$red")"
click "$(cell_x 2)" "$(cell_y 1)"
# a drag over cells 4..6 of row 3, then the right button clears cell 5
xdotool mousemove "$(cell_x 4)" "$(cell_y 3)" mousedown 1
for c in 5 6; do sleep 0.1; xdotool mousemove "$(cell_x $c)" "$(cell_y 3)"; done
sleep 0.1; xdotool mouseup 1; sleep 0.3
xdotool mousemove "$(cell_x 5)" "$(cell_y 3)"; sleep 0.1; xdotool click 3; sleep 0.3
click "$(palette_x "$steel")" "$(palette_y "$steel")"
click "$(cell_x 0)" "$(cell_y 0)"
xdotool mousemove 620 470; sleep 0.5
shot editor
expect_like_sheet editor super.bmp "$(cell_x 2)" "$(cell_y 1)" 16 270 0
expect_like_sheet editor super.bmp "$(cell_x 0)" "$(cell_y 0)" 16 290 0
xdotool keydown ctrl key s keyup ctrl; sleep 0.5
# F9 plays the level at once in the game; Escape comes back to the editor where it was.
key F9 2.5
xdotool mousemove 620 470; sleep 0.3
shot played
expect_like_sheet played super.bmp "$(cell_x 4)" "$(cell_y 3)" 16 270 0
expect_like_sheet played super.bmp "$(cell_x 0)" "$(cell_y 0)" 16 290 0
key Escape 1
shot back-in-editor
expect_like_sheet back-in-editor super.bmp "$(cell_x 2)" "$(cell_y 1)" 16 270 0
expect_like_sheet back-in-editor super.bmp "$(palette_x "$steel")" "$(palette_y "$steel")" 16 290 0   # the palette
key Escape 1
wait "$game" || fail "the editor exited with an error; see $work/editor.log"
game=
[ -f "$set_file" ] || fail "the set was not saved; see $work/editor.log"
grep -q '^name Made$' "$set_file" || fail "the set's name is not in $set_file"
sed -n '/^grid$/,$p' "$set_file" | sed -n 2,5p > "$work/rows"
printf '%s\n' '#................  .................' '..r..............  .................' \
  '.................  .................' '....r.r..........  .................' | diff - "$work/rows" ||
  fail "the saved grid is not the one made"

(cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" --levels="$set_file" > "$work/game.log" 2>&1) &
game=$!
sleep 2
pass_intro menu 0
click 288 273 2.5
xdotool mousemove 620 470; sleep 0.3
shot play
expect_like_sheet play super.bmp "$(cell_x 2)" "$(cell_y 1)" 16 270 0
expect_like_sheet play super.bmp "$(cell_x 6)" "$(cell_y 3)" 16 270 0
expect_like_sheet play super.bmp "$(cell_x 0)" "$(cell_y 0)" 16 290 0
key Escape 1.5
xdotool mousemove 20 20; sleep 0.3
quit_from_menu "$work/game.log"
echo "editor: passed"
