#!/usr/bin/env bash
# Sets up, builds Kinetara.vst3, installs it to ~/.vst3 and renders a short demo through the
# headless host: demo/kinetara-demo.wav and demo/kinetara-demo.mid.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
build="$(bash "$root/scripts/configure.sh")"
cmake --build "$build" -j"$(nproc)" --target Kinetara_VST3 kinetara-host

bundle="$build/Kinetara_artefacts/Release/VST3/Kinetara.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Kinetara.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Kinetara.vst3"

mkdir -p "$root/demo"
"$build/tools/kinetara-host/kinetara-host" info "$bundle"
"$build/tools/kinetara-host/kinetara-host" render "$bundle" --seconds 8 --tempo 120 \
    --notes "48@0.2:0.6,55@0.9:0.6,60@1.6:0.6,64@2.3:0.6,67@3.0:1.0,72@4.2:1.2" \
    --out "$root/demo/kinetara-demo.wav" --midi-out "$root/demo/kinetara-demo.mid"
