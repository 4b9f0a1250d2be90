#!/usr/bin/env bash
# Builds the Debian packages of debian/ from a clean copy of the source tree (tools/build-debian:
# dpkg-buildpackage, then lintian, which must report no error and no warning), unpacks them into
# a fresh root and checks what they hold: the program in /usr/games, every data file as the build
# made it in /usr/share/games/brickfall of the architecture-independent package, the desktop
# entry, the icons, the AppStream metadata, the compressed manual page, the copyright and the
# changelog, the dependencies, the modes, and that the entry and the metadata pass their validators.
# Usage: check-package.sh SOURCE_FOLDER BUILD_FOLDER WORK_FOLDER
set -euo pipefail
source_tree=$(readlink -f "$1")
build=$(readlink -f "$2")
work=$3
rm -rf "$work" && mkdir -p "$work"
work=$(readlink -f "$work")
game_dir=$build/game
fail() { echo "check-package: $*" >&2; exit 1; }

DEB_BUILD_OPTIONS="nocheck parallel=${BRICKFALL_PACKAGE_JOBS:-2}" "$source_tree/tools/build-debian" "$work" > "$work/build-debian.log" 2>&1 ||
  fail "$(cat "$work/build-debian.log")"
version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version)
program_deb=$work/brickfall_${version}_$(dpkg --print-architecture).deb
data_deb=$work/brickfall-data_${version}_all.deb
[ -f "$program_deb" ] && [ -f "$data_deb" ] || fail "no $program_deb and $data_deb: $(ls "$work")"
root=$work/root
for deb in "$program_deb" "$data_deb"; do dpkg-deb -x "$deb" "$root"; done

# ---- the control fields ----
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$program_deb" Section)" = games ] || fail "brickfall's Section is '$(field "$program_deb" Section)'"
[ "$(field "$data_deb" Section)" = games ] || fail "brickfall-data's Section is '$(field "$data_deb" Section)'"
[ "$(field "$data_deb" Architecture)" = all ] || fail "brickfall-data is not of architecture all"
depends=$(field "$program_deb" Depends)
# Each a package name pattern: the data of the same version, the libraries the program links and
# the files it reads by name (the soundfont: the one the game names, or any General MIDI one).
for wanted in "brickfall-data \(= $version\)" 'libsdl2-2\.0-0' 'libsdl2-mixer-2\.0-0' 'libsdl2-ttf-2\.0-0' \
              'libsdl2-image-2\.0-0' 'libfontconfig1' 'libavformat[0-9]+' 'libavcodec[0-9]+' 'libswscale[0-9]+' \
              'libavutil[0-9]+' 'fonts-liberation2' 'fonts-dejavu-core' 'timgm6mb-soundfont \| sf2-soundfont-gm'; do
  grep -Eq "(^|, )$wanted( \(|,|$)" <<< "$depends" || fail "Depends lacks $wanted: $depends"
done
# Every dependency is a real package of this system, or one another package provides.
for name in $(sed -E 's/ \([^)]*\)//g; s/,/ /g; s/\|/ /g' <<< "$depends"); do
  [ "$name" = brickfall-data ] && continue
  dpkg-query -W "$name" > /dev/null 2>&1 || dpkg-query -W -f='${Provides}\n' | grep -Eq "(^|, )$name( |,|$)" ||
    fail "Depends names $name, which is no package here"
done
# MIDI music plays through the mixer's FluidSynth; the mixer's own dependency brings it.
mixer=$(grep -Eo 'libsdl2-mixer-2\.0-0' <<< "$depends")
dpkg-query -W -f='${Depends}' "$mixer" | grep -q libfluidsynth ||
  fail "$mixer does not bring FluidSynth: the package must depend on it itself"

# ---- the file lists ----
listing() { dpkg-deb --fsys-tarfile "$1" | tar -t | sed 's|^\./||' | grep -v -e '/$' -e '^$' | sort; }
expected_program=(
  usr/games/brickfall
  usr/share/applications/io.github.brickfall.Brickfall.desktop
  usr/share/metainfo/io.github.brickfall.Brickfall.metainfo.xml
  usr/share/man/man6/brickfall.6.gz
  usr/share/doc/brickfall/copyright
  usr/share/doc/brickfall/changelog.gz
)
for size in 48 64 128 256; do expected_program+=("usr/share/icons/hicolor/${size}x${size}/apps/brickfall.png"); done
diff -u <(printf '%s\n' "${expected_program[@]}" | sort) <(listing "$program_deb") > "$work/program.diff" ||
  fail "brickfall's files differ from the expected list: $(cat "$work/program.diff")"
listing "$data_deb" | grep -Ev '^usr/share/games/brickfall/|^usr/share/doc/brickfall-data/(copyright|changelog\.gz)$' > "$work/other-files" &&
  fail "brickfall-data holds files outside its data folder: $(cat "$work/other-files")"

data=$root/usr/share/games/brickfall
required=(kiros.bmp super.bmp best.bmp Avi1.avi levels brickfall.levels thanks.mid mid1.mid 20.wav 21.wav)
for n in $(seq 13); do required+=("level$n" "pictur$n.bmp"); done
for n in $(seq 18); do required+=("$n.wav"); done
required+=(lang/ru.txt lang/en.txt en/kiros.bmp en/super.bmp en/best.bmp en/Avi1.avi icons/brickfall-128.png)
for f in "${required[@]}"; do [ -f "$data/$f" ] || fail "the data file $f is missing"; done
data_name='^(kiros|super|best)\.bmp$|^pictur[0-9]+\.bmp$|^[0-9]+\.wav$|^(thanks|mid[0-9]+)\.mid$|^Avi1\.avi$|^levels?$|^level[0-9]+$|^brickfall\.levels$'
# the texts of each language, and the pictures with words of each language but Russian
language='[a-z]{2,3}(_[a-z0-9]+)?'
data_name+="|^lang\$|^lang/$language\.txt\$|^$language\$|^$language/((kiros|super|best)\.bmp|Avi1\.avi)\$"
# the window's icon
data_name+='|^icons$|^icons/brickfall-128\.png$'
# the level sets that ship beside the game's own levels
data_name+='|^sets$|^sets/[a-z0-9-]+\.levels$'
for set in first-steps fortresses glass bombs hidden master; do
  [ -f "$data/sets/$set.levels" ] || fail "the level set sets/$set.levels is missing"
done
# The package's own build made the same bytes as this build: both run the same generator.
for f in $(cd "$data" && find . -mindepth 1 | sed 's|^\./||'); do
  grep -Eq "$data_name" <<< "$f" || fail "the data folder holds $f, which is no data file of the game"
  [ -d "$data/$f" ] || cmp -s "$data/$f" "$game_dir/$f" || fail "the packaged $f differs from the build's"
done
# Every data file the build made is packaged.
for f in $(cd "$game_dir" && find . -maxdepth 2 -type f | sed 's|^\./||' | grep -E "$data_name"); do
  [ -f "$data/$f" ] || fail "the build's data file $f is not packaged"
done

# ---- owners and modes: root's, folders 0755, the program 0755, every other file 0644 ----
for deb in "$program_deb" "$data_deb"; do
  dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' > "$work/owners" ||
    fail "files not owned by root in $(basename "$deb"): $(cat "$work/owners")"
  dpkg-deb -c "$deb" | awk '
    $6 == "./usr/games/brickfall" { if ($1 != "-rwxr-xr-x") { print; bad = 1 } ; next }
    /^d/ { if ($1 != "drwxr-xr-x") { print; bad = 1 } ; next }
    { if ($1 != "-rw-r--r--") { print; bad = 1 } }
    END { exit bad }' > "$work/modes" || fail "wrong modes in $(basename "$deb"): $(cat "$work/modes")"
done
program=$root/usr/games/brickfall
file -b "$program" | grep -q '^ELF' || fail "usr/games/brickfall is no ELF program"
# Stripped, and hardened as dpkg-buildflags asks: bound now, read-only relocations, position
# independent, fortified and with a stack protector. (readelf's output is kept, so that grep -q
# leaving early never breaks its pipe.)
elf=$(readelf -hlSdW --dyn-syms "$program")
! grep -q '\.debug_info' <<< "$elf" || fail "the program is not stripped"
grep -Eq 'BIND_NOW|FLAGS.*NOW' <<< "$elf" || fail "the program is not linked with -z now"
grep -q GNU_RELRO <<< "$elf" || fail "the program is not linked with -z relro"
grep -q 'DYN (' <<< "$elf" || fail "the program is not position independent"
grep -Eq '__[a-z]+_chk@' <<< "$elf" || fail "the program uses no fortified functions"
grep -q '__stack_chk_fail@' <<< "$elf" || fail "the program has no stack protector"

# ---- desktop entry, icons, metadata, manual page ----
desktop=$root/usr/share/applications/io.github.brickfall.Brickfall.desktop
desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.log")"
[ -s "$work/desktop.log" ] && fail "desktop-file-validate warns: $(cat "$work/desktop.log")"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/games/$exec_name" ] || fail "Exec=$exec_name is not in usr/games"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] || fail "$png is not a ${size}x${size} PNG"
done
metainfo=$root/usr/share/metainfo/io.github.brickfall.Brickfall.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" > "$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metadata does not launch $(basename "$desktop")"
zcat "$root/usr/share/man/man6/brickfall.6.gz" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z > "$work/man.log" 2>&1
[ -s "$work/man.log" ] && fail "the manual page has warnings: $(cat "$work/man.log")"
grep -q '^License: Expat' "$root/usr/share/doc/brickfall/copyright" || fail "the copyright file names no licence"
echo "check-package: $(basename "$program_deb") and $(basename "$data_deb") hold the game and pass lintian and their checks"
