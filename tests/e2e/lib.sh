# Helpers for driving the real program in a real window under Xvfb with xdotool, sourced by the
# end-to-end runs. The sourcing script sets `work` (screenshots and logs go there) and
# `data_dir` (the game's data, whose pictures the screenshots are compared with).
# shellcheck shell=bash

fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }

# The two arguments of every run, PATH/TO/brickfall and WORK_FOLDER: `program`, `game_dir` (its
# folder) and `work`, made anew and empty.
take_arguments() {
  program=$(readlink -f "$1")
  work=$2
  game_dir=$(dirname "$program")
  rm -rf "$work" && mkdir -p "$work"
  work=$(readlink -f "$work")
}

# A copy of the game folder in $work/game, so a run writes its "Records" there and nothing of the
# build's; `program` and `data_dir` then name the copy.
copy_game() {
  cp -r "$game_dir" "$work/game"
  rm -f "$work/game/records" "$work/game/Records"
  program="$work/game/$(basename "$program")"
  data_dir=$work/game
}

# Starts Xvfb on a free display (the server picks it) and exports DISPLAY; `stop_all` ends it
# and the game, if one runs (its pid in `game`). The screen is 640x480x24 unless a size comes first;
# further arguments go to Xvfb. A game started from a script never touches the user's own
# settings: they are read from and written to $work/config.
start_display() {
  export XDG_CONFIG_HOME=$work/config
  rm -f "$work/display"
  local screen=640x480x24
  case "${1:-}" in [0-9]*x[0-9]*x[0-9]*) screen=$1; shift ;; esac
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  trap stop_all EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start; see $work/xvfb.log"
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
  for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
}
# The game (pid in `game`) ends within five seconds with status 0; its log is $work/NAME.log.
expect_clean_end() {  # expect_clean_end NAME
  local status=0
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "$1: the program did not end; see $work/$1.log"
  wait "$game" || status=$?
  game=
  [ "$status" = 0 ] || fail "$1: exit status $status; see $work/$1.log"
}
stop_all() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  return 0
}

# A game whose player's files (level sets) lie in $work/data: copy_game, start_display, and
# `sets`, the folder of the player's level sets, made.
start_with_own_data() {
  copy_game
  start_display
  export XDG_DATA_HOME=$work/data
  sets=$XDG_DATA_HOME/brickfall/levels
  mkdir -p "$sets"
}
# Cell (column, row) of the level grid: its middle on the screen, at x = 14 + 34c, y = 64 + 18r.
cell_x() { echo $(( 14 + 34 * $1 + 16 )); }
cell_y() { echo $(( 64 + 18 * $1 + 8 )); }

shot() { import -window root "$work/$1.png"; }

# SDL's box is a top-level window named after the message's type (framed, under a window
# manager). The whole tree is read, so a long one never breaks the pipe.
# The game's window once it is there (up to 15 s, for a loaded machine); empty when it never came.
wait_for_game_window() {
  local id=""
  for _ in $(seq 150); do
    id=$(xdotool search --name '^Brickfall$' 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# Whether the window holds the game's 128 x 128 icon, given a few seconds to get it.
has_icon() {
  for _ in $(seq 50); do
    xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -qF 'Icon (128 x 128):' && return 0
    sleep 0.1
  done
  return 1
}
box_open() { xwininfo -root -tree | grep '^ *0x[0-9a-f]* "Error":' > /dev/null; }

# The game's window: "X Y W H" of its place on the screen, once the window is there (a switch
# between full screen and a window can take a while on a loaded machine).
geometry() {
  local id; id=$(wait_for_game_window)
  if [ -z "$id" ]; then
    if [ -n "${game:-}" ] && ! kill -0 "$game" 2>/dev/null; then fail "no game window: the game has ended"; fi
    fail "no game window"
  fi
  xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}
# The window comes to its place within a few seconds.
expect_geometry() {   # expect_geometry "X Y W H" WHAT
  local got
  for _ in $(seq 30); do
    got=$(geometry)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is at $got (x y w h), not $1"
}
# pixel NAME X Y: "r g b" of a screenshot
pixel() { convert "$work/$1.png" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
# bmp_pixel FILE X Y: "r g b" of a data picture
bmp_pixel() { convert "$data_dir/$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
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

# The menu as the intro's button leaves it, checked against the menu sheet. Screen places of the
# menu: the intro button "Вперёд" (below the 20-pixel menu bar), then items and buttons.
pass_intro() {        # pass_intro SHOT TOLERANCE
  click 578 454 1.5
  xdotool mousemove 20 20; sleep 0.8
  shot "$1"
  local p
  for p in "100 100" "600 200" "320 30" "200 440"; do
    # shellcheck disable=SC2086
    expect_like_bmp "$1" kiros.bmp $p "$2"
  done
}

# "Рекорды", the table with its rows, "ok" (the table is saved) and the menu again.
visit_table() {       # visit_table SUFFIX TOLERANCE
  click 300 323 1.2
  xdotool mousemove 600 20; sleep 0.3
  shot "table-$1"
  [ "$(count_colour "table-$1" 255 255 255 60 50 600 200)" -gt 50 ] || fail "table: no white row text"
  [ "$(count_colour "table-$1" 0 0 255 60 50 600 200)" -gt 50 ] || fail "table: no blue row text"
  click 330 350 1.5
  xdotool mousemove 20 20; sleep 0.3
  shot "after-table-$1"
  expect_like_bmp "after-table-$1" kiros.bmp 100 100 "$2"
}

# The computer player of an installed game, headless with no display at all: level 1 of the
# game's own levels, read from the installed data, is played once and cleared.
playtest_installed() {  # playtest_installed PROGRAM LOG
  local status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$1" --playtest=Brickfall:1 --runs=1 --each-run > "$2" 2>&1) ||
    status=$?
  [ "$status" = 0 ] || fail "the installed game's playtest exited with $status; see $2"
  grep -q '^run 1: cleared=1 ' "$2" || fail "the installed game's playtest did not clear level 1; see $2"
  grep -q '^Brickfall  *1  ' "$2" || fail "the installed game's playtest printed no line for level 1; see $2"
}

# "Выход", then the program's exit status must be 0.
quit_from_menu() {    # quit_from_menu LOG
  click 290 380 0.5
  local status=0
  wait "$game" || status=$?
  game=
  [ "$status" = 0 ] || fail "the game exited with $status; see $1"
}
