#!/bin/sh
# Runs a command on an X display: the one in DISPLAY, else a private Xvfb server for the command.
# Each server claims its display number itself and reports when it is ready; a number already
# claimed by a server started side by side makes that server exit, and the next number is tried.
# The numbers start at 100: programs that find no DISPLAY may still try :0. The screen holds the
# largest editor window, 1610 x 1000.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with_display.sh: no DISPLAY and no Xvfb" >&2
    exit 77
fi

dir="$(mktemp -d)" || exit 1
number=$((100 + $$ % 800))
server=
for attempt in $(seq 40); do
    : > "$dir/display"
    Xvfb ":$number" -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$dir/display" 2>"$dir/log" &
    server=$!
    while [ ! -s "$dir/display" ] && kill -0 "$server" 2>/dev/null; do
        sleep 0.02
    done
    [ -s "$dir/display" ] && break
    wait "$server" 2>/dev/null
    server=
    number=$((number + 1))
done
if [ -z "$server" ]; then
    echo "with_display.sh: no Xvfb display could be claimed" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    exit 77
fi

DISPLAY=":$number" "$@"
code=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$code"
