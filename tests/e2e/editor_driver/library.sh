#!/usr/bin/env bash
# The experiment browser as kinetara-host editor opens it with real input: "Browse", typed words,
# "Favourite" and Escape; Ctrl+F; the about card. The favourites land in the user's file below
# $XDG_CONFIG_HOME, which the script points into its own folder.
#
#   tests/e2e/editor_driver/library.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"
export XDG_CONFIG_HOME="$work/config"
favourites="$XDG_CONFIG_HOME/Talquen Audio/Kinetara/Favourites.txt"

# At 1184 x 740 the browser's card is 856 x 588 at 164,76; its list 190..586 from y 206, the
# details panel 610..994 from y 206.
run=(--size 1184x740 --seconds 1)
list='396x120+190+206'
details='384x200+610+206'

shoot() {
    local name="$1"; shift
    if ! "$host" editor "$bundle" "${run[@]}" "$@" --out "$name.png" > "$name.txt"; then
        fail "the $name run failed"; cat "$name.txt"
    fi
}
shoot plain
shoot found --page Browse --type "double slit" --capture browser.png --page Favourite --key Escape
shoot everything --page Browse --capture all.png
shoot keyed --key ctrl+f --capture keyed.png
shoot about --page About --capture card.png
[ "$failures" -eq 0 ] || exit 1

[ -f "$favourites" ] || fail "Favourite wrote no file"
[ "$(cat "$favourites" 2>/dev/null)" = "Wave Tank/Double slit" ] || fail "the favourites file holds $(od -c "$favourites" 2>/dev/null | head -3)"

[ "$(differing browser.png plain.png "$details")" -gt 3000 ] || fail "the browser's details are not drawn over the editor"
[ "$(differing browser.png all.png "$list")" -gt 500 ] || fail "typed words do not narrow the list"
[ "$(differing keyed.png all.png "$list")" -lt 200 ] || fail "Ctrl+F does not open the browser"
[ "$(differing card.png all.png "$details")" -gt 3000 ] || fail "the about card looks like the browser"
[ "$(differing found.png browser.png "$details")" -gt 3000 ] || fail "Escape leaves the browser open"
[ "$failures" -eq 0 ]
