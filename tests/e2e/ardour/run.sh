#!/usr/bin/env bash
# Kinetara in a real DAW: installs Debian's Ardour when it is missing, scans the built bundle with
# Ardour's VST3 scanner and drives a headless session through Ardour's Lua session tool (see
# session.lua): a new one plays four notes through Kinetara, records its MIDI output, saves and
# exports to WAV; a second run changes two parameters and saves; a third reopens it. Ardour's settings, caches and the
# copy of the bundle live in a temporary home, so the machine's own are not touched.
#
#   tests/e2e/ardour/run.sh [BUNDLE]   (default: build/Kinetara_artefacts/Release/VST3/Kinetara.vst3)
#
# Exit 0 when every check passed, 1 otherwise, also when Ardour cannot be installed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bundle="$(realpath "${1:-$root/build/Kinetara_artefacts/Release/VST3/Kinetara.vst3}")"
lib=/usr/lib/ardour7

fail() { echo "ardour: FAIL: $*" >&2; exit 1; }
[ -d "$bundle" ] || fail "no bundle at $bundle (build it first)"

if ! command -v ardour7-lua >/dev/null 2>&1 || [ ! -x "$lib/ardour-vst3-scanner" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "ardour: installing Debian's ardour"
    if ! apt-cache show ardour >/dev/null 2>&1; then
        $sudo apt-get update -qq || fail "apt-get update failed"
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ardour >/dev/null \
        || fail "apt-get install ardour failed"
    command -v ardour7-lua >/dev/null 2>&1 || fail "the ardour package has no ardour7-lua"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7"
# A first start lays out Ardour's plug-in records; a scan made before it would be forgotten.
echo 'print ("ready")' > "$work/start.lua"
timeout 120 ardour7-lua "$work/start.lua" >"$work/start.log" 2>&1 || { cat "$work/start.log"; fail "ardour7-lua does not start"; }
cp -r "$bundle" "$HOME/.vst3/"
copy="$HOME/.vst3/$(basename "$bundle")"
# Ardour trusts a scan only when it is newer than the bundle, to the second; a copy made just now
# would tie with its own scan.
find "$copy" -exec touch -d '1 minute ago' {} +

failures=0
check() { # NAME OK DETAIL
    if [ "$2" = ok ]; then echo "ardour: ok    $1 ${3:-}"; else echo "ardour: FAIL  $1 ${3:-}"; failures=$((failures + 1)); fi
}

# The scanner, as Ardour runs it on a new bundle; its cache entry is what Ardour then lists.
scan="$(LD_LIBRARY_PATH="$lib" "$lib/ardour-vst3-scanner" -f "$copy" 2>&1)"
status=$?
cache="$(find "$XDG_CACHE_HOME/ardour7/vst" -name '*.v3i' 2>/dev/null | head -n1)"
entry="$(grep -o '<VST3Info [^>]*>' "$cache" 2>/dev/null)"
[ $status -eq 0 ] && [ -n "$entry" ] && s=ok || s=FAIL
check "scanned" "$s" "${entry:-$scan}"
for want in 'name="Kinetara"' 'vendor="Talquen Audio"' 'category="Instrument|Synth"' 'n_inputs="0"' 'n_outputs="2"' \
            'n_midi_inputs="1"' 'n_midi_outputs="1"'; do
    [[ "$entry" == *"$want"* ]] && s=ok || s=FAIL
    check "scan lists" "$s" "$want"
done

# The plug-in's own parameter list, as a host reads it through VST3, for session.lua to compare
# with Ardour's: the host tool built beside the bundle (or KINETARA_HOST).
host="$(realpath -m "${KINETARA_HOST:-$(dirname "$bundle")/../../../tools/kinetara-host/kinetara-host}")"
params="$work/params.tsv"
"$host" params "$bundle" >"$params" 2>"$work/params.log" && s=ok || s=FAIL
check "plug-in parameters read" "$s" "($(wc -l <"$params") by $host)"
export KINETARA_PARAMS="$params"

# One step of session.lua; its "result" lines become checks, and a crash is one too.
session="$work/session"
run_step() {
    local log="$work/$1.log"
    local code=0
    # (Grouped, so the shell's own report of a killed command goes with the rest into the log.)
    { KINETARA_SESSION_DIR="$session" KINETARA_STEP="$1" timeout 120 ardour7-lua "$here/session.lua" >"$log" 2>&1; } 2>>"$log" \
        || code=$?
    # The create step ends itself with SIGKILL (137) once it has saved and checked everything.
    if [ "$1" = create ] && [ $code -eq 137 ] && grep -qx finished "$log"; then code=0; fi
    [ $code -eq 0 ] && s=ok || s=FAIL
    check "$1 step ran" "$s" "(exit $code)"
    while read -r _ name state detail; do
        check "$name" "$state" "$detail"
    done < <(grep '^result ' "$log")
    local ignored
    ignored="$(grep -c 'Ignored automation data for non-automatable parameter' "$log")"
    [ "$ignored" -eq 0 ] && s=ok || s=FAIL
    check "$1 automation data kept" "$s" "($ignored parameters' automation ignored)"
    [ "$1" = create ] && midi_messages "$log"
    if [ "$code" -ne 0 ] || [ "$failures" -gt 0 ]; then tail -n 20 "$log" | sed 's/^/    /'; fi
}
# Ardour's dummy backend reports a MIDI event written into a port buffer before an earlier one of
# the same cycle ("too late"), and Ardour drops, with a message, one outside its cycle. While the
# session plays, either would be an event of Kinetara's out of order or outside its block. During
# an export Ardour 7.3 writes each block's plug-in MIDI into the track's port buffer more than
# once, so every block with two events at different offsets reports "too late" there, from any
# VST3 plug-in that sends MIDI (a plug-in that sends one note-on and one note-off in order in
# every block gets two such lines per block); those lines are counted and shown, not failed.
midi_messages() { # LOG
    local play export late dropped
    play="$(sed -n '/^export begins$/q;p' "$1")"
    export="$(sed -n '/^export begins$/,/^finished$/p' "$1")"
    late="$(grep -c "it's too late for this event" <<<"$play")"
    dropped="$(grep -c 'Dropped outgoing MIDI event' <<<"$play")"
    [ "$late" -eq 0 ] && [ "$dropped" -eq 0 ] && s=ok || s=FAIL
    check "midi in its block while playing" "$s" "($late events out of order, $dropped outside their cycle)"
    dropped="$(grep -c 'Dropped outgoing MIDI event' <<<"$export")"
    [ "$dropped" -eq 0 ] && s=ok || s=FAIL
    check "midi in its block while exporting" "$s" "($dropped events outside their cycle)"
    echo "ardour: note  export wrote plug-in MIDI again: $(grep -c "it's too late for this event" <<<"$export") \"too late\" lines"
}

run_step create
run_step change
run_step reopen

echo "ardour: $failures failed"
[ "$failures" -eq 0 ]
