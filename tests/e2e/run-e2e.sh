#!/usr/bin/env bash
# Plays the real program under Xvfb: the intro (once with "65536 цветов", once in 256 colours),
# the menu, a game with launch, pause and Escape, the table and "ok", then quits from the menu.
# At each stop it takes a screenshot and checks pixels that must be there; the program must exit
# with status 0 and leave a 400-byte "Records".
# Usage: run-e2e.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
program=$(readlink -f "$1")
work=$2
game_dir=$(dirname "$program")
rm -rf "$work" && mkdir -p "$work"

# A copy of the game folder, so the run writes its "Records" there and nothing of the build's.
cp -r "$game_dir" "$work/game"
rm -f "$work/game/records" "$work/game/Records"
program="$work/game/$(basename "$program")"

display=:$(( 90 + RANDOM % 500 ))
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; [ -n "${game:-}" ] && kill $game 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

fail() { echo "e2e: $*" >&2; exit 1; }
shot() { import -window root "$work/$1.png"; }
# pixel NAME X Y: "r g b" of a screenshot
pixel() { convert "$work/$1.png" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
# bmp_pixel FILE X Y: "r g b" of a data picture
bmp_pixel() { convert "$work/game/$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
# close R1 G1 B1 R2 G2 B2 TOLERANCE
close() { local d1=$(( $1 - $4 )) d2=$(( $2 - $5 )) d3=$(( $3 - $6 )); (( ${d1#-} <= $7 && ${d2#-} <= $7 && ${d3#-} <= $7 )); }
expect_like_bmp() {   # SHOT FILE X Y TOLERANCE
  local got want; got=$(pixel "$1" "$3" "$4"); want=$(bmp_pixel "$2" "$3" "$4")
  # shellcheck disable=SC2086
  close $got $want "$5" || fail "$1: pixel ($3,$4) is ($got), $2 has ($want)"
}
expect_like_sheet() { # SHOT FILE X Y SHEET_X SHEET_Y TOLERANCE: a sprite of a sheet at its screen place
  local got want; got=$(pixel "$1" "$3" "$4"); want=$(bmp_pixel "$2" "$5" "$6")
  # shellcheck disable=SC2086
  close $got $want "$7" || fail "$1: pixel ($3,$4) is ($got), $2 ($5,$6) has ($want)"
}
count_colour() {      # SHOT R G B X0 Y0 W H: pixels of exactly that colour in the box
  convert "$work/$1.png" -crop "$7x$8+$5+$6" +repage -fuzz 4% -fill black +opaque "rgb($2,$3,$4)" -fill white -opaque "rgb($2,$3,$4)" \
      -format '%[fx:int(mean*w*h+0.5)]' info:
}
click() { xdotool mousemove "$1" "$2"; sleep 0.05; xdotool click 1; sleep "${3:-0.3}"; }
key() { xdotool key "$1"; sleep "${2:-0.3}"; }

play_once() {   # play_once DEPTH(8|16)
  local depth=$1 tol=0
  [ "$depth" = 16 ] && tol=8
  (cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" > "$work/game-$depth.log" 2>&1) &
  game=$!
  sleep 2
  shot "intro-$depth"
  if [ "$depth" = 16 ]; then
    click 20 10 0.5          # the menu "Цвета"
    shot "colours-menu"
    click 40 31 0.5          # its item "65536 цветов"
  fi
  click 578 454 1.5          # "Вперёд" (below the 20-pixel menu bar)
  xdotool mousemove 20 20; sleep 0.8
  shot "menu-$depth"
  for p in "100 100" "600 200" "320 30" "200 440"; do
    # shellcheck disable=SC2086
    expect_like_bmp "menu-$depth" kiros.bmp $p "$tol"
  done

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

  click 300 323 1.2          # "Рекорды"
  xdotool mousemove 600 20; sleep 0.3
  shot "table-$depth"
  [ "$(count_colour "table-$depth" 255 255 255 60 50 600 200)" -gt 50 ] || fail "table: no white row text"
  [ "$(count_colour "table-$depth" 0 0 255 60 50 600 200)" -gt 50 ] || fail "table: no blue row text"
  click 330 350 1.5          # "ok": cover, the table is saved, the menu returns
  xdotool mousemove 20 20; sleep 0.3
  shot "after-table-$depth"
  expect_like_bmp "after-table-$depth" kiros.bmp 100 100 "$tol"

  click 290 380 0.5          # "Выход"
  local status=0
  wait $game || status=$?
  game=
  [ "$status" = 0 ] || fail "the $depth-bit game exited with $status; see $work/game-$depth.log"
  [ "$(stat -c %s "$work/game/Records")" = 400 ] || fail "Records is not 400 bytes"
  echo "e2e: $depth-bit run passed"
}

play_once 16
play_once 8
cp "$work/menu-8.png" "$work/play-8.png" "$work/.." 2>/dev/null || true
echo "e2e: passed"
