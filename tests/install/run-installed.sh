#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays the installed launcher under Xvfb: the intro,
# the menu, the table and "ok", then "Выход". The table must be saved as a 400-byte "Records" in
# $XDG_DATA_HOME/brickfall, the window must carry the installed icon, and nothing of the installed
# tree may change.
# Usage: run-installed.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$(readlink -f "$1")
work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(readlink -f "$work")
prefix=$work/prefix
data_dir=$prefix/share/brickfall
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/../e2e/lib.sh"

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
[ -x "$prefix/bin/brickfall" ] || fail "no launcher bin/brickfall"
[ "$(ls "$prefix/lib/brickfall")" = brickfall ] || fail "lib/brickfall holds more than the program"
[ -f "$data_dir/super.bmp" ] || fail "no data in share/brickfall"
for f in lang/ru.txt lang/en.txt en/kiros.bmp en/super.bmp en/best.bmp en/Avi1.avi; do
  [ -f "$data_dir/$f" ] || fail "no $f in share/brickfall: the English data does not ship"
done

# Every file of the installed tree with its checksum and mode.
tree_state() { (cd "$prefix" && find . -type f -printf '%m %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
tree_state > "$work/tree-before"

# The launcher hands its arguments on: --version answers, a bad option is refused with status 2.
"$prefix/bin/brickfall" --version | grep -q '^brickfall [0-9]' || fail "the launcher does not pass --version on"
status=0
"$prefix/bin/brickfall" --no-such-option 2> "$work/bad-option.log" || status=$?
[ "$status" = 2 ] || fail "the launcher's bad option exited with $status, not 2"

# The player's own folders, and a start from an unrelated folder, as from a desktop entry.
export HOME=$work/home XDG_DATA_HOME=$work/xdg SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$work/elsewhere"
start_display
(cd "$work/elsewhere" && exec "$prefix/bin/brickfall" > "$work/game.log" 2>&1) &
game=$!
sleep 2
shot intro
id=$(wait_for_game_window)
[ -n "$id" ] || fail "the installed game opened no window; see $work/game.log"
has_icon "$id" ||
  fail "the installed game's window carries no icon; see $work/game.log"
pass_intro menu 0
visit_table 8 0
quit_from_menu "$work/game.log"

records=$XDG_DATA_HOME/brickfall/Records
[ -f "$records" ] || fail "no Records in \$XDG_DATA_HOME/brickfall; see $work/game.log"
[ "$(stat -c %s "$records")" = 400 ] || fail "Records is $(stat -c %s "$records") bytes, not 400"
[ "$(ls -A "$XDG_DATA_HOME/brickfall")" = Records ] || fail "the per-user folder holds more than Records: $(ls -A "$XDG_DATA_HOME/brickfall")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from"
[ -z "$(ls -A "$HOME")" ] || fail "the game wrote into \$HOME although XDG_DATA_HOME is set"
tree_state > "$work/tree-after"
diff -u "$work/tree-before" "$work/tree-after" > "$work/tree.diff" || fail "the installed tree changed: $(cat "$work/tree.diff")"
echo "install: the installed game ran and kept its Records per user"
