#!/usr/bin/env bash
# From a pointer move to the paddle on the screen, in the real program under Xvfb: bench/cost's own
# tool (latency.c) moves the pointer with XTest and reads the paddle's rows with XShm until they
# change, and reports min / median / p90 / p99 / max for each input order, full screen and in a
# window on a 640x480 and a 1920x1080 screen, each beside its target. Before that it tests itself:
# on a still screen every move must time out, and a window that follows the pointer at once must
# be seen within a few milliseconds.
# Usage: run-latency.sh PATH/TO/brickfall PATH/TO/latency [WORK_FOLDER]
# Environment: LATENCY_MOVES (moves per run, 150); LATENCY_ORDERS (the input orders measured,
# "after-frame before-frame"; "unset" runs a program without --input-order, as a build older than
# the choice); COST_RUNS to measure only the runs named (e.g. "fullscreen-640x480");
# COST_RENDERER as for run-cost.sh; COST_REPORT_ONLY=1 to exit 0 even when a target is missed.
set -euo pipefail
program=$(readlink -f "$1")
tool=$(readlink -f "$2")
work=$(readlink -f "${3:-$(dirname "$program")/../latency}")
moves=${LATENCY_MOVES:-150}
orders=${LATENCY_ORDERS:-after-frame before-frame}

# Targets (ms): with before-frame the move is in the next frame presented, so the wait is what is
# left of the frame being shown (0 to 16.7 ms at 60 frames a second), a median of half of it. The
# game's own order shows it a frame later, by design, and is to be no worse than the loop
# before the choice was made: a median of 25 to 26.5 ms and a 99th percentile of 36 to 39 ms on
# every screen here.
before_median_ms=9
before_p99_ms=17.5
after_median_ms=27
after_p99_ms=40
# The self-test: a window that redraws on every motion event is seen within this.
follower_median_ms=5
self_test_moves=10
still_timeout_ms=150

# shellcheck source=bench/cost/x-session.sh
. "$(dirname "$(readlink -f "$0")")/x-session.sh"
copy_game
paddle_top=450      # the paddle's rows of the 640 x 480 picture
paddle_rows=23
pointer_x=250       # where the moves start, and how far they go
move_pixels=40

# "moves changed timed_out" and "min median p90 p99 max" from the tool's report
field() { awk -v key="$1" -v name="$2" '$1 == key { for (i = 2; i < NF; i += 2) if ($i == name) print $(i + 1) }' "$3"; }

self_test() {
  local dir="$work/self-test" status
  mkdir -p "$dir"
  start_xvfb 640x480x24 "$dir/xvfb.log"
  status=0
  "$tool" -d "$DISPLAY" -b 0,200,640,40 -n "$self_test_moves" -t "$still_timeout_ms" > "$dir/still.txt" || status=$?
  [ "$status" = 3 ] && [ "$(field moves timed_out "$dir/still.txt")" = "$self_test_moves" ] ||
    fail "self-test: on a still screen every move must time out; see $dir/still.txt"
  "$tool" -d "$DISPLAY" -F & game=$!
  sleep 0.5
  "$tool" -d "$DISPLAY" -b 0,200,640,40 -n "$self_test_moves" > "$dir/follower.txt" ||
    fail "self-test: a window following the pointer was not seen; see $dir/follower.txt"
  kill "$game"; wait "$game" 2>/dev/null || true; game=
  stop_xvfb
  local median; median=$(field latency median "$dir/follower.txt")
  printf 'self-test: still screen %d of %d moves timed out (as they must); a window following the pointer seen after a median %s ms (target <= %s: %s)\n' \
    "$self_test_moves" "$self_test_moves" "$median" "$follower_median_ms" "$(verdict "$median" "<=" "$follower_median_ms")" |
    tee -a "$work/report.txt"
  check "$median" "<=" "$follower_median_ms" "self-test: the follower's median"
}

# The picture's place: the program's window (found by its process) and the picture in it.
place_picture() {
  local id x y w h place
  id=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$X; y=$Y; w=$WIDTH; h=$HEIGHT
  read -r -a place < <(fullscreen_place "$w" "$h" sharp)
  origin_x=$(( x + place[0] )); origin_y=$(( y + place[1] )); scale=${place[2]}
}

# run_latency NAME SCREEN ORDER ARGS...
run_latency() {
  local name=$1 screen=$2 order=$3
  shift 3
  if [ -n "${COST_RUNS:-}" ] && ! [[ " $COST_RUNS " == *" $name "* ]]; then return; fi
  local dir="$work/$name-$order" option=()
  mkdir -p "$dir"
  trace="$dir/trace"
  log="$dir/game.log"
  [ "$order" = unset ] || option=(--input-order="$order")
  start_xvfb "$screen" "$dir/xvfb.log"
  (cd "$work/game" && exec env BRICKFALL_TRACE="$trace" SDL_AUDIODRIVER=dummy "${renderer_env[@]}" \
     "$program" "${option[@]}" "$@" > "$log" 2>&1) &
  game=$!
  sleep 2
  alive
  place_picture
  click 578 454                  # "Вперёд"
  wait_for_trace "first frame" 5 > /dev/null
  sleep 1
  click 288 273                  # "Новая игра": the cover, then the first level, the ball on the paddle
  sleep 2.5
  alive
  local band start
  band=$(awk -v x0="$origin_x" -v y0="$origin_y" -v s="$scale" -v top="$paddle_top" -v rows="$paddle_rows" \
           'BEGIN { printf "%d,%d,%d,%d", x0, y0 + top * s, 640 * s, rows * s }')
  start=$(at "$pointer_x" $(( paddle_top + paddle_rows / 2 )) | tr ' ' ,)
  local status=0
  "$tool" -d "$DISPLAY" -b "$band" -p "$start" -o "$(calc "$move_pixels * $scale" | cut -d. -f1)" \
    -n "$moves" > "$dir/latency.txt" || status=$?
  [ "$status" = 0 ] || [ "$status" = 3 ] || fail "$name $order: the tool failed; see $dir/latency.txt"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=
  stop_xvfb

  local median p99 timed_out median_target p99_target
  median=$(field latency median "$dir/latency.txt")
  p99=$(field latency p99 "$dir/latency.txt")
  timed_out=$(field moves timed_out "$dir/latency.txt")
  median_target=$before_median_ms; p99_target=$before_p99_ms
  [ "$order" = before-frame ] || { median_target=$after_median_ms; p99_target=$after_p99_ms; }
  printf '%-20s %-13s min %6s  median %6s  p90 %6s  p99 %6s  max %6s ms  timed out %s of %s   median <= %s: %s, p99 <= %s: %s   (poll %s ms)\n' \
    "$name" "$order" "$(field latency min "$dir/latency.txt")" "$median" "$(field latency p90 "$dir/latency.txt")" \
    "$p99" "$(field latency max "$dir/latency.txt")" "$timed_out" "$moves" \
    "$median_target" "$(verdict "$median" "<=" "$median_target")" "$p99_target" "$(verdict "$p99" "<=" "$p99_target")" \
    "$(field poll median "$dir/latency.txt")" | tee -a "$work/report.txt"
  check "$median" "<=" "$median_target" "$name $order: the median latency"
  check "$p99" "<=" "$p99_target" "$name $order: the 99th percentile latency"
  check "$timed_out" "==" 0 "$name $order: moves the picture never showed"
}

echo "latency of the real program, pointer move to paddle, $moves moves a run, $renderer renderer" | tee "$work/report.txt"
self_test
for order in $orders; do
  run_latency fullscreen-640x480 640x480x24 "$order" --fullscreen
  run_latency fullscreen-1920x1080 1920x1080x24 "$order" --fullscreen
  run_latency window-640x480 640x480x24 "$order" --window
  run_latency window-1920x1080 1920x1080x24 "$order" --window
done

[ "$missed" = 0 ] && echo "latency: every target met"
[ "${COST_REPORT_ONLY:-0}" = 1 ] && exit 0
exit "$missed"
