#!/usr/bin/env bash
# Plays the real program under Xvfb: the intro (once with "65536 цветов", once in 256 colours),
# the menu, a game with launch, pause and Escape, the table and "ok", then quits from the menu.
# At each stop it takes a screenshot and checks pixels that must be there; the program must exit
# with status 0 and leave a 400-byte "Records".
# Usage: run-e2e.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game
start_display

play_once() {   # play_once DEPTH(8|16)
  local depth=$1 tol=0
  [ "$depth" = 16 ] && tol=8
  # Each run starts from no settings: the first one's colour choice is kept for the next.
  (cd "$work/game" && XDG_CONFIG_HOME="$work/config-$depth" SDL_AUDIODRIVER=dummy "$program" > "$work/game-$depth.log" 2>&1) &
  game=$!
  sleep 2
  shot "intro-$depth"
  if [ "$depth" = 16 ]; then
    click 20 10 0.5          # the menu "Цвета"
    shot "colours-menu"
    click 40 31 0.5          # its item "65536 цветов"
  fi
  pass_intro "menu-$depth" "$tol"

  click 288 273 1.5          # "Новая игра": cover, then the first level
  shot "play-$depth"
  click 300 400 0.5          # launch
  key Pause 0.5
  shot "pause-$depth"
  expect_like_sheet "pause-$depth" super.bmp 289 157 140 567 "$tol"
  key Pause 0.5
  key Escape 1.2
  xdotool mousemove 20 20; sleep 0.3
  shot "back-$depth"
  expect_like_bmp "back-$depth" kiros.bmp 100 100 "$tol"

  visit_table "$depth" "$tol"
  quit_from_menu "$work/game-$depth.log"
  [ "$(stat -c %s "$work/game/Records")" = 400 ] || fail "Records is not 400 bytes"
  echo "e2e: $depth-bit run passed"
}

play_once 16
play_once 8
cp "$work/menu-8.png" "$work/play-8.png" "$work/.." 2>/dev/null || true
echo "e2e: passed"
