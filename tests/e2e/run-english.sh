#!/usr/bin/env bash
# Plays the real program in English under Xvfb, after a short Russian run to compare with:
#   1. Russian: the intro, the menu and the table, for reference;
#   2. started in English: the intro's captions and film, the menu, the pause picture and the
#      table must show the English pictures and texts;
#   3. started in Russian and switched with the intro's menu "Язык / Language": the captions
#      change at once, the film goes on in English, and the game's pictures are the English ones.
# In English every click lands where it does in Russian (the menu's items, "ok", the intro's
# button): the zones do not move. Each run must end with exit status 0.
# Usage: run-english.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game
[ -f "$data_dir/en/kiros.bmp" ] && [ -f "$data_dir/lang/en.txt" ] || fail "no English data in $game_dir"
start_display

# Pixels of the box (X, Y, W, H) of a screenshot unlike the box at (SX, SY) of a data picture.
unlike_picture() {   # SHOT FILE X Y W H SX SY
  convert "$work/$1.png" -crop "$5x$6+$3+$4" +repage "$work/box-a.png"
  convert "$data_dir/$2" -crop "$5x$6+$7+$8" +repage "$work/box-b.png"
  compare -metric AE -fuzz 3% "$work/box-a.png" "$work/box-b.png" null: 2>&1 | awk '{ print int($1) }' || true
}
# Pixels of the same box of two screenshots that differ.
unlike_shot() {      # SHOT OTHER X Y W H
  convert "$work/$1.png" -crop "$5x$6+$3+$4" +repage "$work/box-a.png"
  convert "$work/$2.png" -crop "$5x$6+$3+$4" +repage "$work/box-b.png"
  compare -metric AE -fuzz 10% "$work/box-a.png" "$work/box-b.png" null: 2>&1 | awk '{ print int($1) }' || true
}
# The box shows the English picture: it is far nearer to en/FILE than to the Russian FILE.
expect_english() {   # SHOT FILE X Y W H SX SY
  local en ru
  en=$(unlike_picture "$1" "en/$2" "$3" "$4" "$5" "$6" "$7" "$8")
  ru=$(unlike_picture "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8")
  (( en * 10 <= ru && ru > 200 )) || fail "$1: the box ($3,$4) $5x$6 is not en/$2 ($en pixels unlike it, $ru unlike $2)"
}
expect_differ() {    # SHOT OTHER X Y W H WHAT [LEAST]
  local n; n=$(unlike_shot "$1" "$2" "$3" "$4" "$5" "$6")
  (( n > ${8:-40} )) || fail "$1: $7 is as in $2 ($n pixels differ)"
}
expect_near() {      # SHOT OTHER X Y W H WHAT: the same but for moving stars
  local n; n=$(unlike_shot "$1" "$2" "$3" "$4" "$5" "$6")
  (( n < 500 )) || fail "$1: $7 is not as in $2 ($n pixels differ)"
}
expect_same() {      # SHOT OTHER X Y W H WHAT
  local n; n=$(unlike_shot "$1" "$2" "$3" "$4" "$5" "$6")
  (( n == 0 )) || fail "$1: $7 is not as in $2 ($n pixels differ)"
}

# Moving stars cross every band of the film: words differ in far more pixels than they do.
# Screen places: the menu bar (y 0..19), the intro's button below it, the film's subtitle band
# (the film starts under the bar), the table's credit lines. (The version line reaches the menu
# only after a paint message, which the run cannot bring about; the headless tests check it.)
BAR="0 0 300 20"
BUTTON="540 440 77 29"
SUBTITLE="40 282 560 36"
CREDITS="290 428 345 44"

start_game() {       # start_game NAME [LANGUAGE]
  (cd "$work/game" && SDL_AUDIODRIVER=dummy "$program" ${2:+--lang="$2"} > "$work/game-$1.log" 2>&1) &
  game=$!
}
# The intro's film shows its subtitle from 3.6 s to 7.5 s; it starts again once at 4 s, so 10 s
# after the start it stands at about 6 s of its second run, with room for a slow start.
intro_shot() { sleep 10; xdotool mousemove 320 200; sleep 0.3; shot "$1"; }

# The menu, a game paused, the table and "ok", then "Quit": English pictures throughout.
play_english() {     # play_english NAME
  local n=$1
  pass_intro "menu-$n" 0
  expect_english "menu-$n" kiros.bmp 125 250 369 157 125 250     # the three items
  expect_english "menu-$n" kiros.bmp 100 140 370 35 100 140      # the subtitle
  click 288 273 1.5          # "New game": the first zone still starts a game
  click 300 400 0.5          # launch
  key Pause 0.5
  shot "pause-$n"
  expect_english "pause-$n" super.bmp 160 108 259 99 11 518       # inside the panel's round corners
  key Pause 0.5
  key Escape 1.2
  xdotool mousemove 20 20; sleep 0.3
  shot "back-$n"
  expect_like_bmp "back-$n" kiros.bmp 100 100 0
  visit_table "$n" 0         # "High scores", the rows, "ok", the menu again
  expect_english "table-$n" best.bmp 100 5 440 38 100 5           # the title
  # shellcheck disable=SC2086
  expect_differ "table-$n" table-ru $CREDITS "the credit lines"
  quit_from_menu "$work/game-$n.log"
  echo "english: run $n passed"
}

# 1. Russian, for reference.
start_game ru
intro_shot intro-ru
pass_intro menu-ru 0
visit_table ru 0
quit_from_menu "$work/game-ru.log"

# 2. Started in English.
start_game en en
intro_shot intro-en
# shellcheck disable=SC2086
{ expect_differ intro-en intro-ru $BAR "the menu bar"; expect_differ intro-en intro-ru $BUTTON "the button";
  expect_differ intro-en intro-ru $SUBTITLE "the film's subtitle" 1500; }
play_english en

# 3. Started in Russian, switched in the intro: "Язык / Language" is the bar's second menu.
start_game switch
sleep 2
xdotool mousemove 320 200; sleep 0.3
shot intro-switch-before
# shellcheck disable=SC2086
{ expect_same intro-switch-before intro-ru $BAR "the menu bar"; expect_same intro-switch-before intro-ru $BUTTON "the button"; }
click 90 10 0.5              # the language menu
shot language-menu
click 100 50 0.5             # its second item, "English"
xdotool mousemove 320 200; sleep 0.3
shot intro-switch
# shellcheck disable=SC2086
{ expect_same intro-switch intro-en $BAR "the menu bar"; expect_same intro-switch intro-en $BUTTON "the button"; }
sleep 6.5                    # the film goes on, now the English one: as far as in run 2
shot intro-switch-film
# shellcheck disable=SC2086
{ expect_differ intro-switch-film intro-ru $SUBTITLE "the film's subtitle" 1500
  expect_near intro-switch-film intro-en $SUBTITLE "the film's subtitle"; }
play_english switch

[ "$(stat -c %s "$work/game/Records")" = 400 ] || fail "Records is not 400 bytes"
echo "english: passed"
