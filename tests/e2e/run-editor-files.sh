#!/usr/bin/env bash
# The editor against what a hostile or careless run gives it, in the real program under Xvfb:
# - --edit with a folder, a fifo or /dev/zero: a line naming the file and status 1 at once, no
#   window, nothing read without end;
# - a set with unsaved work when SIGTERM comes: FILE.autosave beside the untouched file, status 0;
#   the next --edit of the file offers the copy (Enter takes it), Ctrl+S saves it in place;
# - a file that does not read as a set: its fault (file:line:column) on the screen, Escape leaves
#   and the file is as it was.
# Usage: run-editor-files.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
start_with_own_data

edit() { (cd "$work/game" && SDL_AUDIODRIVER=dummy timeout 20 "$program" --edit="$1" > "$work/$2.log" 2>&1); }

mkdir "$work/folder.levels"
mkfifo "$work/fifo.levels"
for odd in "$work/folder.levels" "$work/fifo.levels" /dev/zero; do
  name=$(basename "$odd")
  status=0
  edit "$odd" "$name" || status=$?
  [ "$status" = 1 ] || fail "--edit=$odd ended with status $status, not 1; see $work/$name.log"
  grep -q "brickfall: $odd: .*not a level set file" "$work/$name.log" || fail "--edit=$odd gave no clear line: $(cat "$work/$name.log")"
done
echo "editor-files: a folder, a fifo and /dev/zero end --edit with status 1 and a line"

set_file=$work/mine.levels
printf '# my own\nname Mine\nlevel\npicture 1\nmusic 1\ngrid\ng................  .................\n' > "$set_file"
cp "$set_file" "$work/before"
(cd "$work/game" && SDL_AUDIODRIVER=dummy exec "$program" --edit="$set_file" > "$work/term.log" 2>&1) &
game=$!
wait_for_game_window > /dev/null || fail "no window"
sleep 1
xdotool type r; key space; key Right; key space
shot unsaved
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" = 0 ] || fail "SIGTERM in the editor ended with status $status; see $work/term.log"
cmp -s "$set_file" "$work/before" || fail "SIGTERM changed the player's file"
[ -f "$set_file.autosave" ] || fail "no recovery copy; see $work/term.log"
grep -q '^rr...............  .................$' "$set_file.autosave" || fail "the copy lacks the unsaved bricks: $(cat "$set_file.autosave")"
grep -q '^# my own$' "$set_file.autosave" || fail "the copy lost the comment"
echo "editor-files: SIGTERM with unsaved work keeps FILE.autosave, the file untouched"

(cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" --edit="$set_file" > "$work/again.log" 2>&1) &
game=$!
wait_for_game_window > /dev/null || fail "no window"
sleep 1
shot offered
key Return 0.5
xdotool keydown ctrl key s keyup ctrl; sleep 0.5
shot taken
key Escape 1
wait "$game" || fail "the editor exited with an error; see $work/again.log"
game=
grep -q '^rr...............  .................$' "$set_file" || fail "the copy was not taken and saved: $(cat "$set_file")"
[ ! -f "$set_file.autosave" ] || fail "the copy stayed after the save"
cmp -s "$set_file.bak" "$work/before" || fail "the old file is not the .bak"
echo "editor-files: the next --edit offers the copy and Ctrl+S saves it"

printf '\xef\xbb\xbfname Broken\nlevel\npicture 1\nmusic 1\ngrid\nr...............  .................\n' > "$set_file"
cp "$set_file" "$work/before"
(cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" --edit="$set_file" > "$work/broken.log" 2>&1) &
game=$!
wait_for_game_window > /dev/null || fail "no window"
sleep 1
shot broken
grep -q "mine.levels:6:1:" "$work/broken.log" || fail "the fault's place is not named: $(cat "$work/broken.log")"
key Escape 1
wait "$game" || fail "the editor exited with an error; see $work/broken.log"
game=
cmp -s "$set_file" "$work/before" || fail "a file that did not read was changed"
echo "editor-files: passed"
