#!/usr/bin/env bash
# Cross-builds the Windows x64 module (Release) and its test executables with MinGW-w64.
#
#   scripts/build-windows.sh [build-dir] [extra cmake --build arguments...]
#
# The bundle lands in <build-dir>/Kinetara_artefacts/Release/VST3/Kinetara.vst3
# (default build-dir: build-windows). Run scripts/setup-windows.sh once before.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-windows}"
shift || true
jobs="${KINETARA_JOBS:-$(nproc 2>/dev/null || echo 4)}"

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Release only: a Debug module links for many minutes with GNU ld.
cmake -S "$root" -B "$build" "${generator[@]}" "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs" "$@"

module="$build/Kinetara_artefacts/Release/VST3/Kinetara.vst3/Contents/x86_64-win/Kinetara.vst3"
if [ -f "$module" ]; then
    echo "Windows bundle: $build/Kinetara_artefacts/Release/VST3/Kinetara.vst3"
fi
