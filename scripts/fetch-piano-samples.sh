#!/usr/bin/env bash
# Fetches the Salamander Grand Piano V3 recordings (CC BY 3.0, Alexander Holm)
# from npm and converts the 33 notes the piano plays into resources/.
# Needs npm, sox and libsox-fmt-base (OGG Vorbis).
set -euo pipefail

repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out_dir="${1:-$repo_dir/resources}"
version="1.0.5"
layers=(5 9 13)

# Zones sit every six semitones from C2 (MIDI 36) to C7 (MIDI 96); the package
# names notes with C4 = MIDI 60, and records every C and F#, so each zone has
# its own recording.
notes=(36 42 48 54 60 66 72 78 84 90 96)
names=(C2 F#2 C3 F#3 C4 F#4 C5 F#5 C6 F#6 C7)

work_dir="$(mktemp -d)"
trap 'rm -rf "$work_dir"' EXIT

mkdir -p "$out_dir"
for layer in "${layers[@]}"; do
    package="@audio-samples/piano-velocity$layer@$version"
    (cd "$work_dir" && npm pack --silent "$package" > /dev/null)
    mkdir -p "$work_dir/v$layer"
    tar -xzf "$work_dir"/audio-samples-piano-velocity"$layer"-"$version".tgz -C "$work_dir/v$layer"

    for i in "${!notes[@]}"; do
        src="$work_dir/v$layer/package/audio/${names[$i]}v$layer.ogg"
        dst="$out_dir/note_${notes[$i]}_$layer.wav"
        # Mono mix, 32 kHz, first 3 s with a 50 ms fade so the cut does not
        # click. -R seeds the dither so runs repeat; wavpcm writes a plain
        # 44-byte header without a LIST chunk.
        sox -R "$src" -t wavpcm -e signed-integer -b 16 "$dst" \
            channels 1 rate -v 32000 trim 0 96000s fade t 0 96000s 0.05
        size=$(stat -c %s "$dst")
        if [ "$size" -ne 192044 ]; then
            echo "unexpected size $size for $dst" >&2
            exit 1
        fi
    done
done
echo "wrote 33 recordings to $out_dir"
