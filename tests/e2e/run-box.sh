#!/usr/bin/env bash
# The real program on a 640 x 480 desktop, on an X server with the fonts SDL's box draws with:
# - a window size kept from a larger desktop (or a huge one) opens a window that fits, at the
#   desktop's corner, and the size kept for the next run fits too;
# - the window's class is the one the desktop entry names, and it carries the game's icon; with
#   the icon file broken the game starts all the same, its window without one;
# - with a message box open, SIGTERM and SIGINT end the program (status 0) and take the box along;
#   a program killed outright (SIGKILL) takes it along too.
# Usage: run-box.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
export SDL_AUDIODRIVER=dummy
start_display

# A game with FILE missing, started and brought to the box; then SIGNAL.
ends_with_box_open() {   # ends_with_box_open NAME FILE SIGNAL [CLICK_X CLICK_Y]
  local name=$1 file=$2 signal=$3
  rm -rf "${work:?}/$name" && cp -r "$game_dir" "$work/$name" && rm -f "$work/$name/$file"
  (cd "$work/$name" && exec "./$(basename "$program")" --window > "$work/$name.log" 2>&1) &
  game=$!
  for _ in $(seq 50); do xdotool search --name '^Brickfall$' > /dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
  if [ $# -ge 5 ]; then
    # The intro's own box first (a missing film), then the button.
    for _ in $(seq 30); do box_open && break; sleep 0.1; done
    xdotool key Return; sleep 0.5
    xdotool mousemove "$4" "$5"; sleep 0.05; xdotool click 1; sleep 1
  fi
  for _ in $(seq 30); do box_open && break; sleep 0.1; done
  box_open || fail "$name: no message box; see $work/$name.log"
  kill "-$signal" "$game"
  if [ "$signal" = KILL ]; then
    wait "$game" 2> /dev/null || true
    game=
    # Nothing is left to end the box but the box's own process noticing its parent went.
    for _ in $(seq 30); do box_open || break; sleep 0.1; done
  else
    expect_clean_end "$name"
    sleep 0.3
  fi
  box_open && fail "$name: the box stayed after the program ended"
  return 0
}

# A window size kept from another desktop.
opens_fitting() {   # opens_fitting NAME WIDTH HEIGHT
  local name=$1 config=$work/config-$1
  mkdir -p "$config/brickfall"
  printf 'display = window\nwindow_width = %s\nwindow_height = %s\n' "$2" "$3" > "$config/brickfall/brickfall.ini"
  rm -rf "${work:?}/$name" && cp -r "$game_dir" "$work/$name"
  (cd "$work/$name" && XDG_CONFIG_HOME=$config exec "./$(basename "$program")" > "$work/$name.log" 2>&1) &
  game=$!
  local id
  id=$(wait_for_game_window)
  [ -n "$id" ] || fail "$name: no window"
  sleep 1
  local got
  got=$(xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
  [ "$got" = "0 0 640 480" ] || fail "$name: a kept ${2}x$3 window is at $got (x y w h), not 0 0 640 480"
  wm_class_matches
  has_icon "$id" || fail "$name: the window carries no icon: $(xprop -id "$id" _NET_WM_ICON | head -c 200)"
  kill -TERM "$game"; wait "$game" || true; game=
  grep -q '^window_width = 640$' "$config/brickfall/brickfall.ini" ||
    fail "$name: the size kept for the next run does not fit: $(cat "$config/brickfall/brickfall.ini")"
}
# The desktop entry names the class the window carries.
wm_class_matches() {
  local entry id class
  entry=$(dirname "$(readlink -f "$0")")/../../packaging/io.github.brickfall.Brickfall.desktop
  class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  [ -n "$class" ] || fail "the desktop entry names no StartupWMClass"
  id=$(xdotool search --name '^Brickfall$' | head -n 1)
  xprop -id "$id" WM_CLASS | grep -qF "\"$class\"" ||
    fail "the window's class is $(xprop -id "$id" WM_CLASS), not the desktop entry's $class"
}

# A broken icon file costs the window its icon only.
opens_without_icon() {
  local name=broken-icon id=""
  rm -rf "${work:?}/$name" && cp -r "$game_dir" "$work/$name"
  echo "no picture" > "$work/$name/icons/brickfall-128.png"
  (cd "$work/$name" && exec "./$(basename "$program")" --window > "$work/$name.log" 2>&1) &
  game=$!
  id=$(wait_for_game_window)
  [ -n "$id" ] || fail "$name: no window; see $work/$name.log"
  for _ in $(seq 50); do grep -q 'icons/brickfall-128.png' "$work/$name.log" && break; sleep 0.1; done
  grep -q 'icons/brickfall-128.png' "$work/$name.log" || fail "$name: the broken icon is not named; see $work/$name.log"
  xprop -id "$id" _NET_WM_ICON | grep -qF 'Icon (' && fail "$name: a broken icon file made an icon"
  kill -TERM "$game"
  expect_clean_end "$name"
}

opens_fitting from-a-large-desktop 1280 960
opens_fitting huge 16384 16384
echo "box: a kept window larger than the desktop opens fitting it, with the game's icon"
opens_without_icon
echo "box: a broken icon file leaves the window without one"

ends_with_box_open intro-term Avi1.avi TERM
ends_with_box_open intro-int Avi1.avi INT
ends_with_box_open intro-kill Avi1.avi KILL
echo "box: SIGTERM and SIGINT end the program while the intro's box is open, and SIGKILL takes the box along"
