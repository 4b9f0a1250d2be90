#!/usr/bin/env bash
# Builds the Debian package from a build folder with cpack, unpacks it into a fresh root and
# checks what it holds: the program, the launcher, every data file as the build made it, the
# desktop entry, the icons, the AppStream metadata and the manual page, its dependencies, and
# that the desktop entry and the metadata pass their validators.
# Usage: check-package.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$(readlink -f "$1")
work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(readlink -f "$work")
game_dir=$build/game
fail() { echo "check-package: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/brickfall_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single brickfall_*.deb"
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"

# ---- the control fields ----
dpkg-deb -I "$deb" > "$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = brickfall ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# Each a package name pattern: the libraries the program links and the files it reads by name.
for wanted in 'libsdl2-2\.0-0' 'libsdl2-mixer-2\.0-0' 'libsdl2-ttf-2\.0-0' 'libsdl2-image-2\.0-0' 'libfontconfig1' \
              'libavformat[0-9]+' 'libavcodec[0-9]+' 'libswscale[0-9]+' 'libavutil[0-9]+' \
              'fonts-liberation2' 'fonts-dejavu-core' 'timgm6mb-soundfont'; do
  grep -Eq "(^|, )$wanted( \(|,|$)" <<< "$depends" || fail "Depends lacks $wanted: $depends"
done
# Every dependency is a real package of this system (not a misspelt name).
for name in $(sed -E 's/ \([^)]*\)//g; s/,/ /g; s/\|/ /g' <<< "$depends"); do
  dpkg-query -W "$name" > /dev/null 2>&1 || fail "Depends names $name, which is no package here"
done
# MIDI music plays through the mixer's FluidSynth; the mixer's own dependency brings it.
mixer=$(grep -Eo 'libsdl2-mixer-2\.0-0' <<< "$depends")
dpkg-query -W -f='${Depends}' "$mixer" | grep -q libfluidsynth ||
  fail "$mixer does not bring FluidSynth: the package must depend on it itself"

# ---- the file list ----
(cd "$root" && find . -type f | sed 's|^\./||' | sort) > "$work/files"
expected_other=(
  usr/bin/brickfall
  usr/lib/brickfall/brickfall
  usr/share/applications/io.github.brickfall.Brickfall.desktop
  usr/share/metainfo/io.github.brickfall.Brickfall.metainfo.xml
  usr/share/man/man6/brickfall.6
)
for size in 48 64 128 256; do expected_other+=("usr/share/icons/hicolor/${size}x${size}/apps/brickfall.png"); done
grep -v '^usr/share/brickfall/' "$work/files" > "$work/other-files" || true
diff -u <(printf '%s\n' "${expected_other[@]}" | sort) "$work/other-files" > "$work/other.diff" ||
  fail "files outside the data folder differ from the expected list: $(cat "$work/other.diff")"

data=$root/usr/share/brickfall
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
for f in $(cd "$data" && find . -mindepth 1 | sed 's|^\./||'); do
  grep -Eq "$data_name" <<< "$f" || fail "the data folder holds $f, which is no data file of the game"
  [ -d "$data/$f" ] || cmp -s "$data/$f" "$game_dir/$f" || fail "the packaged $f differs from the build's"
done
# Every data file the build made is packaged.
for f in $(cd "$game_dir" && find . -maxdepth 2 -type f | sed 's|^\./||' | grep -E "$data_name"); do
  [ -f "$data/$f" ] || fail "the build's data file $f is not packaged"
done

# Owners and modes: root's files, programs executable, the rest read-only for others.
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' > "$work/owners" ||
  fail "files not owned by root: $(cat "$work/owners")"
for f in usr/bin/brickfall usr/lib/brickfall/brickfall; do [ -x "$root/$f" ] || fail "$f is not executable"; done
[ -z "$(cd "$root" && find usr/share -type f -perm /0133)" ] || fail "files under usr/share are not 0644"
file -b "$root/usr/lib/brickfall/brickfall" | grep -q '^ELF' || fail "usr/lib/brickfall/brickfall is no ELF program"
! readelf -S "$root/usr/lib/brickfall/brickfall" | grep -q '\.debug_info' || fail "the program is not stripped"
# The launcher starts the program beside it in the tree, wherever the tree lies.
grep -q '\.\./lib/brickfall/brickfall' "$root/usr/bin/brickfall" || fail "the launcher does not start lib/brickfall/brickfall"
sh -n "$root/usr/bin/brickfall" || fail "the launcher is no valid shell script"

# ---- desktop entry, icons, metadata, manual page ----
desktop=$root/usr/share/applications/io.github.brickfall.Brickfall.desktop
desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.log")"
[ -s "$work/desktop.log" ] && fail "desktop-file-validate warns: $(cat "$work/desktop.log")"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in usr/bin"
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
LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$root/usr/share/man/man6/brickfall.6" > "$work/man.log" 2>&1
[ -s "$work/man.log" ] && fail "the manual page has warnings: $(cat "$work/man.log")"
echo "check-package: $(basename "$deb") holds the game and passes its checks"
