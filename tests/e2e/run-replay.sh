#!/usr/bin/env bash
# A kept game in the real program under Xvfb: a short game played (launches, the paddle away)
# to the table, a name typed; its replay is kept, checks out headless (--verify), and a click on
# its row opens it in a window of its own, whose picture moves. Escape ends it, "ok" and "Выход"
# end the game.
# Usage: run-replay.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game
start_display
export XDG_STATE_HOME=$work/state
replays=$XDG_STATE_HOME/brickfall/replays
(cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" > "$work/game.log" 2>&1) &
game=$!
sleep 2
pass_intro menu 0
click 288 273 1.5            # "Новая игра"
on_table=
for i in $(seq 60); do       # each launch breaks a brick or two, then the ball is lost
  click 300 400 0.2
  xdotool mousemove 0 400; sleep 0.4
  xdotool mousemove 600 400; sleep 0.4
  shot play
  if [ "$(count_colour play 0 0 255 60 50 600 200)" -gt 50 ]; then on_table=$i; break; fi
done
[ -n "$on_table" ] || fail "the game never reached the table"
sleep 1
xdotool type ab; key Return
file=$(ls "$replays"/*.bfr 2>/dev/null | head -n 1)
[ -n "$file" ] || fail "no replay kept in $replays"
(cd "$work" && "$program" --verify="$file" > "$work/verify.log" 2>&1) || fail "the kept game does not check out; see $work/verify.log"
grep -q "it matches" "$work/verify.log" || fail "verify: no match; see $work/verify.log"

click 300 58 3               # the first row: its game
# The window's title is the caption, "Повтор: ab, очки N, уровень L" (xdotool's match takes no
# Cyrillic, so the player's part of it is matched).
[ -n "$(xdotool search --name ': ab, ' 2>/dev/null)" ] || fail "no replay window"
shot replay-1; sleep 1; shot replay-2
moved=$(compare -metric AE "$work/replay-1.png" "$work/replay-2.png" null: 2>&1 || true)
[ "${moved%% *}" -gt 20 ] || fail "the replay's picture does not move ($moved pixels changed)"
[ "$(count_colour replay-1 255 255 0 0 0 400 30)" -gt 20 ] || fail "no caption line over the replay"
key Escape 1
[ -z "$(xdotool search --name ': ab, ' 2>/dev/null)" ] || fail "Escape did not end the replay"
click 330 350 1.5            # "ok"
xdotool mousemove 20 20; sleep 0.3
quit_from_menu "$work/game.log"
echo "e2e: replay passed"
