#!/usr/bin/env bash
# The real program in a window and letterboxed on screens that are not 640 x 480, under Xvfb
# without a window manager:
# - on a 1280x1024 screen, --window opens a 1280x960 window, centred; the intro's button is clicked
#   at its scaled place; the menu is kiros.bmp enlarged twice, every picture pixel a 2x2 block;
#   during play the pointer cannot leave the window; Alt+Enter goes to full screen and back while
#   the game goes on (paused, then played on, then back to the menu) and F11 does the same; a
#   resized window keeps the picture's shape between bars and is worked at the new scale;
# - on a 1600x900 screen, full screen: the intro and the menu are letterboxed between black bars,
#   the intro switches to a 640x480 window and back while its video plays,
#   the intro's button and a menu item are clicked at their scaled places, and the game ends with
#   status 0 from its scaled "Выход".
# Usage: run-window.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game

start_game() {   # start_game LOG ARGS...
  local log=$1; shift
  # Each run starts from no settings: the window size one run keeps must not place the next.
  (cd "$work/game" && XDG_CONFIG_HOME="$work/config-${log%.log}" SDL_AUDIODRIVER=dummy exec "$program" "$@" \
    > "$work/$log" 2>&1) &
  game=$!
  for _ in $(seq 50); do xdotool search --name '^Brickfall$' > /dev/null 2>&1 && break; sleep 0.1; done
  sleep 1.5
}
# Screen point of a logical point for a picture placed at X0 Y0 scaled by S (a decimal).
at() { awk -v x="$1" -v y="$2" -v x0="$3" -v y0="$4" -v s="$5" 'BEGIN { printf "%d %d", x0 + (x + 0.5) * s, y0 + (y + 0.5) * s }'; }
# mean SHOT X0 Y0 W H: the mean brightness (0..255) of a box of a screenshot.
mean() { convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:int(255*mean+0.5)]' info:; }
# differing SHOT_A SHOT_B FUZZ: pixels that differ by more than FUZZ percent
differing() { compare -metric AE -fuzz "$3%" "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
crop() { convert "$work/$1.png" -crop "$3x$4+$5+$6" +repage "$work/$2.png"; }   # crop SHOT OUT W H X Y

# ---- a 2x window on 1280x1024 ----
start_display 1280x1024x24
start_game window.log --window
expect_geometry "0 32 1280 960" "--window on 1280x1024"
shot window-intro
# shellcheck disable=SC2046
click $(at 578 454 0 32 2) 1.5      # "Вперёд"
xdotool mousemove 1270 980; sleep 0.8   # the game's own pointer to the picture's corner
shot window-menu-screen
crop window-menu-screen window-menu 1280 960 0 32
# Every picture pixel is a 2x2 block of the window ...
convert "$work/window-menu.png" -sample 50% -sample 200% "$work/window-menu-blocks.png"
blocks=$(differing window-menu window-menu-blocks 0)
[ "$blocks" = 0 ] || fail "the 2x window is not a whole enlargement: $blocks pixels differ from their block"
# ... and the picture is the menu sheet's, bar the few moving bricks and the pointer.
convert "$data_dir/kiros.bmp" -crop 640x480+0+0 +repage -sample 200% "$work/kiros-2x.png"
off=$(differing window-menu kiros-2x 3)
[ "$off" -lt $(( 1280 * 960 * 3 / 100 )) ] || fail "the 2x menu differs from kiros.bmp enlarged in $off pixels"
echo "window: 2x menu matches kiros.bmp enlarged ($off of $(( 1280 * 960 )) pixels differ: moving bricks, pointer)"

# shellcheck disable=SC2046
click $(at 288 273 0 32 2) 1.5      # "Новая игра"
# shellcheck disable=SC2046
click $(at 300 400 0 32 2) 0.5      # launch
# During play the pointer stays in the window.
xdotool mousemove 640 1020; sleep 0.3
read -r px py < <(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
(( py < 32 + 960 )) || fail "during play the pointer left the window: it is at $px,$py"
xdotool mousemove 640 600; sleep 0.2

key alt+Return 1
expect_geometry "0 0 1280 1024" "Alt+Enter from the window"
key Pause 0.5                       # the game goes on in full screen: it pauses ...
shot fullscreen-pause
[ "$(mean fullscreen-pause 0 0 1280 32)" = 0 ] || fail "full screen on 1280x1024: no black bar above the picture"
[ "$(mean fullscreen-pause 0 992 1280 32)" = 0 ] || fail "full screen on 1280x1024: no black bar below the picture"
# shellcheck disable=SC2046
expect_like_sheet fullscreen-pause super.bmp $(at 289 157 0 32 2) 140 567 0
key alt+Return 1
expect_geometry "0 32 1280 960" "Alt+Enter back to the window"
shot window-pause
# shellcheck disable=SC2046
expect_like_sheet window-pause super.bmp $(at 289 157 0 32 2) 140 567 0
# Out of the pause the pointer is free again.
xdotool mousemove 640 1020; sleep 0.3
read -r px py < <(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
(( py >= 32 + 960 )) || fail "while paused the pointer is still held in the window ($px,$py)"
xdotool mousemove 640 600; sleep 0.2
key Pause 0.5                       # ... and plays on
key F11 1
expect_geometry "0 0 1280 1024" "F11 from the window"
key F11 1
expect_geometry "0 32 1280 960" "F11 back to the window"
key Escape 1.5                      # back to the menu
xdotool mousemove 1270 980; sleep 0.5
shot window-back
# shellcheck disable=SC2046
expect_like_sheet window-back kiros.bmp $(at 100 100 0 32 2) 100 100 0
# A window resized to 1000x900: the picture, 1000x750, keeps its shape between bars above and
# below, and the menu is worked at its new place.
xdotool windowsize "$(xdotool search --name '^Brickfall$' | head -n 1)" 1000 900; sleep 1
expect_geometry "0 32 1000 900" "the resized window"
shot window-resized
[ "$(mean window-resized 0 32 1000 75)" = 0 ] || fail "the resized window has no black bar above the picture"
[ "$(mean window-resized 0 857 1000 75)" = 0 ] || fail "the resized window has no black bar below the picture"
[ "$(mean window-resized 0 107 1000 750)" -gt 4 ] || fail "the resized window shows no picture between its bars"
# shellcheck disable=SC2046
click $(at 290 380 0 107 1.5625) 0.5   # "Выход"
status=0
wait "$game" || status=$?
game=
[ "$status" = 0 ] || fail "the windowed game exited with $status; see $work/window.log"
echo "window: 2x window, intro, menu, play, Alt+Enter, F11 and a resized window passed"
kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; xvfb=

# ---- full screen, letterboxed, on 1600x900 ----
start_display 1600x900x24
start_game wide.log
expect_geometry "0 0 1600 900" "full screen on 1600x900"
shot wide-intro
[ "$(mean wide-intro 0 0 200 900)" = 0 ] || fail "the intro has no black bar on the left"
[ "$(mean wide-intro 1400 0 200 900)" = 0 ] || fail "the intro has no black bar on the right"
[ "$(mean wide-intro 200 40 1200 800)" -gt 4 ] || fail "the intro's picture is not between the bars"
# The intro video goes on through a switch: a window of 640x480 (the largest multiple that fits
# 1600x900), centred, then full screen again.
key F11 1
expect_geometry "480 210 640 480" "F11 on the intro on 1600x900"
shot wide-intro-window
[ "$(mean wide-intro-window 480 230 640 460)" -gt 4 ] || fail "the intro's window shows no video"
key alt+Return 1
expect_geometry "0 0 1600 900" "Alt+Enter back to full screen on the intro"
# shellcheck disable=SC2046
click $(at 578 454 200 0 1.875) 1.5  # "Вперёд" at its scaled place
xdotool mousemove 1590 890; sleep 0.8
shot wide-menu
[ "$(mean wide-menu 0 0 200 900)" = 0 ] || fail "the menu has no black bar on the left"
[ "$(mean wide-menu 1400 0 200 900)" = 0 ] || fail "the menu has no black bar on the right"
crop wide-menu wide-menu-picture 1200 900 200 0
convert "$work/wide-menu-picture.png" -resize 640x480! "$work/wide-menu-small.png"
convert "$data_dir/kiros.bmp" -crop 640x480+0+0 +repage "$work/kiros-1x.png"
off=$(differing wide-menu-small kiros-1x 12)
[ "$off" -lt $(( 640 * 480 * 5 / 100 )) ] || fail "the letterboxed menu differs from kiros.bmp in $off of $(( 640 * 480 )) pixels"
echo "wide: letterboxed menu matches kiros.bmp ($off of $(( 640 * 480 )) pixels differ after scaling back)"
# shellcheck disable=SC2046
click $(at 300 323 200 0 1.875) 1.2  # "Рекорды" at its scaled place: the table
xdotool mousemove 1590 890; sleep 0.3
shot wide-table
# The table's white and blue row text, in the scaled rows' place.
[ "$(count_colour wide-table 255 255 255 312 94 1125 375)" -gt 50 ] || fail "wide table: no white row text"
[ "$(count_colour wide-table 0 0 255 312 94 1125 375)" -gt 50 ] || fail "wide table: no blue row text"
# shellcheck disable=SC2046
click $(at 330 350 200 0 1.875) 1.5  # "ok"
# shellcheck disable=SC2046
click $(at 290 380 200 0 1.875) 0.5  # "Выход"
status=0
wait "$game" || status=$?
game=
[ "$status" = 0 ] || fail "the letterboxed game exited with $status; see $work/wide.log"
echo "wide: letterboxed intro, menu and table on 1600x900 passed"
echo "e2e window: passed"
