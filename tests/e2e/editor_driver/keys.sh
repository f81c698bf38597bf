#!/usr/bin/env bash
# Return after a click, with real X input through kinetara-host editor: the key goes on to the host,
# so neither a control the click left focused nor the experiment browser answers it.
#
#   tests/e2e/editor_driver/keys.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"

run=(--size 1184x740 --seconds 0.5)
values() { cut -f2,4 "$1"; }
guide='200x400+20+200'
title='200x40+58+15'

# A press of the Routing tab, then Return: the guide's "Hide" is not pressed and nothing is set.
if "$host" editor "$bundle" "${run[@]}" --page Routing --params-out before.tsv --capture before.png \
        --key Return --out after.png > routing.txt 2>&1 \
    && "$host" editor "$bundle" "${run[@]}" --page Routing --key Return --params-out after.tsv --out a.png > routing2.txt 2>&1; then
    [ "$(differing before.png after.png "$guide")" -lt 50 ] || fail "Return after pressing Routing hid the guide"
    [ "$(values before.tsv)" = "$(values after.tsv)" ] || { fail "Return after pressing Routing set a parameter"; \
        diff <(values before.tsv) <(values after.tsv) | head; }
else
    fail "the runs on the Routing page failed"; cat routing.txt routing2.txt
fi

# A drag in the Gas Kinetics view, then Return: the experiment browser stays shut.
if "$host" editor "$bundle" "${run[@]}" --room 10 --step "drag 420 300 620 380" --capture dragged.png \
        --key Return --out returned.png > gas.txt 2>&1; then
    [ "$(differing dragged.png returned.png "$title")" -lt 20 ] || fail "Return after a drag in the view opened the browser"
else
    fail "the run in the Gas Kinetics room failed"; cat gas.txt
fi

[ "$failures" -eq 0 ]
