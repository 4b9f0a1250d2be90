#!/usr/bin/env bash
# What the real program costs in a real window: it runs under Xvfb, driven by xdotool, for a while
# in the menu and a while in play, and reports the CPU time it used per second of wall time in each
# phase, its peak resident memory and the time from "Вперёд" to the first menu frame.
# Usage: run-cost.sh PATH/TO/brickfall [WORK_FOLDER]
# Environment: COST_SECONDS (length of each phase, 30); COST_COLOURS=16 to play in 65536 colours
# instead of 256; COST_RENDERER=software to make SDL draw the window with its software renderer
# rather than the one it picks (OpenGL, which under Xvfb is Mesa's llvmpipe); COST_REPORT_ONLY=1
# to exit 0 even when a target is missed.
# The program writes its moments to BRICKFALL_TRACE: the click of "Вперёд" and the first frame.
set -euo pipefail
program=$(readlink -f "$1")
work=$(readlink -f "${2:-$(dirname "$program")/../cost}")
seconds=${COST_SECONDS:-30}
colours=${COST_COLOURS:-256}
[ "$colours" = 16 ] && colours=65536
renderer=${COST_RENDERER:-default}
renderer_env=()
[ "$renderer" = software ] && renderer_env=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)

# Targets: a twentieth of one core in each phase, 80 MB resident, 300 ms to the menu.
max_cpu_percent=5
max_rss_kb=$(( 80 * 1024 ))
max_first_frame_ms=300

game_dir=$(dirname "$program")
rm -rf "$work" && mkdir -p "$work"
# A copy of the game folder, so the run leaves the build's "Records" alone.
cp -r "$game_dir" "$work/game"
rm -f "$work/game/records" "$work/game/Records"
program="$work/game/$(basename "$program")"
trace="$work/trace"

game=
xvfb=
cleanup() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 640x480x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 -u "$display_fd" number || { echo "cost: Xvfb did not start; see $work/xvfb.log" >&2; exit 1; }
exec {display_fd}<&-
export DISPLAY=:$number

fail() { echo "cost: $*" >&2; exit 1; }
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
milliseconds() { awk "BEGIN { printf \"%d\", ($2 - $1) * 1000 }"; }   # FROM TO, in seconds
clock_ticks=$(getconf CLK_TCK)
# CPU seconds (user + system, every thread) a process has used so far.
cpu_seconds() {
  local stat; stat=$(< "/proc/$1/stat")
  stat=${stat##*) }   # the fields after the command name, which may hold spaces
  # shellcheck disable=SC2086
  set -- $stat
  calc "(${12} + ${13}) / $clock_ticks"
}
peak_rss_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
alive() { kill -0 "$game" 2>/dev/null || fail "the program ended early; see $work/game.log"; }
click() { xdotool mousemove "$1" "$2"; sleep 0.05; xdotool click 1; }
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

# measure SECONDS MOVER: measures the program while MOVER runs once a second with the second's
# number; prints the program's CPU seconds per second, then Xvfb's.
measure() {
  local t0 c0 x0 t1 c1 x1 i
  t0=$(now); c0=$(cpu_seconds "$game"); x0=$(cpu_seconds "$xvfb")
  for i in $(seq "$1"); do
    "$2" "$i"
    sleep 1
    alive
  done
  t1=$(now); c1=$(cpu_seconds "$game"); x1=$(cpu_seconds "$xvfb")
  calc "($c1 - $c0) / ($t1 - $t0)"; echo
  calc "($x1 - $x0) / ($t1 - $t0)"; echo
}

# The menu: the pointer wanders over the three items and the empty places beside them.
menu_points=("100 100" "288 273" "420 200" "300 323" "60 420" "290 380" "500 300")
menu_mover() {
  # shellcheck disable=SC2086
  (( $1 % 3 == 0 )) && xdotool mousemove ${menu_points[$(( $1 / 3 % ${#menu_points[@]} ))]}
  return 0
}
# Play: the paddle sweeps across, and every few seconds a click launches a ball waiting on it.
play_mover() {
  xdotool mousemove $(( 40 + ($1 * 97) % 520 )) 400
  (( $1 % 4 == 0 )) && xdotool click 1
  return 0
}

(cd "$work/game" && exec env BRICKFALL_TRACE="$trace" SDL_AUDIODRIVER=dummy "${renderer_env[@]}" "$program" \
   > "$work/game.log" 2>&1) &
game=$!
sleep 2
alive
if [ "$colours" = 65536 ]; then
  click 20 10; sleep 0.5        # the menu "Цвета"
  click 40 31; sleep 0.5        # its item "65536 цветов"
fi

pressed=$(now)
click 578 454                  # "Вперёд" (below the 20-pixel menu bar)
clicked=$(wait_for_trace "click Вперёд" 5 | cut -d' ' -f1)
shown=$(wait_for_trace "first frame" 5 | cut -d' ' -f1)
first_frame_ms=$(milliseconds "$clicked" "$shown")
from_outside_ms=$(milliseconds "$pressed" "$shown")
sleep 1                        # the menu's reveal

mapfile -t menu < <(measure "$seconds" menu_mover)
[ "${#menu[@]}" = 2 ] || fail "the menu phase was cut short"
menu_rss_kb=$(peak_rss_kb "$game")

click 288 273                  # "Новая игра": the cover, then the first level
sleep 1.5
click 300 400                  # launch
mapfile -t play < <(measure "$seconds" play_mover)
[ "${#play[@]}" = 2 ] || fail "the play phase was cut short"
rss_kb=$(peak_rss_kb "$game")
import -window root "$work/play.png" 2>/dev/null || true

xdotool key Escape; sleep 1.2  # back to the menu, then "Выход"
click 290 380
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the program did not end from the menu"
game=

percent() { awk "BEGIN { printf \"%.2f\", $1 * 100 }"; }
menu_cpu=$(percent "${menu[0]}"); play_cpu=$(percent "${play[0]}")
{
  echo "cost of the real program, $seconds s per phase, Xvfb 640x480x24, dummy audio," \
       "$colours colours, $renderer renderer"
  printf '  menu:  %6s %% of one core   (Xvfb itself %s %%)\n' "$menu_cpu" "$(percent "${menu[1]}")"
  printf '  play:  %6s %% of one core   (Xvfb itself %s %%)\n' "$play_cpu" "$(percent "${play[1]}")"
  printf '  peak resident memory: %d kB (%d kB after the menu phase)\n' "$rss_kb" "$menu_rss_kb"
  printf '  "Вперёд" to the first menu frame: %d ms (%d ms from the xdotool click)\n' \
    "$first_frame_ms" "$from_outside_ms"
} | tee "$work/report.txt"

missed=0
below() { awk "BEGIN { exit !($1 < $2) }" || { echo "cost: $3 is over its target of $2" >&2; missed=1; }; }
below "$menu_cpu" "$max_cpu_percent" "the menu's CPU share"
below "$play_cpu" "$max_cpu_percent" "the play's CPU share"
below "$rss_kb" "$max_rss_kb" "the peak resident memory"
below "$first_frame_ms" "$max_first_frame_ms" "the time to the first menu frame"
[ "$missed" = 0 ] && echo "cost: every target met"
[ "${COST_REPORT_ONLY:-0}" = 1 ] && exit 0
exit "$missed"
