#!/usr/bin/env bash
# A game left by SIGTERM waits in $XDG_STATE_HOME/brickfall/game.sav; the next start offers it on
# the menu above the first item (the shot "menu-offer.png" shows it); a click there brings it back
# paused, and SIGINT in play saves it again.
# Usage: run-continue.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
export SDL_AUDIODRIVER=dummy
copy_game
start_display
export XDG_STATE_HOME=$work/state
saved=$XDG_STATE_HOME/brickfall/game.sav

start() {   # start LOG
  (cd "$work/game" && exec "./$(basename "$program")" > "$work/$1.log" 2>&1) &
  game=$!
  [ -n "$(wait_for_game_window)" ] || fail "no window; see $work/$1.log"
  sleep 2
}

start first
pass_intro menu-plain 40
click 288 273 2
xdotool mousemove 300 300; sleep 0.5
shot in-play
kill -TERM "$game"
expect_clean_end first
[ -s "$saved" ] || fail "SIGTERM in play saved no game"
head -n 1 "$saved" | grep -q '^brickfall saved game 1$' || fail "the saved game has no header"

start second
pass_intro menu-second 40
xdotool mousemove 600 440; sleep 0.5
shot menu-offer
# The offer's band differs from the menu without it; the rest of the picture is the menu's own.
band() { convert "$work/$1.png" -crop 440x46+100+200 +repage "$work/$1-band.png"; }
band menu-offer
band menu-plain
changed=$(compare -metric AE "$work/menu-offer-band.png" "$work/menu-plain-band.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 500 ] || fail "no offer above the first item ($changed pixels differ)"
click 320 223 1
[ ! -e "$saved" ] || fail "the continued game still waits"
xdotool mousemove 300 300; sleep 0.3
shot continued
kill -INT "$game"
expect_clean_end second
[ -s "$saved" ] || fail "SIGINT in the continued game saved no game"
echo "run-continue: ok; the offer: $work/menu-offer.png"
