#!/usr/bin/env bash
# The options screen on the real program under Xvfb (1280x1024, no window manager): opened by F2
# on the intro, it switches the full screen to a window, the scaling to smooth, and the colours
# to 65536 and back to 256, each in the settings file at once; opened again by F2 on the game's
# menu, it leaves with Escape to the menu. The next start comes back in the window, smooth, and
# (looked at with --scale=sharp for one run) in 256 colours, every menu pixel the picture's own.
# Usage: run-options.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game
export HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
start_display 1280x1024x24
settings=$XDG_CONFIG_HOME/brickfall/brickfall.ini

start_game() {   # start_game LOG [OPTION...]
  local log=$1; shift
  (cd "$work/game" && exec "$program" "$@" > "$work/$log.log" 2>&1) &
  game=$!
  for _ in $(seq 50); do xdotool search --name '^Brickfall$' > /dev/null 2>&1 && break; sleep 0.1; done
  sleep 1.5
}
has_line() { grep -qx "$1" "$settings" || fail "the settings file has no line '$1': $(cat "$settings" 2>/dev/null)"; }
# The picture is 1280x960 at (0, 32) in both modes here: a logical point's place on the screen.
at() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", (x + 0.5) * 2, 32 + (y + 0.5) * 2 }'; }
# A row's ">" on the options screen (rows from y 42, 21 pixels apart).
more() { at 609 $(( 52 + 21 * $1 )); }
differing() { { compare -metric AE -fuzz 5% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | awk '{printf "%d", $1}'; }   # differing SHOT_A SHOT_B
# Pixels of a 2x picture that differ from their 2x2 block: none for a whole enlargement.
unblocked() {
  convert "$work/$1.png" -crop 1280x960+0+32 +repage "$work/$1-picture.png"
  convert "$work/$1-picture.png" -sample 50% -sample 200% "$work/$1-blocks.png"
  compare -metric AE "$work/$1-picture.png" "$work/$1-blocks.png" null: 2>&1 || true
}

# ---- the first run: every choice on the options screen ----
start_game run1
expect_geometry "0 0 1280 1024" "the first start"
[ ! -e "$settings" ] || fail "a settings file exists before any choice"
key F2 0.8                               # the options screen from the intro
# shellcheck disable=SC2046
click $(more 0) 1.5                      # display: a window
expect_geometry "0 32 1280 960" "the display row"
has_line "display = window"
# shellcheck disable=SC2046
{ click $(more 1) 0.5; click $(more 1) 0.5; }   # scaling: pixel, smooth
has_line "scale = smooth"
# shellcheck disable=SC2046
click $(more 3) 0.5                      # colours: 65536 ...
has_line "colors = 65536"
# shellcheck disable=SC2046
click $(more 3) 0.5                      # ... and back to 256
has_line "colors = 256"
shot options-intro
key Escape 0.8
# shellcheck disable=SC2046
click $(at 578 454) 1.5                  # "Вперёд"
xdotool mousemove 20 40; sleep 0.8
shot menu1
key F2 1                                 # the options screen from the game's menu
shot options-menu
# The same screen as on the intro (but for its notes), far from the menu.
(( $(differing options-menu options-intro) * 4 < $(differing menu1 options-intro) )) ||
  fail "F2 on the menu shows no options screen"
key Escape 1
shot menu1-again
(( $(differing menu1-again menu1) * 4 < $(differing menu1-again options-menu) )) ||
  fail "Escape does not return to the menu"
# shellcheck disable=SC2046
click $(at 290 380) 0.5                  # "Выход"
status=0; wait "$game" || status=$?; game=
[ "$status" = 0 ] || fail "the first run exited with $status"
echo "options: display, scaling and colours chosen and saved"

# ---- the second run: they come back ----
start_game run2
expect_geometry "0 32 1280 960" "the next start"
# shellcheck disable=SC2046
click $(at 578 454) 1.5
xdotool mousemove 20 40; sleep 0.8
shot menu2
(( $(unblocked menu2) > 10000 )) || fail "the menu is not drawn smooth at the next start"
# shellcheck disable=SC2046
click $(at 290 380) 0.5
wait "$game" || true; game=

# ---- 256 colours, seen through whole pixels for one run ----
start_game run3 --scale=sharp
# shellcheck disable=SC2046
click $(at 578 454) 1.5
xdotool mousemove 20 40; sleep 0.8
shot menu3
[ "$(unblocked menu3)" = 0 ] || fail "--scale=sharp at 2x is not whole pixels"
convert "$work/menu3-picture.png" -sample 50% -crop 500x240+20+40 +repage "$work/menu3-upper.png"
convert "$data_dir/kiros.bmp" -crop 500x240+20+40 +repage "$work/kiros-upper.png"
off=$({ compare -metric AE "$work/menu3-upper.png" "$work/kiros-upper.png" null: 2>&1 || true; } | awk '{printf "%d", $1}')
(( off < 600 )) || fail "the menu differs from kiros.bmp in $off pixels: not the 256-colour picture"
# shellcheck disable=SC2046
click $(at 290 380) 0.5
wait "$game" || true; game=
has_line "scale = smooth"
echo "options: the next start comes back in a window, smooth, in 256 colours"
