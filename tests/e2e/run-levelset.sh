#!/usr/bin/env bash
# A player's level set in the real program under Xvfb: a set of two levels dropped into
# $XDG_DATA_HOME/brickfall/levels/ and chosen with --levels, played: its bricks stand on the
# screen where the game draws them, and the End key brings its second level. Then the set's
# compiled folder replaced by a planted link to the game's own folder: the game names the link,
# makes a folder of its own and leaves the game's own levels as they were. Then a set with a
# fault: the game names it (file, line and column, the level and the cell's row and column, in
# Russian) and goes on.
# Usage: run-levelset.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
start_with_own_data
empty='.................  .................'
{
  echo "name End to end"
  echo "level steel and red"
  printf 'picture 5\nmusic 2\ngrid\n'
  echo '#r...............  .................'
  echo "level green"
  printf 'picture 6\nmusic 3\ngrid\n'
  for _ in 1 2 3 4 5; do echo "$empty"; done
  echo '........g........  .................'
} > "$sets/e2e.levels"
{
  echo "name Broken"
  echo "level"
  printf 'picture 1\nmusic 1\ngrid\n'
  echo '?r...............  .................'
} > "$sets/bad.levels"

start_game() {       # start_game NAME SET
  (cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" --levels="$2" > "$work/game-$1.log" 2>&1) &
  game=$!
  sleep 2
}

start_game good e2e
pass_intro menu-good 0
click 288 273 2.5            # "Новая игра": the cover, then the set's first level
xdotool mousemove 600 470; sleep 0.3
shot play-1
# steel (sheet 0,282) in cell (0, 0) and red (sheet 0,262) in cell (1, 0): the game's own first
# level has no brick in that row
expect_like_sheet play-1 super.bmp "$(cell_x 0)" "$(cell_y 0)" 16 290 0
expect_like_sheet play-1 super.bmp "$(cell_x 1)" "$(cell_y 0)" 16 270 0
key End 2.5
xdotool mousemove 600 470; sleep 0.3
shot play-2
# green (sheet 102,262) in cell (8, 5)
expect_like_sheet play-2 super.bmp "$(cell_x 8)" "$(cell_y 5)" 118 270 0
key Escape 1.5
xdotool mousemove 20 20; sleep 0.3
quit_from_menu "$work/game-good.log"
play=$(find "$sets" -maxdepth 1 -name 'e2e-*.play' -type d)
[ -n "$play" ] && [ -f "$play/levels" ] || fail "the set was not compiled into $sets/e2e-<hash>.play"
[ ! -f "$work/game/Records" ] || [ "$(stat -c %s "$work/game/Records")" = 400 ] || fail "Records was damaged"

# The attack: the compiled folder is a link to the game's own folder.
cp "$work/game/levels" "$work/own-levels"; cp "$work/game/level1" "$work/own-level1"
rm -rf "$play"; ln -s "$work/game" "$play"
start_game link e2e
pass_intro menu-link 0
click 288 273 2.5
key Escape 1.5
xdotool mousemove 20 20; sleep 0.3
quit_from_menu "$work/game-link.log"
cmp -s "$work/game/levels" "$work/own-levels" || fail "the game's own levels were written through the link"
cmp -s "$work/game/level1" "$work/own-level1" || fail "the game's own level1 was written through the link"
[ -d "$play" ] && [ ! -L "$play" ] && [ -f "$play/levels" ] || fail "$play is not a folder of the game's own"
grep -q "was a link to $work/game" "$work/game-link.log" || fail "the link is not named; see $work/game-link.log"

start_game bad bad
click 578 454 2
# In the game's own language: the file's line and column, the level, the cell's row and column.
grep -q "bad.levels:6:2: уровень 1, ряд 1, столбец 2: кирпич налезает на кирпич ряд 1, столбец 1" "$work/game-bad.log" ||
  fail "the bad set's fault is not named; see $work/game-bad.log"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
game=
echo "levelset: passed"
