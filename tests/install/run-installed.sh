#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays the installed launcher under Xvfb: the intro,
# the menu, the table and "ok", then "Выход". The table must be saved as a 400-byte "Records" in
# $XDG_DATA_HOME/brickfall, the window must carry the installed icon, and nothing of the installed
# tree may change. Before, the installed computer player clears the game's first level headless;
# after, the installed editor's check (F10) runs the installed program itself with --playtest on
# a private copy of the level, and leaving the editor ends it, leaving no file behind.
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
playtest_installed "$prefix/bin/brickfall" "$work/playtest.log"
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

# The editor's check: a wall of armour keeps the computer player busy for seconds.
check_set=$work/check.levels
{ printf 'name Checked\nlevel armour\npicture 1\nmusic 1\ngrid\n'
  for _ in $(seq 8); do printf 'HHHHHHHHHHHHHHHHH  .................\n'; done; } > "$check_set"
mkdir -p "$work/tmp"
(cd "$work/elsewhere" && TMPDIR=$work/tmp exec "$prefix/bin/brickfall" --edit="$check_set" > "$work/editor.log" 2>&1) &
game=$!
[ -n "$(wait_for_game_window)" ] || fail "the installed editor opened no window; see $work/editor.log"
sleep 1
key F10 0.5
checker=""
for _ in $(seq 50); do
  checker=$(pgrep -f -- "--playtest=$work/tmp/brickfall-check-" || true)
  [ -n "$checker" ] && break
  sleep 0.1
done
[ -n "$checker" ] || fail "F10 started no check with --playtest; see $work/editor.log"
[ "$(readlink "/proc/$checker/exe")" = "$prefix/lib/brickfall/brickfall" ] ||
  fail "the check runs $(readlink "/proc/$checker/exe"), not the installed program"
tr '\0' ' ' < "/proc/$checker/cmdline" | grep -Eq "^brickfall --playtest=$work/tmp/brickfall-check-[^ ]+:1 --runs=1 --each-run $" ||
  fail "the check's arguments are $(tr '\0' ' ' < "/proc/$checker/cmdline")"
copy=$(ls "$work/tmp" | grep '^brickfall-check-')
[ "$(stat -c %a "$work/tmp/$copy")" = 600 ] || fail "the check's copy of the level is not private"
sleep 0.5
shot check-running
key Escape 1
expect_clean_end editor
for _ in $(seq 20); do kill -0 "$checker" 2>/dev/null || break; sleep 0.1; done
kill -0 "$checker" 2>/dev/null && fail "the check goes on after the editor ended"
# Neither the copy nor the computer player's own folder for its run is left.
[ -z "$(ls -A "$work/tmp")" ] || fail "the check left files behind: $(ls -A "$work/tmp")"

records=$XDG_DATA_HOME/brickfall/Records
[ -f "$records" ] || fail "no Records in \$XDG_DATA_HOME/brickfall; see $work/game.log"
[ "$(stat -c %s "$records")" = 400 ] || fail "Records is $(stat -c %s "$records") bytes, not 400"
[ "$(ls -A "$XDG_DATA_HOME/brickfall")" = Records ] || fail "the per-user folder holds more than Records: $(ls -A "$XDG_DATA_HOME/brickfall")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from"
[ -z "$(ls -A "$HOME")" ] || fail "the game wrote into \$HOME although XDG_DATA_HOME is set"
tree_state > "$work/tree-after"
diff -u "$work/tree-before" "$work/tree-after" > "$work/tree.diff" || fail "the installed tree changed: $(cat "$work/tree.diff")"
echo "install: the installed game ran, kept its Records per user, and its computer player played"
