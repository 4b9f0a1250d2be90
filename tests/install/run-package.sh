#!/usr/bin/env bash
# Starts the game of the unpacked Debian packages (check-package.sh's root) under Xvfb: from
# /usr/games it must find its data in /usr/share/games/brickfall, show its intro with the
# packaged icon, reach the menu and end from "Выход"; and, with no display, its computer player
# must clear the game's first level from that data.
# Usage: run-package.sh PACKAGE_WORK_FOLDER WORK_FOLDER
set -euo pipefail
root=$(readlink -f "$1")/root
work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(readlink -f "$work")
data_dir=$root/usr/share/games/brickfall
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/../e2e/lib.sh"
[ -x "$root/usr/games/brickfall" ] || fail "no unpacked usr/games/brickfall in $root"

export HOME=$work/home XDG_DATA_HOME=$work/xdg SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
playtest_installed "$root/usr/games/brickfall" "$work/playtest.log"
start_display
(cd "$HOME" && exec "$root/usr/games/brickfall" > "$work/game.log" 2>&1) &
game=$!
id=$(wait_for_game_window)
[ -n "$id" ] || fail "the packaged game opened no window; see $work/game.log"
has_icon "$id" || fail "the packaged game's window carries no icon; see $work/game.log"
sleep 1
shot intro
pass_intro menu 0
quit_from_menu "$work/game.log"
echo "run-package: the packaged game found its data, showed its intro and menu, and ended"
