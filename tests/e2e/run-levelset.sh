#!/usr/bin/env bash
# A player's level set in the real program under Xvfb: a set of two levels dropped into
# $XDG_DATA_HOME/brickfall/levels/ and chosen with --levels, played: its bricks stand on the
# screen where the game draws them, and the End key brings its second level. Then a set with a
# fault: the game names it (file, line and column) and goes on.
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
[ -f "$sets/e2e.play/levels" ] || fail "the set was not compiled into $sets/e2e.play"
[ ! -f "$work/game/Records" ] || [ "$(stat -c %s "$work/game/Records")" = 400 ] || fail "Records was damaged"

start_game bad bad
click 578 454 2
grep -q "bad.levels:6:2: brick 2" "$work/game-bad.log" || fail "the bad set's fault is not named; see $work/game-bad.log"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
game=
echo "levelset: passed"
