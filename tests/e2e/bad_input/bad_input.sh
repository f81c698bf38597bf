#!/usr/bin/env bash
# The tools as a new user meets them: each row of bad input must end with its exit code and a
# message naming what was wrong, and leave no file behind; the last rows check that what one
# command writes the next one reads.
#
#   tests/e2e/bad_input/bad_input.sh KINETARA_HOST KINETARA_SIM BUNDLE
set -uo pipefail
host="$(realpath "$1")" sim="$(realpath "$2")" bundle="$(realpath "$3")"

inputs="$(mktemp -d)" work="$(mktemp -d)"
trap 'rm -rf "$inputs" "$work"' EXIT
head -c 4096 /dev/urandom > "$inputs/random.state"
: > "$inputs/empty.state"
printf 'MThd but not really' > "$inputs/broken.mid"
printf '# a comment, a blank line, then a step without its point\n\nclick\n' > "$inputs/bad.steps"
# A Kinetara state holding BODY, in JUCE's binary container (little-endian magic and length).
plugin_state() {
    local text="<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kinetara>$1</Kinetara>"
    local n=$((${#text} + 1))
    printf 'VC2!'
    printf "$(printf '\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
    printf '%s\0' "$text"
}
# One nested LEVELS deep.
nested_state() {
    plugin_state "$(printf '<L>%.0s' $(seq "$1"))$(printf '</L>%.0s' $(seq "$1"))"
}
nested_state 5000 > "$inputs/deep-5000.state"
nested_state 50000 > "$inputs/deep-50000.state"

failures=0 rows=0
# expect EXIT "FRAGMENT" COMMAND...: run in an empty folder, which must stay empty.
expect() {
    local want="$1" fragment="$2"; shift 2
    rows=$((rows + 1))
    rm -rf "${work:?}"/* 2>/dev/null
    local err status left
    err="$(cd "$work" && "$@" 2>&1 >/dev/null)"
    status=$?
    left="$(ls -A "$work")"
    if [ "$status" -ne "$want" ] || [[ "$err" != *"$fragment"* ]] || [ -n "$left" ]; then
        failures=$((failures + 1))
        echo "FAIL: ${*#"$host "}"
        echo "      exit $status (expected $want); message: $err"
        [[ "$err" == *"$fragment"* ]] || echo "      expected the message to contain: $fragment"
        [ -z "$left" ] || echo "      left behind: $left"
    fi
}

# expectKept SETUP EXIT FRAGMENT COMMAND...: as expect, in a folder that SETUP filled; afterwards it
# must hold what "SETUP names" lists (NAME:KIND, KIND one of link, fifo, dir, file or riff, a WAV)
# as those kinds, and nothing else.
expectKept() {
    local setup="$1" want="$2" fragment="$3"; shift 3
    rows=$((rows + 1))
    rm -rf "${work:?}"/* 2>/dev/null
    (cd "$work" && "$setup")
    local err status problems="" entry name kind
    err="$(cd "$work" && timeout 120 "$@" 2>&1 >/dev/null)"
    status=$?
    for entry in $(cd "$work" && "$setup" names); do
        name="${entry%%:*}" kind="${entry##*:}"
        case "$kind" in
            link) [ -L "$work/$name" ] || problems+=" $name is no longer a link;" ;;
            fifo) [ -p "$work/$name" ] || problems+=" $name is no longer a FIFO;" ;;
            dir)  [ -d "$work/$name" ] && [ ! -L "$work/$name" ] || problems+=" $name is no longer a directory;" ;;
            file) [ -f "$work/$name" ] && [ ! -L "$work/$name" ] || problems+=" $name is no regular file;" ;;
            riff) [ "$(head -c 4 "$work/$name" 2>/dev/null)" = RIFF ] || problems+=" $name holds no WAV;" ;;
        esac
    done
    local expected left
    expected="$(cd "$work" && "$setup" names | sed 's/:.*//' | sort -u | tr '\n' ' ')"
    left="$(ls -A "$work" | sort | tr '\n' ' ')"
    [ "$left" = "$expected" ] || problems+=" the folder holds \"$left\", expected \"$expected\";"
    if [ "$status" -ne "$want" ] || [[ "$err" != *"$fragment"* ]] || [ -n "$problems" ]; then
        failures=$((failures + 1))
        echo "FAIL: ${*#"$host "}"
        echo "      exit $status (expected $want); message: $err"
        [[ "$err" == *"$fragment"* ]] || echo "      expected the message to contain: $fragment"
        [ -z "$problems" ] || echo "      $problems"
    fi
}
# The folders the rows start from; with "names" each lists what must stay.
linkToFile() { [ "${1:-}" = names ] && { echo link.wav:link; echo real.wav:riff; echo real.wav:file; return; }
               ln -s real.wav link.wav; }
linkNowhere() { [ "${1:-}" = names ] && { echo link.wav:link; return; }; ln -s real.wav link.wav; }
fifoRead() { [ "${1:-}" = names ] && { echo out.fifo:fifo; return; }
             mkfifo out.fifo; (timeout 120 cat out.fifo > "$inputs/from-fifo.wav" &); }
fifoAlone() { [ "${1:-}" = names ] && { echo lonely.fifo:fifo; return; }; mkfifo lonely.fifo; }
aFolder() { [ "${1:-}" = names ] && { echo folder:dir; return; }; mkdir folder; }

seconds='expected a number of seconds between 0.01 and 3600, got'
rates='--rate: expected one of the sample rates 44100, 48000, 88200, 96000, 176400 or 192000'
notes='expected NOTE@SECONDS[:LENGTH]'

expect 2 "--seconds: $seconds \"-1\""     "$host" render "$bundle" --seconds -1 --out a.wav
expect 2 "--seconds: $seconds \"-0.001\"" "$host" render "$bundle" --seconds -0.001 --out a.wav
expect 2 "--seconds: $seconds \"1e12\""   "$host" render "$bundle" --seconds 1e12 --out a.wav
expect 2 "--seconds: $seconds \"abc\""    "$host" render "$bundle" --seconds abc --out a.wav
expect 2 "$rates, got \"0\""              "$host" render "$bundle" --rate 0 --out a.wav
expect 2 "$rates, got \"12345\""          "$host" render "$bundle" --rate 12345 --out a.wav
expect 2 '--block: expected a block size in samples from 1 to 8192, got "0"' "$host" render "$bundle" --block 0
expect 2 '--tempo: expected a tempo in beats per minute between 0 and 999, got "-5"' "$host" render "$bundle" --tempo -5
expect 2 '--scene: expected a Particle Lab scene from 0 to 15, got "16"' "$host" render "$bundle" --scene 16
room='--room: expected an experiment room from 0 to 43, got'
expect 2 "$room \"44\""                  "$host" render "$bundle" --room 44
expect 2 "$room \"-1\""                  "$host" render "$bundle" --room -1
expect 2 "$room \"x\""                   "$host" render "$bundle" --room x
expect 2 "$room \"5.5\""                 "$host" render "$bundle" --room 5.5
expect 2 '--scene and --room: a scene is of the Particle Lab' "$host" render "$bundle" --scene 2 --room 5
expect 2 '--set gravity=abc: the value "abc" of gravity is not a number' "$host" render "$bundle" --set gravity=abc
expect 2 '--set gravity=1e9: outside its range 0 to 300'        "$host" render "$bundle" --set gravity=1e9
expect 2 '--set gravity=-1: outside its range 0 to 300'         "$host" render "$bundle" --set gravity=-1
expect 2 '--set shape=2.5: expected a whole number from 0 to 8' "$host" render "$bundle" --set shape=2.5
expect 2 '--set audio=2: expected a whole number from 0 to 1'   "$host" render "$bundle" --set audio=2
expect 2 '--set nothing=1: the plug-in has no parameter "nothing"' "$host" render "$bundle" --set nothing=1
expect 2 '--set gravity: expected ID=VALUE'                     "$host" render "$bundle" --set gravity
expect 2 "--notes: entry \"garbage\" is not a note; $notes"     "$host" render "$bundle" --notes garbage
expect 2 "--notes: entry \"60@x\" is not a note; $notes"        "$host" render "$bundle" --notes 60@x
expect 2 "--notes: entry \"200@1\": note 200 is outside 0 to 127; $notes" "$host" render "$bundle" --notes 200@1
expect 2 "--notes: entry \"60@1:-2\": the length -2 s is not above 0" "$host" render "$bundle" --notes 60@1:-2
expect 2 "--notes: entry \"60@5\": the start 5 s is outside the render (0 to 4 s)" "$host" render "$bundle" --notes 60@0,60@5
expect 2 '--midi and --notes: give one of them' "$host" render "$bundle" --notes 60@0 --midi "$inputs/broken.mid"
expect 2 'is not a MIDI file'                   "$host" render "$bundle" --midi "$inputs/broken.mid"
expect 2 '--midi: there is no file'             "$host" render "$bundle" --midi missing.mid
expect 2 '--out: there is no folder'            "$host" render "$bundle" --out no/such/folder/a.wav
expect 2 '--seconds: expected a value after it' "$host" render "$bundle" --seconds
expect 2 '--out given twice'                    "$host" render "$bundle" --out a.wav --out b.wav
expect 2 'unknown option --png for render'      "$host" render "$bundle" --png a.png
expect 2 'unexpected argument "extra"'          "$host" render "$bundle" extra
expect 2 'missing BUNDLE'                       "$host" render
expect 2 'there is no plug-in bundle'           "$host" info no-such.vst3
expect 2 'unknown command "play"'               "$host" play "$bundle"
expect 2 'editor needs an X display; run it under xvfb-run -a' env -u DISPLAY "$host" editor "$bundle" --out x.png
expect 2 'editor needs an X display; run it under xvfb-run -a' env -u DISPLAY "$host" editor "$bundle" --png x.png
expect 2 'editor needs an X display; run it under xvfb-run -a' env DISPLAY=:9999 "$host" editor "$bundle" --png x.png
# The editor's steps, each checked before a window opens (so without a display).
click='expected click X Y [shift|ctrl|alt]'
expect 2 '--wait "-5": expected a time in milliseconds from 0 to 600000, got "-5"' "$host" editor "$bundle" --wait -5
expect 2 "--step \"click 10\": $click"                      "$host" editor "$bundle" --step "click 10"
expect 2 "--step \"click 10 x\": $click, got \"x\" for a coordinate" "$host" editor "$bundle" --step "click 10 x"
expect 2 "--step \"click 10 20 meta\": $click, got the modifier \"meta\"" "$host" editor "$bundle" --step "click 10 20 meta"
expect 2 "line 3 \"click\": $click"                           "$host" editor "$bundle" --script "$inputs/bad.steps"
expect 2 '--step "jump 1 2": unknown step "jump" (click, drag, key, type, wait, size, capture or press)' \
         "$host" editor "$bundle" --step "jump 1 2"
expect 2 '--step "click 2000 10": the point 2000, 10 is outside the window (1184 x 740)' \
         "$host" editor "$bundle" --size 1184x740 --step "click 2000 10"
expect 2 '--step "drag 10 10 1000 10": the point 1000, 10 is outside the window (940 x 708)' \
         "$host" editor "$bundle" --size 1184x740 --step "size 940 708" --step "drag 10 10 1000 10"
expect 2 '--step "drag 1 2 3 4 0": expected a drag time in milliseconds from 1 to 10000, got "0"' \
         "$host" editor "$bundle" --step "drag 1 2 3 4 0"
expect 2 '--step "size 500 500": the editor takes sizes from 940 x 708 to 1610 x 1000, not 500 x 500' \
         "$host" editor "$bundle" --step "size 500 500"
expect 2 '--size: expected WIDTHxHEIGHT from 940 x 708 to 1610 x 1000, got "2000x800"' "$host" editor "$bundle" --size 2000x800
expect 2 '--page "Nope": no button or tab is named "Nope" (the names: Particle Lab, Wave Tank,' "$host" editor "$bundle" --page Nope
expect 2 '--key "ctrl+Nokey": unknown key "Nokey"'            "$host" editor "$bundle" --key ctrl+Nokey
expect 2 '--key "hyper+f": expected key [shift+|ctrl+|alt+]NAME, got the modifier "hyper"' "$host" editor "$bundle" --key hyper+f
expect 2 '--type "né": type takes printable ASCII characters only' "$host" editor "$bundle" --type "né"
expect 2 '--capture "shot.jpg": expected capture F.png'       "$host" editor "$bundle" --capture shot.jpg
expect 2 '--capture "no/such/folder/a.png": there is no folder' "$host" editor "$bundle" --capture no/such/folder/a.png
expect 2 '--out: expected F.png, a PNG file to write, got "x.jpg"' "$host" editor "$bundle" --out x.jpg
expect 2 '--script: there is no file'                         "$host" editor "$bundle" --script missing.steps
expect 2 '--from: there is no file'                           "$host" editor "$bundle" --from missing.state
expect 2 '--script and --page: give the steps in the script or as options, not both' \
         "$host" editor "$bundle" --script "$inputs/bad.steps" --page Rules
expect 2 '--seconds: expected a number of seconds between 0 and 600, got "-1"' "$host" editor "$bundle" --seconds -1
expect 2 '--params-out: there is no folder'                   "$host" editor "$bundle" --params-out no/such/folder/p.txt
expect 2 '--room: expected an experiment room from 0 to 43, got "44"' "$host" editor "$bundle" --room 44
expect 2 '--room: expected an experiment room from 0 to 43, got "-1"' "$host" editor "$bundle" --room -1
expect 2 '--room: expected an experiment room from 0 to 43, got "x"'  "$host" editor "$bundle" --room x
expect 2 '--room: expected a value after it'                  "$host" editor "$bundle" --room
expect 1 'is empty: the state was not recognised; the plug-in kept its defaults' "$host" state "$bundle" --from "$inputs/empty.state"
expect 1 'bytes that are not a Kinetara state: the state was not recognised; the plug-in kept its defaults' \
         "$host" state "$bundle" --from "$inputs/random.state"
# Nested far deeper than any state the plug-in writes: refused before parsing, which overflowed the stack.
for levels in 5000 50000; do
    expect 1 'bytes that are not a Kinetara state: the state was not recognised; the plug-in kept its defaults' \
             "$host" state "$bundle" --from "$inputs/deep-$levels.state"
done
expect 2 '--from: there is no file'             "$host" state "$bundle" --from missing.state
# A take's options, all checked before anything records or any file is written.
take=("$host" take "$bundle" --seconds 2)
expect 2 '--out: take needs F.wav'              "${take[@]}"
expect 2 "--seconds: $seconds \"0\""           "$host" take "$bundle" --seconds 0 --out a.wav
expect 2 '--set gravity=4@2: the time "2" is not a number of seconds from 0 to below 2 (--seconds)' "${take[@]}" --out a.wav --set gravity=4@2
expect 2 '--set gravity=4@x: the time "x"'      "${take[@]}" --out a.wav --set gravity=4@x
expect 2 '--set gravity=1e9@1: outside its range 0 to 300' "${take[@]}" --out a.wav --set gravity=1e9@1
expect 2 '--set nothing=1@1: the plug-in has no parameter "nothing"' "${take[@]}" --out a.wav --set nothing=1@1
expect 2 '--replay-blocks: expected block sizes from 1 to 8192 separated by commas, got "64,0"' "${take[@]}" --out a.wav --replay-blocks 64,0
expect 2 '--replay-blocks: expected block sizes from 1 to 8192 separated by commas, got "64,,x"' "${take[@]}" --out a.wav --replay-blocks 64,,x
expect 2 "--replay-rate: expected one of the sample rates 44100, 48000, 88200, 96000, 176400 or 192000, got \"1000\"" \
         "${take[@]}" --out a.wav --replay-rate 1000
expect 2 "--notes: entry \"60@3\": the start 3 s is outside the render (0 to 2 s)" "${take[@]}" --out a.wav --notes 60@3
expect 2 '--replay-out: there is no folder'     "${take[@]}" --out a.wav --replay-out no/such/folder/r.wav
expect 2 ' is given twice'                      "${take[@]}" --out a.wav --replay-out a.wav
expect 2 'unknown option --png for scene'       "$sim" scene 3 --png
expect 2 'INDEX: expected a Particle Lab scene from 0 to 15, got "16"' "$sim" scene 16
expect 2 "--seconds: $seconds \"-1\""           "$sim" scene 3 --seconds -1
expect 2 "--seconds: $seconds \"1e9\""          "$sim" scene 3 --seconds 1e9
expect 2 '--spheres: expected a number of spheres from 0 to 24, got "25"' "$sim" scene 3 --spheres 25
expect 2 '--png: expected a value after it'     "$sim" tank 2 --png
expect 2 'EXPERIMENT: expected open, single-slit, double-slit, refraction, barrier, chladni or 0 to 5, got "6"' "$sim" tank 6
expect 2 "--seconds: $seconds \"-2\""           "$sim" tank 2 --seconds -2
expect 2 "--seconds: $seconds \"99999\""        "$sim" tank 2 --seconds 99999
expect 2 '--png: cannot write'                  "$sim" tank 2 --png no/such/folder/t.png
expect 2 'ROOM: expected an experiment room from 0 to 43, got "44"' "$sim" room 44
expect 2 'ROOM: expected an experiment room from 0 to 43, got "-1"' "$sim" room -1
expect 2 'ROOM: expected an experiment room from 0 to 43, got "x"'  "$sim" room x
expect 2 '--notes: expected NOTE@SECONDS items'  "$sim" room 5 --notes 60@0.5,61
expect 2 'got "128@1"'                           "$sim" room 5 --notes 128@1
expect 2 '--command: expected CODE@SECONDS items' "$sim" room 5 --command 0@-1
expect 2 'got "x@2"'                             "$sim" room 5 --command 0@1,x@2
expect 2 "--seconds: $seconds \"0\""            "$sim" room 5 --seconds 0
expect 2 'unknown command "lab"'                "$sim" lab 3

# What stands at an output path is respected; inputs are read only when they are regular files
# inside their bound; a cut library is refused before it is loaded.
short=(--seconds 0.2)
expectKept linkToFile 0 ''                          "$host" render "$bundle" "${short[@]}" --out link.wav
expectKept linkNowhere 2 'is given twice (by name or through a link)' "$host" render "$bundle" "${short[@]}" --out link.wav --midi-out real.wav
expectKept fifoRead 0 ''                            "$host" render "$bundle" "${short[@]}" --out out.fifo
rows=$((rows + 1))
sleep 0.2
[ "$(head -c 4 "$inputs/from-fifo.wav" 2>/dev/null)" = RIFF ] || { echo "FAIL: render --out FIFO: its reader got no WAV"; failures=$((failures + 1)); }
expectKept aFolder 2 '--out: '"$work"'/folder is a directory' "$host" render "$bundle" "${short[@]}" --out folder
expectKept aFolder 2 'folder is a directory'        "$sim" tank 2 --seconds 0.1 --png folder
expect 2 'is given twice (by name or through a link)'         "$host" render "$bundle" "${short[@]}" --out a.wav --midi-out a.wav
expect 2 '--out and --state-out: '"$work"'/a.wav is given twice'        "$host" take "$bundle" --seconds 1 --out a.wav --state-out ./a.wav
expectKept fifoAlone 2 'is not a regular file (a device, FIFO or socket) and cannot be read' \
         "$host" state "$bundle" --from lonely.fifo
expect 2 '/dev/zero is not a regular file (a device, FIFO or socket)' "$host" state "$bundle" --from /dev/zero
expectKept aFolder 2 '--from: '"$work"'/folder is a directory' "$host" state "$bundle" --from folder
expectKept aFolder 2 '--midi: '"$work"'/folder is a directory' "$host" render "$bundle" --midi folder
truncate -s 65M "$inputs/huge.mid"
truncate -s 200M "$inputs/huge.state"
expect 2 'huge.mid is larger than 64 MiB'           "$host" render "$bundle" --midi "$inputs/huge.mid"
expect 2 'huge.state is larger than 192 MiB'        "$host" state "$bundle" --from "$inputs/huge.state"
# Standard MIDI files: a header (format 0, one track, DIVISION), then one track of TRACK.
smf() { printf 'MThd\0\0\0\6\0\0\0\1'"$1"'MTrk\0\0\0'"$2"; }
note='\0\220\74\144\140\200\74\0\0\377\57\0'   # a note at 0 for 96 ticks, then the track's end
smf '\0\0' '\14'"$note" > "$inputs/division0.mid"
smf '\351\50' '\14'"$note" > "$inputs/smpte23.mid"
smf '\347\50' '\14'"$note" > "$inputs/smpte25.mid"
# Two notes at 1,000,000 s (at 96 ticks a quarter and 120 BPM), after one at 0.
smf '\0\140' '\27'"${note%'\0\377\57\0'}"'\333\306\340\0\220\75\144\0\220\76\144\0\377\57\0' > "$inputs/late.mid"
expect 2 'division0.mid has the time division 0'   "$host" render "$bundle" --midi "$inputs/division0.mid"
expect 2 'has an SMPTE time division of 23 frames a second' "$host" render "$bundle" --midi "$inputs/smpte23.mid"
expectKept linkToFile 0 ''                          "$host" render "$bundle" "${short[@]}" --midi "$inputs/smpte25.mid" --out link.wav
expectKept linkToFile 0 '2 notes start after the render and were not played' \
         "$host" render "$bundle" "${short[@]}" --midi "$inputs/late.mid" --out link.wav
# A bundle whose library was cut to a third.
cut="$inputs/cut/Kinetara.vst3"
mkdir -p "$inputs/cut" && cp -r "$bundle" "$inputs/cut/"
library="$(find "$cut/Contents" -name 'Kinetara.so' | head -n 1)"
truncate -s $(( $(stat -c %s "$library") / 3 )) "$library"
expect 2 'is cut short'                             "$host" render "$cut" "${short[@]}" --out a.wav
expect 2 'is cut short'                             "$host" take "$cut" --seconds 0.2 --out a.wav
# A state whose take was damaged: the plug-in refuses the take and keeps the rest.
(cd "$inputs" && "$host" take "$bundle" --seconds 0.5 --notes 60@0.1 --out take.wav --state-out take.state >/dev/null)
perl -0777 -pe 's/(PERFORMANCE_TAKE data="[^"]{400})([A-Za-z0-9])/$1 . ($2 eq "A" ? "B" : "A")/e' "$inputs/take.state" > "$inputs/damaged-take.state"
expect 1 'the plug-in refused its PERFORMANCE_TAKE and loaded the rest' "$host" state "$bundle" --from "$inputs/damaged-take.state"

# A project of a version the plug-in does not know: it starts with the empty project instead.
plugin_state '<LAB_PROJECT version="99"><POSE slot="0"/></LAB_PROJECT>' > "$inputs/future-project.state"
expect 1 'the plug-in refused its LAB_PROJECT and loaded the rest' "$host" state "$bundle" --from "$inputs/future-project.state"

# expectThen SETUP CHECK EXIT FRAGMENT COMMAND...: in a folder that SETUP filled, COMMAND must end
# with EXIT and print FRAGMENT (on either stream); CHECK, run in the folder afterwards, prints what
# is wrong there.
expectThen() {
    local setup="$1" check="$2" want="$3" fragment="$4"; shift 4
    rows=$((rows + 1))
    rm -rf "${work:?}"/* 2>/dev/null
    (cd "$work" && "$setup")
    local out status problems
    out="$(cd "$work" && timeout 120 "$@" 2>&1)"
    status=$?
    problems="$(cd "$work" && "$check")"
    if [ "$status" -ne "$want" ] || [[ "$out" != *"$fragment"* ]] || [ -n "$problems" ]; then
        failures=$((failures + 1))
        echo "FAIL: ${*#"$host "}"
        echo "      exit $status (expected $want); printed: $out"
        [[ "$out" == *"$fragment"* ]] || echo "      expected it to print: $fragment"
        [ -z "$problems" ] || echo "      $problems"
    fi
}
# A WAV whose RIFF length is the file's: written to its end and closed.
wholeWav() {
    [ "$(head -c 4 "$1" 2>/dev/null)" = RIFF ] && [ $(( $(od -An -tu4 -j4 -N4 "$1") + 8 )) -eq "$(stat -c %s "$1")" ]
}
# Only the given names stand in the folder.
only() { local left; left="$(ls -A | sort | tr '\n' ' ')"; [ "$left" = "${*:+$* }" ] || echo "the folder holds \"$left\", expected \"$*\""; }

# No output replaces an input of its run, whether named alike, through a link or by a hard link.
mkdir -p "$inputs/same" "$inputs/own"
cp -r "$bundle" "$inputs/own/"
ownLibrary="$(find "$inputs/own/Kinetara.vst3/Contents" -name 'Kinetara.so' | head -n 1)"
same="$inputs/same"
bundleLibrary="$(find "$bundle/Contents" -name 'Kinetara.so' | head -n 1)"
(cd "$inputs" && "$host" state "$bundle" --file "$inputs/pristine.state" >/dev/null)
# Each row starts from the same inputs, whatever the row before did to them.
sameInputs() {
    cmp -s "$bundleLibrary" "$ownLibrary" || cp "$bundleLibrary" "$ownLibrary"
    rm -f "$same"/*
    smf '\0\140' '\14'"$note" > "$same/in.mid"
    ln -s in.mid "$same/link.mid" && ln "$same/in.mid" "$same/hard.mid"
    cp "$inputs/pristine.state" "$same/in.state" && cp "$inputs/pristine.state" "$same/in.png"
    ln -s in.state "$same/link.state" && printf 'wait 1\n' > "$same/steps.png"
}
sameInputs
library='the plug-in library'
for row in "render|--out|$same/in.mid|--midi|--midi $same/in.mid" \
           "render|--midi-out|$same/hard.mid|--midi|--midi $same/in.mid" \
           "render|--out|$same/in.mid|--midi|--midi $same/link.mid" \
           "render|--out|$ownLibrary|$library|--seconds 0.2" \
           "state|--file|$same/in.state|--from|--from $same/in.state" \
           "state|--file|$same/link.state|--from|--from $same/in.state" \
           "take|--state-out|$ownLibrary|$library|--seconds 0.2 --out a.wav" \
           "editor|--params-out|$same/link.state|--from|--from $same/in.state" \
           "editor|--out|$same/in.png|--from|--from $same/in.png" \
           "editor|--capture|$same/in.png|--from|--from $same/in.png" \
           "editor|--out|$same/steps.png|--script|--script $same/steps.png"; do
    IFS='|' read -r command option output input rest <<< "$row"
    # shellcheck disable=SC2086  # the row's other options split into words
    expect 2 "is the same file as $input" "$host" "$command" "$inputs/own/Kinetara.vst3" $rest "$option" "$output"
    sameInputs
done

# SIGINT and SIGTERM remove the temporary file of an output not yet in place and end the command
# with 128 + the signal's number; an output already in place stays whole. The take's --midi-out is
# a FIFO nobody reads, so the take waits there with its --out in place.
# expectSignalled SIGNAL READY SETUP CHECK COMMAND...: once a file matching READY stands in the
# folder SETUP filled, COMMAND gets SIGNAL; CHECK then prints what is wrong in the folder.
expectSignalled() {
    local signal="$1" ready="$2" setup="$3" check="$4"; shift 4
    rows=$((rows + 1))
    rm -rf "${work:?}"/* 2>/dev/null "$inputs/signalled.pid"
    (cd "$work" && "$setup")
    # perl tells an exit with a code from an end by a signal, which the shell's status does not.
    (cd "$work" && PIDFILE="$inputs/signalled.pid" exec perl -e '
        my $pid = fork // die; if ($pid == 0) { open STDOUT, ">", "/dev/null"; exec @ARGV or exit 127 }
        open my $f, ">", $ENV{PIDFILE}; print $f $pid; close $f;
        waitpid $pid, 0; print(($? & 127) ? "an end by signal " . ($? & 127) : "exit " . ($? >> 8));' "$@" \
        > "$inputs/signalled.status" 2>/dev/null) &
    local runner=$! waited=0
    until [ -s "$inputs/signalled.pid" ] && compgen -G "$work/$ready" >/dev/null; do
        sleep 0.05; waited=$((waited + 1))
        [ "$waited" -lt 2400 ] || break
    done
    kill -"$signal" "$(cat "$inputs/signalled.pid")" 2>/dev/null
    for ((waited = 0; waited < 1200; ++waited)); do kill -0 "$runner" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$(cat "$inputs/signalled.pid")" 2>/dev/null
    wait "$runner"
    local expected="exit $(( 128 + $(kill -l "$signal") ))" got problems
    got="$(cat "$inputs/signalled.status")"
    problems="$(cd "$work" && "$check")"
    if [ "$got" != "$expected" ] || [ -n "$problems" ]; then
        failures=$((failures + 1))
        echo "FAIL: SIG$signal to ${*#"$host "}"
        echo "      $got (expected $expected) ${problems:+; $problems}"
    fi
}
nothing() { :; }
lonelyFifo() { mkfifo lonely.fifo; }
emptyFolder() { only; }
takeKept() { only lonely.fifo t.wav; wholeWav t.wav || echo "t.wav is not a whole WAV"; }
for signal in INT TERM; do
    expectSignalled "$signal" '*_temp*' nothing emptyFolder "$host" render "$bundle" --seconds 3600 --out long.wav
    expectSignalled "$signal" t.wav lonelyFifo takeKept "$host" take "$bundle" --seconds 1 --out t.wav --midi-out lonely.fifo
done

# A damaged MIDI file is refused with its track and byte, not played as silence: each row's track
# is a note and the track's end with one fault.
midiOf() { local n; n="$(printf "$1" | wc -c)"; smf '\0\140' "$(printf '\\%03o' "$n")$1"; }
noteOnly="${note%'\0\377\57\0'}"
for row in "meta-past|track 1, byte 35: the meta event 0x01's data of 40 bytes runs past the track's end (byte 40)|$note"'\0\377\1\50ab' \
           "sysex-past|track 1, byte 31: the system-exclusive data of 40 bytes runs past the track's end (byte 35)|$noteOnly"'\0\360\50\1\2' \
           "endless-number|track 1, byte 30: a variable-length number does not end within four bytes|$noteOnly"'\377\377\377\377\0\377\57\0' \
           "no-status|track 1, byte 23: the data byte 0x3c comes before any status byte|"'\0\74\144'"$note" \
           "empty-tempo|track 1, byte 23: a tempo event of 0 bytes; a tempo is 3 bytes|"'\0\377\121\0'"$note"; do
    IFS='|' read -r name message track <<< "$row"
    midiOf "$track" > "$inputs/$name.mid"
    expect 2 "$name.mid is damaged: $message" "$host" render "$bundle" "${short[@]}" --midi "$inputs/$name.mid"
done

# A replaced file keeps its permission bits (and, where the tool may give it, its owner); one
# that may not be written is refused as cp refuses it; a link's file is named as the one written.
private() { printf x > kept; chmod 600 kept; }
privateKept() { [ "$(stat -c %a kept)" = 600 ] || echo "kept has the mode $(stat -c %a kept), not 600"; [ "$(stat -c %s kept)" -gt 1 ] || echo "kept was not replaced"; }
readOnly() { printf x > kept; chmod 444 kept; }
readOnlyKept() { [ "$(stat -c %a kept)" = 444 ] && [ "$(cat kept)" = x ] || echo "kept was changed"; only kept; }
someoneElses() { printf x > kept; chown 4321:4321 kept; chmod 640 kept; }
someoneElsesKept() { [ "$(stat -c %u:%g:%a kept)" = 4321:4321:640 ] || echo "kept is now $(stat -c %u:%g:%a kept)"; }
linkToNothing() { ln -s real.wav link.wav; }
linkAndFile() { [ -L link.wav ] || echo "link.wav is no longer a link"; [ -f real.wav ] || echo "real.wav was not written"; }
for command in "$host render $bundle --seconds 0.2 --out" "$host state $bundle --file" \
               "$host take $bundle --seconds 0.2 --out" "$sim tank 2 --seconds 0.1 --png"; do
    read -r -a words <<< "$command"
    expectThen private privateKept 0 '' "${words[@]}" kept
    expectThen readOnly readOnlyKept 2 "$work/kept is read-only (mode 0444); it is not replaced" "${words[@]}" kept
done
[ "$(id -u)" -ne 0 ] || expectThen someoneElses someoneElsesKept 0 '' "$host" render "$bundle" "${short[@]}" --out kept
expectThen linkToNothing linkAndFile 0 "wrote	$work/real.wav (through $work/link.wav)" "$host" render "$bundle" "${short[@]}" --out link.wav
expectThen linkToNothing linkAndFile 0 "wrote $work/real.wav (through $work/link.wav)" "$sim" tank 2 --seconds 0.1 --png link.wav

# What state --file writes, state --from reads back.
rows=$((rows + 1))
if ! (cd "$inputs" && "$host" state "$bundle" --file own.state >/dev/null) \
    || ! out="$("$host" state "$bundle" --from "$inputs/own.state")" || [[ "$out" != *"round trip	ok"* ]]; then
    echo "FAIL: state --from the file that state --file wrote: $out"
    failures=$((failures + 1))
fi

# Where a display can be had: --png names the editor's capture as --out does, and the steps that
# only the open window can check end the run with nothing captured.
withDisplay="$(cd "$(dirname "$0")/../../editor" && pwd)/with_display.sh"
if command -v Xvfb >/dev/null 2>&1; then
    rows=$((rows + 1))
    if ! (cd "$work" && env -u DISPLAY sh "$withDisplay" "$host" editor "$bundle" --png window.png >/dev/null) \
        || [ ! -s "$work/window.png" ]; then
        echo "FAIL: editor --png wrote no capture"
        failures=$((failures + 1))
    fi
    display=(env -u DISPLAY sh "$withDisplay")
    expect 2 '--page "Rules": "Rules" is not shown in the window now (the Wave Tank is)' \
             "${display[@]}" "$host" editor "$bundle" --capture a.png --page "Wave Tank" --page Rules --params-out p.txt
    expect 2 '--step "click 5000 10": the point 5000, 10 is outside the window (1360 x 740)' \
             "${display[@]}" "$host" editor "$bundle" --step "click 5000 10"
fi

echo "$((rows - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
