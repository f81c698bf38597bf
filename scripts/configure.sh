#!/usr/bin/env bash
# Configures the Linux build in build/ (Release), with ccache when it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KINETARA_BUILD_DIR:-$root/build}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    # Paths below the checkout are hashed relative to it, so other checkouts share the cache.
    ccache=("env" "CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kinetara/ccache}" "CCACHE_BASEDIR=$root" ccache)
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$(IFS=';'; echo "${ccache[*]}")"
              "-DCMAKE_C_COMPILER_LAUNCHER=$(IFS=';'; echo "${ccache[*]}")")
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
echo "$build"
