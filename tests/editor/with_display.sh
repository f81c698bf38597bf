#!/bin/sh
# Runs a command on an X display: the one in DISPLAY, else a private Xvfb server for the command.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with_display.sh: no DISPLAY and no xvfb-run" >&2
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
