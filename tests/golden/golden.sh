#!/usr/bin/env bash
# Renders, written-back states and simulator outputs compared byte for byte with the committed
# ones, so that a change meant to keep behaviour cannot alter a sample, a byte or an event.
#
#   tests/golden/golden.sh BUILD_DIR [--update]
#
# Renders are kept as hashes (with their MIDI), states and simulator text as files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
update="${2:-}"
host="$build/tools/kinetara-host/kinetara-host"
sim="$build/kinetara-sim"
bundle="$build/Kinetara_artefacts/Release/VST3/Kinetara.vst3"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/renders" "$out/states" "$out/sim"

# The default scene and three others, with notes and one changed parameter, at two block sizes.
render() { # name block args...
    local name="$1" block="$2"; shift 2
    "$host" render "$bundle" --rate 48000 --block "$block" --seconds 3 \
        --out "$out/renders/$name-$block.wav" --midi-out "$out/renders/$name-$block.mid" "$@" >/dev/null
}
for block in 512 67; do
    render default "$block" --notes 60@0:0.5,64@0.75,67@1.5:1
    render scene3 "$block" --scene 3 --notes 48@0.25,72@1:0.25
    render scene5 "$block" --scene 5 --notes 55@0:2 --set gravity=4.5
    render scene9 "$block" --scene 9 --notes 62@0.5,69@2:0.5 --tempo 128
done
(cd "$out/renders" && sha256sum -- *.wav *.mid) > "$out/renders.sha256"
rm -rf "$out/renders"

for fixture in "$here"/../e2e/fixtures/*.state; do
    name="$(basename "$fixture" .state)"
    "$host" state "$bundle" --from "$fixture" --file "$out/states/$name.state" >/dev/null
done

for scene in $(seq 0 15); do
    "$sim" scene "$scene" --seconds 10 > "$out/sim/scene-$scene.txt"
    "$sim" scene "$scene" --seconds 5 --spheres 24 > "$out/sim/scene-$scene-full.txt"
done
for tank in 0 1 2 3 4 5; do
    "$sim" tank "$tank" --seconds 6 > "$out/sim/tank-$tank.txt"
done
"$sim" room 0 --seconds 20 --notes 60@12 --command 0@5 > "$out/sim/room-0.txt"
"$sim" room 1 --seconds 20 --notes 61@10 > "$out/sim/room-1.txt"
"$sim" room 2 --seconds 20 --notes 60@0.5,65@6 --command 3@2,2@4 > "$out/sim/room-2.txt"
"$sim" room 3 --seconds 20 --notes 60@10 > "$out/sim/room-3.txt"
"$sim" room 4 --seconds 20 --notes 60@10 > "$out/sim/room-4.txt"
"$sim" room 5 --seconds 20 --notes 60@0.5 --command 0@10 > "$out/sim/room-5.txt"
"$sim" room 10 --seconds 20 --notes 72@1,48@4,72@8,48@12,72@16 > "$out/sim/room-10.txt"
"$sim" room 11 --seconds 20 --notes 60@0.5 --command 0@10 > "$out/sim/room-11.txt"
"$sim" room 12 --seconds 20 --notes 60@0.5,62@1,64@1.5,65@2,67@2.5,69@3,71@3.5,72@4 --command 0@10 > "$out/sim/room-12.txt"
"$sim" room 15 --seconds 20 --notes 60@0.5,64@1,67@1.5 --command 0@2,0@10 > "$out/sim/room-15.txt"
"$sim" room 16 --seconds 20 --notes 60@0.5,62@1,64@1.5 --command 0@2,0@10 > "$out/sim/room-16.txt"
"$sim" room 6 --seconds 20 --notes 60@10 --command 0@15 > "$out/sim/room-6.txt"
"$sim" room 7 --seconds 20 --notes 60@0.5,67@10 --command 0@15 > "$out/sim/room-7.txt"
"$sim" room 8 --seconds 20 --notes 60@0.5,67@3,55@6 --command 0@10 > "$out/sim/room-8.txt"
"$sim" room 9 --seconds 20 --notes 84@5,60@12 > "$out/sim/room-9.txt"
"$sim" room 13 --seconds 20 --notes 60@0.5 --command 0@8 > "$out/sim/room-13.txt"
"$sim" room 14 --seconds 20 --notes 70@0.5,68@3 --command 0@9 > "$out/sim/room-14.txt"
"$sim" room 17 --seconds 20 --notes 60@0.5,61@12 --command 0@16 > "$out/sim/room-17.txt"
"$sim" room 18 --seconds 20 --notes 60@0.5,61@8 --command 0@14 > "$out/sim/room-18.txt"
"$sim" room 19 --seconds 20 --notes 60@0.5,72@1 --command 21@10 > "$out/sim/room-19.txt"
"$sim" room 20 --seconds 20 --notes 60@0.5,64@1,48@1.5,72@3,52@4,84@6 --command 24@2,0@5 > "$out/sim/room-20.txt"
"$sim" room 21 --seconds 20 --notes 60@0.5,48@3,67@14 --command 26@5,28@12 > "$out/sim/room-21.txt"
"$sim" room 22 --seconds 20 --notes 60@0.5 > "$out/sim/room-22.txt"
"$sim" room 23 --seconds 9 --notes 60@0.5 --command 0@5 > "$out/sim/room-23.txt"
"$sim" room 24 --seconds 6 --notes 60@0.5,62@2 --command 0@4 > "$out/sim/room-24.txt"
"$sim" room 25 --seconds 10 --notes 60@0.5,62@4 > "$out/sim/room-25.txt"
"$sim" room 26 --seconds 20 --notes 60@0.5,61@3,64@12 --command 0@6 > "$out/sim/room-26.txt"
"$sim" room 31 --seconds 20 --notes 60@2,48@15 --command 50@8 > "$out/sim/room-31.txt"
"$sim" room 32 --seconds 20 --notes 65@0.5,62@8 --command 52@14 > "$out/sim/room-32.txt"
"$sim" room 33 --seconds 20 --notes 60@1,62@2,64@3,65@4,67@5,69@6 --command 53@8 > "$out/sim/room-33.txt"
"$sim" room 27 --seconds 20 --notes 60@0.5,64@4,67@8 --command 40@12 > "$out/sim/room-27.txt"
"$sim" room 28 --seconds 20 --notes 60@0.5,61@2,55@4,57@6 --command 43@9 > "$out/sim/room-28.txt"
"$sim" room 29 --seconds 20 --notes 60@3,50@5 --command 45@8 > "$out/sim/room-29.txt"
"$sim" room 30 --seconds 20 --notes 62@3,67@9 --command 48@5,49@6,47@12 > "$out/sim/room-30.txt"
"$sim" room 34 --seconds 20 --notes 60@0.5,67@9 --command 55@14 > "$out/sim/room-34.txt"
"$sim" room 35 --seconds 20 --notes 60@0.5,67@6 --command 56@12 > "$out/sim/room-35.txt"
"$sim" room 36 --seconds 20 --notes 60@0.5,72@4 --command 0@9,57@12 > "$out/sim/room-36.txt"
"$sim" room 37 --seconds 20 --notes 48@0.5,50@12,61@18 --command 60@16 > "$out/sim/room-37.txt"
"$sim" room 38 --seconds 20 --notes 60@0.5,66@3,64@12 --command 0@6 > "$out/sim/room-38.txt"
"$sim" room 39 --seconds 20 --notes 60@0.5,48@4,72@12 --command 65@8 > "$out/sim/room-39.txt"
"$sim" room 40 --seconds 20 --notes 60@0.5,61@3,64@9 --command 96@6,97@12 > "$out/sim/room-40.txt"
"$sim" room 41 --seconds 20 --notes 40@0.5,62@6,45@6.5 --command 129@12,130@12.2,131@12.5 > "$out/sim/room-41.txt"
"$sim" room 42 --seconds 20 --notes 60@0.5,62@0.5,64@0.5,65@0.5,67@0.5,69@0.5,71@0.5,72@0.5,74@0.5 --command 0@12,146@14 > "$out/sim/room-42.txt"
"$sim" room 43 --seconds 20 --notes 60@8 > "$out/sim/room-43.txt"

if [ "$update" = "--update" ]; then
    rm -rf "$here/states" "$here/sim"
    cp -r "$out/states" "$out/sim" "$out/renders.sha256" "$here/"
    echo "golden outputs written to $here"
    exit 0
fi

status=0
diff -u "$here/renders.sha256" "$out/renders.sha256" || status=1
for area in states sim; do
    diff -r "$here/$area" "$out/$area" || status=1
done
[ $status -eq 0 ] && echo "golden outputs identical"
exit $status
