#!/usr/bin/env bash
# The open editor's CPU in a host, the way a user meets it: `kinetara-host editor` runs each
# laboratory at its busiest for --seconds with three held notes and prints its "editor cpu".
# Prints one tab-separated line per case and size: case, size, editor % and audio % of one core,
# one pair per run. Cases: every Particle Lab scene, the Wave Tank (double slit, and the Chladni
# plate with grains), Sound Waves (five layers; the waveguide with an effect) and every room.
#   scripts/editor-cpu.sh [--build DIR] [--sizes 1184x740,1610x1000] [--runs 2] [--jobs 4]
#                         [--seconds 10] [--only REGEX]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build" sizes="1184x740,1610x1000" runs=2 jobs=4 seconds=10 only="."
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        *) echo "editor-cpu.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
host="$build/tools/kinetara-host/kinetara-host"
bundle="$build/Kinetara_artefacts/Release/VST3/Kinetara.vst3"
[ -x "$host" ] && [ -d "$bundle" ] || { echo "editor-cpu.sh: build $build first (scripts/build.sh)" >&2; exit 2; }

layers="--set soundWavesActive=1" shape=0 hz=220
for layer in A B C D E; do
    layers+=" --set sound${layer}On=1 --set sound${layer}Shape=$shape --set sound${layer}Hz=$hz"
    shape=$((shape + 1)) hz=$((hz + 110))
done
cases=()
for n in $(seq 0 15); do cases+=("scene$n|--scene $n"); done
cases+=("tank|--set lab=1 --set waveExperiment=2")
cases+=("chladni|--set lab=1 --set waveExperiment=5 --set waveGrains=1")
cases+=("soundWaves|$layers")
cases+=("waveguide|$layers --set soundGuide=1 --set guideFxType=1")
for n in $(seq 0 43); do cases+=("room$n|--room $n"); done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
list="$work/list"
for entry in "${cases[@]}"; do
    name="${entry%%|*}"
    [[ "$name" =~ $only ]] || continue
    for size in ${sizes//,/ }; do
        for run in $(seq 1 "$runs"); do echo "$name|$size|$run|${entry#*|}"; done
    done
done >"$list"

one() {
    IFS='|' read -r name size run options <<<"$1"
    # shellcheck disable=SC2086
    out="$(xvfb-run -a -s "-screen 0 1920x1080x24" "$host" editor "$bundle" --size "$size" --seconds "$seconds" \
        --notes 60@0.5:8,64@1:8,67@1.5:8 $options --out "$work/$name-$size-$run.png" 2>&1)" || true
    editor="$(sed -n 's/^editor cpu \([0-9]*\)%.*/\1/p' <<<"$out")"
    audio="$(sed -n 's/^audio cpu \([0-9]*\)%.*/\1/p' <<<"$out")"
    echo "$name	$size	$run	${editor:-?}	${audio:-?}"
}
export -f one
export host bundle seconds work
xargs -a "$list" -d '\n' -P "$jobs" -I{} bash -c 'one "$@"' _ {} >"$work/runs"

# One line per case and size, runs in order.
sort -t$'\t' -k1,1V -k2,2 -k3,3n "$work/runs" | awk -F'\t' '
    { key = $1 "\t" $2; if (!(key in seen)) { order[++n] = key; seen[key] = 1 }
      editor[key] = editor[key] (editor[key] == "" ? "" : " ") $4; audio[key] = audio[key] (audio[key] == "" ? "" : " ") $5 }
    END { print "case\tsize\teditor %\taudio %"; for (i = 1; i <= n; ++i) print order[i] "\t" editor[order[i]] "\t" audio[order[i]] }'
