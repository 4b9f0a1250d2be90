#!/bin/sh
# Starts the installed game; the program finds its data beside it or in share/brickfall.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/brickfall/brickfall" "$@"
