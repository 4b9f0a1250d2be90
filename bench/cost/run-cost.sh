#!/usr/bin/env bash
# What the real program costs in a real window: it runs under Xvfb, driven by xdotool, for a while
# in the menu and a while in play, and reports the CPU time it used per second of wall time in each
# phase, its peak resident memory, the time from "Вперёд" to the first menu frame and the intervals
# between the frames of the play phase (median, 99th percentile, longest, how many over 25 ms),
# each beside its target.
# It does so full screen on a 640x480 screen, on a 1920x1080 and a 3840x2160 screen in each scaling
# mode, and in a 2x window (--window, 1280x960) on a 1280x1024 screen; then the level editor's CPU
# share, against the menu's target (run "editor").
# Usage: run-cost.sh PATH/TO/brickfall [WORK_FOLDER]
# Environment: COST_SECONDS (length of each phase, 20); COST_COLOURS=16 to play in 65536 colours
# instead of 256; COST_RENDERER=default to let SDL pick its renderer (where a GPU is found, OpenGL)
# rather than its software renderer, which the targets are for; COST_RUNS to measure only the runs
# named (e.g. "fullscreen-640x480-sharp window-2x"); COST_ARGS to give every run more program
# arguments (e.g. "--no-music", the menu's other target); COST_REPORT_ONLY=1 to exit 0 even when a
# target is missed.
# The program writes its moments to BRICKFALL_TRACE: the click of "Вперёд" and the first frame; and
# the wall-clock time of every frame to BRICKFALL_FRAME_TIMES when it ends.
set -euo pipefail
program=$(readlink -f "$1")
work=$(readlink -f "${2:-$(dirname "$program")/../cost}")
seconds=${COST_SECONDS:-20}
colours=${COST_COLOURS:-256}
[ "$colours" = 16 ] && colours=65536

# Targets: the CPU share of one core in the menu and in play, per screen (below); 80 MB resident
# at 640x480 and in the 2x window (a larger screen adds its window's own pixels, 4 bytes each, and
# has no target), 300 ms to the menu; in play a 99th percentile frame interval under 18 ms and none
# over 33 ms.
max_rss_kb=$(( 80 * 1024 ))
max_first_frame_ms=300
max_p99_ms=18
max_interval_ms=33

# shellcheck source=bench/cost/x-session.sh
. "$(dirname "$(readlink -f "$0")")/x-session.sh"

copy_game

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

# measure SECONDS MOVER: measures the program while MOVER runs once a second with the second's
# number; prints the program's CPU seconds per second, then Xvfb's, then the phase's start and end.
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
  echo "$t0"; echo "$t1"
}

# intervals FRAME_TIMES FROM TO: "median p99 longest over25" in ms of the frames between two times
intervals() {
  awk -v from="$2" -v to="$3" '{ t = $1 / 1e6; if (t >= from && t <= to) { if (n++) print (t - last) * 1000; last = t } }' "$1" |
    sort -n | awk '{ v[NR] = $1; if ($1 > 25) over++ }
      END { if (NR == 0) { print "0 0 0 0"; exit }
            m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.99 + 0.999)]; if (p == "") p = v[NR]
            printf "%.2f %.2f %.2f %d\n", m, p, v[NR], over + 0 }'
}

# The menu: the pointer wanders over the three items and the empty places beside them.
menu_points=("100 100" "288 273" "420 200" "300 323" "60 420" "290 380" "500 300")
menu_mover() {
  # shellcheck disable=SC2086
  (( $1 % 3 == 0 )) && move ${menu_points[$(( $1 / 3 % ${#menu_points[@]} ))]}
  return 0
}
# Play: the paddle sweeps across, and every few seconds a click launches a ball waiting on it.
play_mover() {
  move $(( 40 + ($1 * 97) % 520 )) 400
  (( $1 % 4 == 0 )) && xdotool click 1
  return 0
}

# The still menu: the pointer rests on an empty place and nothing moves but the menu's own
# animation; measured at 640x480 only, against its own target, with music or without it
# (COST_ARGS=--no-music).
still_run=fullscreen-640x480-sharp
if [[ " ${COST_ARGS:-} " == *" --no-music "* ]]; then still_target=0.5; else still_target=1.2; fi
still_mover() { return 0; }

percent() { awk "BEGIN { printf \"%.2f\", $1 * 100 }"; }

# run_mode NAME SCREEN ORIGIN_X ORIGIN_Y SCALE MENU_CPU_TARGET PLAY_CPU_TARGET RSS_TARGET ARGS...:
# one run of the program (RSS_TARGET in kB, or "none").
run_mode() {
  local name=$1 screen=$2 menu_target=$6 play_target=$7 rss_target=$8
  origin_x=$3; origin_y=$4; scale=$5
  shift 8
  # shellcheck disable=SC2086
  set -- "$@" ${COST_ARGS:-}
  if [ -n "${COST_RUNS:-}" ] && ! [[ " $COST_RUNS " == *" $name "* ]]; then return; fi
  local dir="$work/$name"
  mkdir -p "$dir"
  trace="$dir/trace"
  log="$dir/game.log"
  local frame_times="$dir/frame-times"

  start_xvfb "$screen" "$dir/xvfb.log"

  (cd "$work/game" && exec env BRICKFALL_TRACE="$trace" BRICKFALL_FRAME_TIMES="$frame_times" SDL_AUDIODRIVER=dummy \
     "${renderer_env[@]}" "$program" "$@" > "$log" 2>&1) &
  game=$!
  sleep 2
  alive
  if [ "$colours" = 65536 ]; then
    click 20 10; sleep 0.5        # the menu "Цвета"
    click 40 31; sleep 0.5        # its item "65536 цветов"
  fi

  local pressed clicked shown first_frame_ms from_outside_ms
  pressed=$(now)
  click 578 454                  # "Вперёд" (below the 20-pixel menu bar)
  clicked=$(wait_for_trace "click Вперёд" 5 | cut -d' ' -f1)
  shown=$(wait_for_trace "first frame" 5 | cut -d' ' -f1)
  first_frame_ms=$(milliseconds "$clicked" "$shown")
  from_outside_ms=$(milliseconds "$pressed" "$shown")
  sleep 1                        # the menu's reveal

  local menu play menu_rss_kb rss_kb
  mapfile -t menu < <(measure "$seconds" menu_mover)
  [ "${#menu[@]}" = 4 ] || fail "the menu phase was cut short"
  menu_rss_kb=$(peak_rss_kb "$game")
  local still=() still_cpu=
  if [ "$name" = "$still_run" ]; then
    move 560 120; sleep 1
    mapfile -t still < <(measure "$seconds" still_mover)
    [ "${#still[@]}" = 4 ] || fail "the still menu phase was cut short"
    still_cpu=$(percent "${still[0]}")
  fi

  click 288 273                  # "Новая игра": the cover, then the first level
  sleep 1.5
  click 300 400                  # launch
  mapfile -t play < <(measure "$seconds" play_mover)
  [ "${#play[@]}" = 4 ] || fail "the play phase was cut short"
  rss_kb=$(peak_rss_kb "$game")
  import -window root "$dir/play.png" 2>/dev/null || true

  xdotool key Escape; sleep 1.2  # back to the menu, then "Выход"
  click 290 380
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "the program did not end from the menu"
  game=
  stop_xvfb

  local menu_cpu play_cpu median p99 longest over
  menu_cpu=$(percent "${menu[0]}"); play_cpu=$(percent "${play[0]}")
  [ -s "$frame_times" ] || fail "$name: the program wrote no frame times"
  read -r median p99 longest over < <(intervals "$frame_times" "${play[2]}" "${play[3]}")
  {
    echo "$name: $seconds s per phase, Xvfb $screen, program arguments: ${*:-none}"
    printf '  menu:  %6s %% of one core (target <= %s %%: %s)   (Xvfb itself %s %%)\n' \
      "$menu_cpu" "$menu_target" "$(verdict "$menu_cpu" "<=" "$menu_target")" "$(percent "${menu[1]}")"
    [ -z "$still_cpu" ] || printf '  still menu: %6s %% of one core (target <= %s %%: %s)   (Xvfb itself %s %%)\n' \
      "$still_cpu" "$still_target" "$(verdict "$still_cpu" "<=" "$still_target")" "$(percent "${still[1]}")"
    printf '  play:  %6s %% of one core (target <= %s %%: %s)   (Xvfb itself %s %%)\n' \
      "$play_cpu" "$play_target" "$(verdict "$play_cpu" "<=" "$play_target")" "$(percent "${play[1]}")"
    printf '  play frame intervals: median %s ms, 99th percentile %s ms (target < %s: %s), longest %s ms (target <= %s: %s), %d over 25 ms\n' \
      "$median" "$p99" "$max_p99_ms" "$(verdict "$p99" "<" "$max_p99_ms")" \
      "$longest" "$max_interval_ms" "$(verdict "$longest" "<=" "$max_interval_ms")" "$over"
    if [ "$rss_target" = none ]; then
      printf '  peak resident memory: %d kB (no target on this screen; %d kB after the menu phase)\n' \
        "$rss_kb" "$menu_rss_kb"
    else
      printf '  peak resident memory: %d kB (target < %d kB: %s; %d kB after the menu phase)\n' \
        "$rss_kb" "$rss_target" "$(verdict "$rss_kb" "<" "$rss_target")" "$menu_rss_kb"
    fi
    printf '  "Вперёд" to the first menu frame: %d ms (target < %d: %s; %d ms from the xdotool click)\n' \
      "$first_frame_ms" "$max_first_frame_ms" "$(verdict "$first_frame_ms" "<" "$max_first_frame_ms")" \
      "$from_outside_ms"
  } | tee -a "$work/report.txt"

  check "$menu_cpu" "<=" "$menu_target" "$name: the menu's CPU share"
  [ -z "$still_cpu" ] || check "$still_cpu" "<=" "$still_target" "$name: the still menu's CPU share"
  check "$play_cpu" "<=" "$play_target" "$name: the play's CPU share"
  check "$p99" "<" "$max_p99_ms" "$name: the play's 99th percentile frame interval"
  check "$longest" "<=" "$max_interval_ms" "$name: the play's longest frame interval"
  [ "$rss_target" = none ] || check "$rss_kb" "<" "$rss_target" "$name: the peak resident memory"
  check "$first_frame_ms" "<" "$max_first_frame_ms" "$name: the time to the first menu frame"
}

# run_fullscreen WIDTH HEIGHT MODE MENU_CPU_TARGET PLAY_CPU_TARGET RSS_TARGET
run_fullscreen() {
  local place
  read -r -a place < <(fullscreen_place "$1" "$2" "$3")
  run_mode "fullscreen-$1x$2-$3" "$1x$2x24" "${place[0]}" "${place[1]}" "${place[2]}" "$4" "$5" "$6" --scale="$3"
}

# The level editor (--edit) on a copy of the game's own levels, full screen: the pointer wanders
# over the grid and the palette; its target is the menu's.
editor_mover() {
  move $(( 30 + ($1 * 53) % 560 )) $(( 70 + ($1 * 37) % 380 ))
  return 0
}
run_editor() {   # MENU_CPU_TARGET
  local editor_target=$1
  if [ -n "${COST_RUNS:-}" ] && ! [[ " $COST_RUNS " == *" editor "* ]]; then return; fi
  local dir="$work/editor"
  mkdir -p "$dir"
  log="$dir/game.log"
  origin_x=0; origin_y=0; scale=1
  start_xvfb 640x480x24 "$dir/xvfb.log"
  cp "$work/game/brickfall.levels" "$dir/editing.levels"
  (cd "$work/game" && exec env SDL_AUDIODRIVER=dummy "${renderer_env[@]}" "$program" --edit="$dir/editing.levels" \
     > "$log" 2>&1) &
  game=$!
  sleep 2
  alive
  local editor
  mapfile -t editor < <(measure "$seconds" editor_mover)
  [ "${#editor[@]}" = 4 ] || fail "the editor phase was cut short"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=
  stop_xvfb
  local editor_cpu; editor_cpu=$(percent "${editor[0]}")
  printf 'editor: %s s, Xvfb 640x480x24\n  editor: %6s %% of one core (target <= %s %%, as the menu: %s)   (Xvfb itself %s %%)\n' \
    "$seconds" "$editor_cpu" "$editor_target" "$(verdict "$editor_cpu" "<=" "$editor_target")" "$(percent "${editor[1]}")" | tee -a "$work/report.txt"
  check "$editor_cpu" "<=" "$editor_target" "editor: the editor's CPU share"
}

echo "cost of the real program, dummy audio, $colours colours, $renderer renderer" | tee "$work/report.txt"
# Targets per screen: menu, play (% of one core).
run_fullscreen 640 480 sharp 1.5 2 "$max_rss_kb"
for mode in sharp pixel smooth; do run_fullscreen 1920 1080 "$mode" 3 5 none; done
for mode in sharp pixel smooth; do run_fullscreen 3840 2160 "$mode" 6 10 none; done
run_mode window-2x 1280x1024x24 0 32 2 5 4 "$max_rss_kb" --window
run_editor 1.5

[ "$missed" = 0 ] && echo "cost: every target met"
[ "${COST_REPORT_ONLY:-0}" = 1 ] && exit 0
exit "$missed"
