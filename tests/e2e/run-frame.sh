#!/usr/bin/env bash
# The real program under a window manager (openbox) on an 800 x 600 desktop: a kept window size
# larger than the desktop opens as a window that fits the desktop together with the manager's
# frame, centred, at start and again after F11 to full screen and back; and the window's close
# request ends the program cleanly also while a message box is open.
# Usage: CLOSE_REQUEST=PATH/TO/close_request run-frame.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
export SDL_AUDIODRIVER=dummy
start_display 800x600x24
openbox --sm-disable > "$work/openbox.log" 2>&1 &
manager=$!
trap 'stop_all; kill "$manager" 2>/dev/null || true' EXIT
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

config=$work/config
mkdir -p "$config/brickfall"
printf 'display = window\nwindow_width = 1280\nwindow_height = 960\n' > "$config/brickfall/brickfall.ini"
cp -r "$game_dir" "$work/game"
(cd "$work/game" && exec "./$(basename "$program")" > "$work/frame.log" 2>&1) &
game=$!
id=""
id=$(wait_for_game_window)
[ -n "$id" ] || fail "no window; see $work/frame.log"

# The window with its frame lies inside the desktop and is centred in it (within a pixel).
fits_with_frame() {   # fits_with_frame WHEN
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
                                               /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ -n "$bottom" ] || fail "$1: the window manager put no frame around the window"
  local ox=$((x - left)) oy=$((y - top)) ow=$((w + left + right)) oh=$((h + top + bottom))
  [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le 800 ] && [ $((oy + oh)) -le 600 ] ||
    fail "$1: the window with its frame is at $ox,$oy ${ow}x$oh, not inside 800x600"
  local dx=$((ox - (800 - ox - ow))) dy=$((oy - (600 - oy - oh)))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1: the framed window $ox,$oy ${ow}x$oh is not centred"
}
sleep 1
fits_with_frame "at start"
xdotool key --window "$id" F11; sleep 1
xdotool key --window "$id" F11; sleep 1
fits_with_frame "after full screen and back"
kill -TERM "$game"
expect_clean_end frame
echo "frame: the window with its frame fits the desktop, at start and after a switch"

# The intro's box (its film missing) open, the game's window asked to close.
rm -f "$work/game/Avi1.avi"
(cd "$work/game" && exec "./$(basename "$program")" > "$work/close.log" 2>&1) &
game=$!
for _ in $(seq 50); do box_open && break; sleep 0.1; done
box_open || fail "no message box; see $work/close.log"
id=$(xdotool search --name '^Brickfall$' | head -n 1)
"${CLOSE_REQUEST:?}" "$id"
expect_clean_end close
sleep 0.3
box_open && fail "the box stayed after the program ended"
echo "frame: the window's close request ends the program while a message box is open"
