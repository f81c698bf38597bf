#!/usr/bin/env bash
# Buttons whose rows hang on what the frame geometry cannot know, pressed by name through
# kinetara-host editor with real X input: the editor's own button is found and clicked, and a name
# whose button is not shown is refused with no file written.
#
#   tests/e2e/editor_driver/pressed.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"

run=(--size 1184x740 --seconds 0.5)
value() { grep -P "^\d+\t$1\t" "$2" | cut -f4; }

# "Follow chord" on the Particle Lab's Routing page flips the chord switch.
if "$host" editor "$bundle" "${run[@]}" --page Routing --params-out before.tsv --out a.png > before.txt 2>&1 \
    && "$host" editor "$bundle" "${run[@]}" --page Routing --page "Follow chord" --params-out after.tsv --out a.png > after.txt 2>&1; then
    [ -n "$(value chord before.tsv)" ] || fail "--params-out lists no chord"
    [ "$(value chord after.tsv)" != "$(value chord before.tsv)" ] || fail "\"Follow chord\" left chord at $(value chord after.tsv)"
else
    fail "the runs on the Routing page failed"; cat before.txt after.txt
fi

# Outside the escape arena's scene the Particles section has no "Hexagonal gates".
"$host" editor "$bundle" "${run[@]}" --page Rules --page Particles --page "Hexagonal gates" --out b.png > refused.txt 2>&1
code=$?
[ "$code" -eq 2 ] || fail "a press of a button not shown exited with $code"
grep -q '"Hexagonal gates" is not shown in the window now' refused.txt || { fail "no clear refusal"; cat refused.txt; }
[ ! -e b.png ] || fail "the refused run wrote its capture"

# The guide's own "Hide" closes it and "Guide" opens it again, each pressed where it shows at the
# time: the guide's text goes from its panel and comes back.
guide='200x400+20+200'
if "$host" editor "$bundle" "${run[@]}" --capture open.png --page Hide --capture hidden.png --page Guide --out reopened.png \
    > guide.txt 2>&1; then
    [ "$(differing open.png hidden.png "$guide")" -gt 2000 ] || fail "press Hide left the guide's text"
    [ "$(differing open.png reopened.png "$guide")" -lt 50 ] || fail "press Guide did not bring the guide back"
else
    fail "the run that hides and opens the guide failed"; cat guide.txt
fi
# While the guide is open the header has no "Guide" to press.
"$host" editor "$bundle" "${run[@]}" --page Guide --out c.png > shown.txt 2>&1
code=$?
[ "$code" -eq 2 ] || fail "a press of \"Guide\" with the guide open exited with $code"
grep -q '"Guide" is not shown in the window now' shown.txt || { fail "no clear refusal of Guide"; cat shown.txt; }

[ "$failures" -eq 0 ]
