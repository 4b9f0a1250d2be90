# The pieces the cost scripts share (sourced, not run): failing, arithmetic, a private Xvfb, the
# picture's place on the screen and the pointer's moves and clicks on it through xdotool.
# The sourcing script sets `work` (its folder) and may set `log` (the program's output) and
# `trace` (the program's BRICKFALL_TRACE file).

# SDL's software renderer, which the targets are for, unless COST_RENDERER=default lets SDL choose.
renderer=${COST_RENDERER:-software}
renderer_env=()
[ "$renderer" = software ] && renderer_env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)

fail() { echo "cost: $*" >&2; exit 1; }
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
milliseconds() { awk "BEGIN { printf \"%d\", ($2 - $1) * 1000 }"; }   # FROM TO, in seconds

# A figure and its target, side by side; a missed target is counted and said again at the end.
missed=0
meets() { awk "BEGIN { exit !($1 $2 $3) }"; }
verdict() { if meets "$1" "$2" "$3"; then echo "met"; else echo "MISSED"; fi; }
check() {   # VALUE OP TARGET WHAT
  meets "$1" "$2" "$3" || { echo "cost: $4 ($1) is over its target ($2 $3)" >&2; missed=1; }
}

# start_xvfb SCREEN LOG: a private Xvfb on a free display (Xvfb picks it and writes its number to
# the pipe); sets `xvfb` to its process and DISPLAY to it.
xvfb=
start_xvfb() {
  local display_fd number
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp > "$2" 2>&1 &
  xvfb=$!
  read -r -t 10 -u "$display_fd" number || fail "Xvfb did not start; see $2"
  exec {display_fd}<&-
  export DISPLAY=:$number
}
stop_xvfb() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}

# copy_game: a fresh `work` folder with a copy of the game folder of `program`, so a run leaves the
# build's "Records" alone; `program` becomes the copy. The program and Xvfb end with the script.
game=
copy_game() {
  local game_dir; game_dir=$(dirname "$program")
  rm -rf "$work" && mkdir -p "$work"
  cp -r "$game_dir" "$work/game"
  rm -f "$work/game/records" "$work/game/Records"
  program="$work/game/$(basename "$program")"
  # The run's own settings, saved game and records, apart from the player's (a saved game would put
  # the continue offer on the menu).
  mkdir -p "$work/home/config" "$work/home/data" "$work/home/state"
  export XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state"
  trap end_session EXIT
}
end_session() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
alive() { kill -0 "$game" 2>/dev/null || fail "the program ended early; see $log"; }

# The picture's place on the screen: origin and scale of the mode being measured.
origin_x=0; origin_y=0; scale=1
# A point of the 640 x 480 picture on the screen.
at() { awk -v x="$1" -v y="$2" -v x0="$origin_x" -v y0="$origin_y" -v s="$scale" \
         'BEGIN { printf "%d %d", x0 + (x + 0.5) * s, y0 + (y + 0.5) * s }'; }
# fullscreen_place WIDTH HEIGHT MODE: "x y scale" of the picture on a full screen, as the program
# places it: pixel mode the largest whole multiple that fits, sharp and smooth the largest 4:3.
fullscreen_place() {
  awk -v w="$1" -v h="$2" -v mode="$3" 'BEGIN {
    f = int(w / 640); if (int(h / 480) < f) f = int(h / 480)
    if (mode == "pixel" && f >= 1) s = f; else if (w * 480 <= h * 640) s = w / 640; else s = h / 480
    printf "%d %d %s\n", (w - int(640 * s)) / 2, (h - int(480 * s)) / 2, s }'
}
# shellcheck disable=SC2046
move() { xdotool mousemove $(at "$1" "$2"); }
click() { move "$1" "$2"; sleep 0.05; xdotool click 1; }
# wait_for_trace TEXT SECONDS: the line of the trace that holds TEXT
wait_for_trace() {
  local line
  for _ in $(seq $(( $2 * 20 ))); do
    line=$(grep -m1 -F "$1" "$trace" 2>/dev/null || true)
    [ -n "$line" ] && { echo "$line"; return; }
    sleep 0.05
  done
  fail "no \"$1\" in the trace within $2 s"
}
