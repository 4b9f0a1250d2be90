#!/usr/bin/env bash
# The real program in a hostile environment: no display, a display that refuses, an 8-bit
# screen, damaged and missing data, a records file that cannot be written, two spellings of the
# records file, an unusable per-user folder, and close requests (the close button's message and
# SIGTERM) in the states where the game is stuck. The X server here has none of the fonts SDL's
# message box needs, so every message must reach standard error.
# Usage: run-hostile.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
program=$(readlink -f "$1")
work=$2
here=$(dirname "$(readlink -f "$0")")
game_dir=$(dirname "$program")
rm -rf "$work" && mkdir -p "$work"
data_dir=$game_dir
# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The server gets only its built-in fonts, none of which SDL's message box can use, whatever is
# installed: no box ever shows, so none blocks the run, and standard error must carry every message.
start_display -fp built-ins

# A fresh copy of the game folder for one case; the program runs from it.
fresh_game() {        # fresh_game NAME
  rm -rf "${work:?}/$1"
  cp -r "$game_dir" "$work/$1"
  rm -f "$work/$1/records" "$work/$1/Records"
  case_dir=$work/$1
}
start_game() {        # start_game NAME [ENV...]: runs the copy in the background
  local name=$1; shift
  (cd "$case_dir" && exec env "$@" "./$(basename "$program")" > "$work/$name.log" 2>&1) &
  game=$!
  sleep 2
}
game_window() { xdotool search --onlyvisible --name '^Brickfall$' | head -n 1; }
request_close() { python3 "$here/close-request.py" "$(game_window)"; }
# The program must end by itself within a few seconds, with status 0.
expect_in_log() {     # expect_in_log NAME TEXT
  grep -qiF -- "$2" "$work/$1.log" || fail "$1: standard error lacks \"$2\"; see $work/$1.log"
}
# A program that cannot open its window: one line and status 1, within seconds.
expect_no_window() {  # expect_no_window NAME [ENV...]
  local name=$1; shift
  local status=0
  (cd "$game_dir" && env "$@" timeout 20 "./$(basename "$program")") > "$work/$name.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status, not 1; see $work/$name.log"
  [ "$(grep -c '^brickfall: cannot open a window: ' "$work/$name.log")" = 1 ] ||
    fail "$name: no line saying why; see $work/$name.log"
}
records_sum() { md5sum "$1" | cut -d' ' -f1; }
# Ten rows "Row n" with score 1000 - n, the bytes after each name zero.
write_records() {     # write_records FILE
  python3 - "$1" <<'EOF'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for n in range(1, 11):
        name = ("Row %d" % n).encode()
        f.write(name.ljust(32, b"\0") + struct.pack("<ii", 1000 - n, len(name)))
EOF
}

# --- No window --------------------------------------------------------------------------------
expect_no_window no-display -u DISPLAY -u WAYLAND_DISPLAY
expect_in_log no-display "no display"
unserved=99
while [ -e "/tmp/.X11-unix/X$unserved" ] || [ -e "/tmp/.X$unserved-lock" ]; do unserved=$((unserved + 1)); done
expect_no_window refusing-display DISPLAY=":$unserved"
expect_in_log refusing-display ":$unserved"
# An 8-bit X screen has no renderer for the game's picture: the program says so and ends.
xvfb8_fd=$work/display8
Xvfb -displayfd 3 -screen 0 640x480x8 -nolisten tcp 3> "$xvfb8_fd" > "$work/xvfb8.log" 2>&1 &
xvfb8=$!
for _ in $(seq 100); do [ -s "$xvfb8_fd" ] && break; sleep 0.05; done
expect_no_window depth-8 DISPLAY=":$(head -n 1 "$xvfb8_fd")"
kill "$xvfb8"
echo "hostile: no display, a refusing display and an 8-bit screen end with the line and status 1"

# --- The version line is on the first menu ------------------------------------------------------
fresh_game version
start_game version
pass_intro menu-version 0
# Light text at (205, 450) on the menu, where the menu sheet itself has far fewer light pixels.
light_pixels() {      # light_pixels IMAGE: pixels above 80 % grey in the version line's box
  convert "$1" -crop 150x18+205+450 +repage -colorspace Gray -threshold 80% -format '%[fx:int(mean*w*h+0.5)]' info:
}
shown=$(light_pixels "$work/menu-version.png")
convert "$data_dir/kiros.bmp" -crop 640x480+0+0 +repage "$work/kiros-screen.png"
sheet=$(light_pixels "$work/kiros-screen.png")
[ "$shown" -gt $((sheet + 30)) ] || fail "version: $shown light pixels at the version line, the sheet has $sheet"
quit_from_menu "$work/version.log"
echo "hostile: the version line shows on the first menu"

# --- Close requests where the game is stuck -------------------------------------------------------
stuck_close() {       # stuck_close NAME FILE DAMAGE(half|few|missing) MESSAGE [close|term]
  local name=$1 file=$2 damage=$3 message=$4 how=${5:-close}
  fresh_game "$name"
  case $damage in
    missing) rm -f "$case_dir/$file" ;;
    few) head -c 10 "$game_dir/$file" > "$case_dir/$file" ;;
    half) head -c $(( $(stat -c %s "$game_dir/$file") / 2 )) "$game_dir/$file" > "$case_dir/$file" ;;
  esac
  start_game "$name"
  click 578 454 1.5           # the intro's button
  click 578 454 1.0           # and again, where it answers every click with an error
  expect_in_log "$name" "$message"
  if [ "$how" = term ]; then kill -TERM "$game"; else request_close; fi
  expect_clean_end "$name"
}
stuck_close wave-1 1.wav few "1.wav"
stuck_close video Avi1.avi few "Avi1.avi"
stuck_close sprite-sheet super.bmp half "super.bmp"
stuck_close sprite-sheet-term super.bmp half "super.bmp" term
echo "hostile: close requests end the stuck intro and the black game form"

# --- Errors name their file on standard error; no endless error box ------------------------------
fresh_game kiros
head -c 3000 "$game_dir/kiros.bmp" > "$case_dir/kiros.bmp"
start_game kiros
click 578 454 2.0
expect_in_log kiros "kiros.bmp"
sleep 1
[ "$(grep -c 'NIL surface' "$work/kiros.log" || true)" = 0 ] || fail "kiros: the version line raised errors"
request_close
expect_clean_end kiros
echo "hostile: a damaged menu picture gives its error once"

# --- A failed start never wipes the table -----------------------------------------------------------
fresh_game level1
rm -f "$case_dir/level1"
write_records "$case_dir/Records"
before=$(records_sum "$case_dir/Records")
start_game level1
pass_intro menu-level1 0
expect_in_log level1 "File not found: level1"
expect_in_log level1 "the message box could not be shown"
visit_table level1 0
[ "$(records_sum "$case_dir/Records")" = "$before" ] || fail "level1: the table was written over"
quit_from_menu "$work/level1.log"
echo "hostile: a missing level1 leaves the table as it was"

# --- Two spellings: the file read is the file written -----------------------------------------------
fresh_game spellings
write_records "$case_dir/records"
write_records "$case_dir/Records"
touch -d 2000-01-01 "$case_dir/records" "$case_dir/Records"
start_game spellings
pass_intro menu-spellings 0
visit_table spellings 0
quit_from_menu "$work/spellings.log"
read_one=$(ls -t "$case_dir/records" "$case_dir/Records" | head -n 1)
untouched=$(find "$case_dir" -maxdepth 1 -iname records ! -newermt 2001-01-01 | wc -l)
[ "$untouched" = 1 ] || fail "spellings: $untouched of the two files left alone, not 1"
[ "$(basename "$read_one")" = records ] || fail "spellings: the game wrote $(basename "$read_one"), it read records"
echo "hostile: with both spellings the game writes the one it reads"

# --- Records cannot be written: the second failure lets the player go -------------------------------
fresh_game unwritable
mkdir "$case_dir/Records"
start_game unwritable
pass_intro menu-unwritable 0
click 300 323 1.2           # "Рекорды"
click 330 350 1.5           # "ok": the error, the table stays
click 330 350 1.5           # "ok" again: the error says so, and the menu comes back
xdotool mousemove 20 20; sleep 0.3
shot after-unwritable
expect_like_bmp after-unwritable kiros.bmp 100 100 0
expect_in_log unwritable "could not be saved in $case_dir/Records"
quit_from_menu "$work/unwritable.log"
echo "hostile: an unwritable records file does not trap the player"

# --- Closing on the table saves it ---------------------------------------------------------------
for how in close term; do
  fresh_game "table-$how"
  start_game "table-$how"
  pass_intro "menu-table-$how" 0
  click 300 323 1.2
  if [ "$how" = term ]; then kill -TERM "$game"; else request_close; fi
  expect_clean_end "table-$how"
  [ "$(stat -c %s "$case_dir/Records" 2>/dev/null || echo 0)" = 400 ] || fail "table-$how: the table was not saved"
done
echo "hostile: closing on the table (close request, SIGTERM) saves it"

# --- An unusable per-user folder: the program says why and ends --------------------------------------
mkdir -p "$work/installed/bin"
cp "$program" "$work/installed/bin/"
installed="$work/installed/bin/$(basename "$program")"
unusable() {          # unusable NAME XDG_DATA_HOME
  local status=0
  (cd "$work" && env XDG_DATA_HOME="$2" timeout 20 "$installed") > "$work/$1.log" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$1: exit status $status, not 1; see $work/$1.log"
  expect_in_log "$1" "brickfall: cannot use the game folder $2/brickfall"
  find "$work" -maxdepth 1 -iname records | grep -q . && fail "$1: a records file was written elsewhere"
  return 0
}
touch "$work/xdg-file"
unusable xdg-is-a-file "$work/xdg-file"
mkdir -p "$work/xdg-with-file" && touch "$work/xdg-with-file/brickfall"
unusable brickfall-is-a-file "$work/xdg-with-file"
mkdir -p "$work/xdg-loop" && ln -sfn "$work/xdg-loop/brickfall" "$work/xdg-loop/brickfall"
unusable symlink-loop "$work/xdg-loop"
echo "hostile: an unusable per-user folder ends the program with the reason"

# --- One data file missing beside the program gives that file's error ---------------------------------
fresh_game no-sprites
rm -f "$case_dir/super.bmp"
start_game no-sprites XDG_DATA_HOME="$work/xdg-no-sprites"
click 578 454 1.5
expect_in_log no-sprites "super.bmp"
request_close
expect_clean_end no-sprites
[ -e "$work/xdg-no-sprites" ] && fail "no-sprites: the game went to the per-user folder"
echo "hostile: a missing super.bmp beside the program is reported as such"

echo "hostile: passed"
