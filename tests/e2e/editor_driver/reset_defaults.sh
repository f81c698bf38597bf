#!/usr/bin/env bash
# "Reset defaults" pressed through kinetara-host editor with real X input: the Particle Lab's level
# and drop limit, moved by --set, are back at their defaults in --params-out.
#
#   tests/e2e/editor_driver/reset_defaults.sh KINETARA_HOST BUNDLE   (on an X display: ctest gives it a private one)
set -uo pipefail
host="$(realpath "$1")" bundle="$(realpath "$2")"
source "$(dirname "$0")/captures.sh"

run=(--size 1184x740 --seconds 0.5)
"$host" editor "$bundle" "${run[@]}" --params-out defaults.tsv --out a.png > defaults.txt || fail "the run without changes failed"
"$host" editor "$bundle" "${run[@]}" --set gain=-20 --set spawnLimit=5 --params-out moved.tsv --out b.png > moved.txt \
    || fail "the run that moves them failed"
"$host" editor "$bundle" "${run[@]}" --set gain=-20 --set spawnLimit=5 --page "Reset defaults" --params-out p.tsv --out c.png > reset.txt \
    || fail "the run that presses Reset defaults failed"
[ "$failures" -eq 0 ] || { cat defaults.txt moved.txt reset.txt; exit 1; }

line() { grep -P "^\d+\t$1\t" "$2"; }
for id in gain spawnLimit; do
    [ -n "$(line "$id" defaults.tsv)" ] || fail "--params-out lists no $id"
    [ "$(line "$id" moved.tsv)" != "$(line "$id" defaults.tsv)" ] || fail "--set did not move $id: $(line "$id" moved.tsv)"
    [ "$(line "$id" p.tsv)" = "$(line "$id" defaults.tsv)" ] || fail "$id is not back at its default: $(line "$id" p.tsv)"
done

[ "$failures" -eq 0 ] || cat defaults.txt moved.txt reset.txt
[ "$failures" -eq 0 ]
