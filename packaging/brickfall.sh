#!/bin/sh
# Starts the installed game from its own folder.
exec "@BRICKFALL_LIBEXEC@/brickfall" "$@"
