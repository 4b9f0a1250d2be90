#!/usr/bin/env bash
# Installs the build under umask 077, as a root with a strict umask would, in the release
# configuration, once into a prefix and once through DESTDIR: every folder below the prefix must
# come out 0755, the program and the launcher 0755, every other file 0644, the program stripped.
# Usage: check-modes.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$(readlink -f "$1")
work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(readlink -f "$work")
fail() { echo "check-modes: $*" >&2; exit 1; }
executables=(bin/brickfall lib/brickfall/brickfall)

check_tree() {   # check_tree TOP: the installed tree below the prefix TOP
  local top=$1 programs sections
  programs=$(cd "$top" && find . -type f -perm /0111 | sed 's|^\./||' | sort)
  [ "$programs" = "$(printf '%s\n' "${executables[@]}" | sort)" ] ||
    fail "the executable files under $top are not the launcher and the program: $programs"
  (cd "$top" && find . -mindepth 1 \( -type d ! -perm 0755 -o -type f ! -perm 0644 \
     ! -path ./bin/brickfall ! -path ./lib/brickfall/brickfall -o -type f -perm /022 \) -printf '%m %p\n') > "$work/modes"
  [ -s "$work/modes" ] && fail "wrong modes under umask 077 in $top: $(cat "$work/modes")"
  for f in "${executables[@]}"; do
    [ "$(stat -c %a "$top/$f")" = 755 ] || fail "$top/$f is $(stat -c %a "$top/$f"), not 755"
  done
  sections=$(readelf -SW "$top/lib/brickfall/brickfall")
  ! grep -q '\.debug_info' <<< "$sections" || fail "the release install did not strip the program"
}

(umask 077 && cmake --install "$build" --prefix "$work/prefix" --config Release > "$work/install.log") ||
  fail "cmake --install failed: $(cat "$work/install.log")"
check_tree "$work/prefix"
(umask 077 && DESTDIR=$work/destdir cmake --install "$build" --prefix /opt/brickfall --config Release > "$work/destdir.log") ||
  fail "cmake --install with DESTDIR failed: $(cat "$work/destdir.log")"
check_tree "$work/destdir/opt/brickfall"
echo "check-modes: release installs under umask 077 have folders 0755, files 0644 and a stripped program"
