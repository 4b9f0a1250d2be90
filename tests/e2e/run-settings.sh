#!/usr/bin/env bash
# The settings kept between runs, on the real program under Xvfb: a first run chooses 65536
# colours and sets both volume sliders, which the settings file holds at once; it quits from the
# menu. A second run, with no choice made, comes back in 65536 colours with the sliders where
# the first left them, and writes nothing. The command line's --colors=256 then starts one run
# in 256 colours without saving it.
# Usage: run-settings.sh PATH/TO/brickfall WORK_FOLDER
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(readlink -f "$0")")/lib.sh"
take_arguments "$@"
copy_game
export HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
start_display   # the settings go to $work/config
settings=$XDG_CONFIG_HOME/brickfall/brickfall.ini

start_game() {   # start_game LOG [OPTION...]
  local log=$1; shift
  (cd "$work/game" && exec "$program" "$@" > "$work/$log.log" 2>&1) &
  game=$!
  sleep 2
}
enter_menu() {   # "Вперёд", then the pointer off every zone
  click 578 454 1.5
  xdotool mousemove 20 20; sleep 0.8
}
open_sliders() { click 600 50 0.5; xdotool mousemove 20 20; sleep 0.5; }
has_line() { grep -qx "$1" "$settings" || fail "the settings file has no line '$1': $(cat "$settings" 2>/dev/null)"; }
# Pixels of the menu picture that the screen shows unchanged, in the menu's upper part (no
# animation, highlight, pointer or slider there): all of them at 256 colours, few at 65536.
exact_pixels() {   # exact_pixels SHOT
  convert "$work/$1.png" -crop 500x240+20+40 +repage "$work/$1-upper.png"
  [ -f "$work/kiros-upper.png" ] || convert "$data_dir/kiros.bmp" -crop 500x240+20+40 +repage "$work/kiros-upper.png"
  { compare -metric AE "$work/$1-upper.png" "$work/kiros-upper.png" null: 2>&1 || true; } | awk '{printf "%d\n", 120000 - $1}'
}
# The two sliders' column, the bars and their end pieces.
slider_crop() { convert "$work/$1.png" -crop 60x330+545+88 +repage "$work/$1-sliders.png"; }

(cd "$work/game" && find . | sort) > "$work/game-files-before"

# ---- the first run: choices made ----
start_game run1
[ ! -e "$settings" ] || fail "a settings file exists before any choice"
click 20 10 0.5                    # the menu "Цвета"
click 40 31 0.5                    # "65536 цветов"
has_line "colors = 65536"
enter_menu
open_sliders
click 580 150 0.5                  # the music slider: (150 - 100) x 600
click 560 200 0.5                  # the sound slider: (200 - 100) x 600
has_line "music_volume = 30000"
has_line "sound_volume = 60000"
xdotool mousemove 20 20; sleep 0.5
shot sliders1
quit_from_menu "$work/run1.log"
cp "$settings" "$work/settings-after-run1"
echo "settings: the first run saved its choices"

# ---- the second run: they come back ----
start_game run2
enter_menu
shot menu2
exact=$(exact_pixels menu2)
[ "$exact" -lt 60000 ] || fail "the second run shows the menu in 256 colours ($exact of 120000 pixels exact)"
open_sliders
shot sliders2
slider_crop sliders1
slider_crop sliders2
differ=$({ compare -metric AE "$work/sliders1-sliders.png" "$work/sliders2-sliders.png" null: 2>&1 || true; } | awk '{printf "%d", $1}')
[ "$differ" = 0 ] || fail "the sliders differ from the first run's in $differ pixels"
# The bars are the saved ones, not the start values' (the music bar would reach y 370).
expect_like_bmp sliders2 kiros.bmp 580 300 8
got=$(pixel sliders2 580 130); want=$(bmp_pixel kiros.bmp 580 130)
# shellcheck disable=SC2086
! close $got $want 8 || fail "no music bar at (580,130): ($got) is the menu's ($want)"
quit_from_menu "$work/run2.log"
cmp -s "$settings" "$work/settings-after-run1" || fail "a run without changes rewrote the settings file"
echo "settings: the second run came back with them"

# ---- one run in 256 colours from the command line, not saved ----
start_game run3 --colors=256
enter_menu
shot menu3
exact=$(exact_pixels menu3)
[ "$exact" -gt 100000 ] || fail "--colors=256 did not give 256 colours ($exact of 120000 pixels exact)"
quit_from_menu "$work/run3.log"
cmp -s "$settings" "$work/settings-after-run1" || fail "--colors=256 was saved"
# The settings file is the only new file (these runs leave the table alone, so no "Records").
(cd "$work/game" && find . | sort) > "$work/game-files-after"
[ -z "$(comm -13 "$work/game-files-before" "$work/game-files-after")" ] ||
  fail "the game folder gained more than Records: $(comm -13 "$work/game-files-before" "$work/game-files-after")"
[ "$(cd "$XDG_CONFIG_HOME" && find . -type f)" = "./brickfall/brickfall.ini" ] ||
  fail "the settings folder holds more than the settings file: $(cd "$XDG_CONFIG_HOME" && find .)"
[ -z "$(ls -A "$HOME")" ] || fail "the game wrote into \$HOME: $(ls -A "$HOME")"
echo "settings: passed"
