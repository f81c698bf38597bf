#!/bin/sh
# Runs a command on an X display: the one in DISPLAY, else a private Xvfb server for the command.
# The server picks a free display itself (-displayfd): tests that start servers side by side never
# share one, as display numbers chosen beforehand could.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with_display.sh: no DISPLAY and no Xvfb" >&2
    exit 77
fi

dir="$(mktemp -d)" || exit 1
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
        echo "with_display.sh: Xvfb did not start" >&2
        cat "$dir/log" >&2
        kill "$server" 2>/dev/null
        rm -rf "$dir"
        exit 77
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$dir/display")" "$@"
code=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$code"
