# What the editor-driver scripts share; sourced after their arguments are read. Runs in a fresh
# folder that goes with the script, and counts failures.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

crop() { convert "$1" -crop "$2" +repage "$3"; }
# Pixels that differ between two captures inside a box WxH+X+Y.
differing() {
    crop "$1" "$3" a.crop.png && crop "$2" "$3" b.crop.png \
        && compare -metric AE -fuzz 8% a.crop.png b.crop.png null: 2>&1 | cut -d' ' -f1
}
# Distinct colours inside a box: text and curves bring many, an empty panel few.
colours() { crop "$1" "$2" c.crop.png && identify -format '%k' c.crop.png; }
