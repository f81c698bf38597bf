#!/usr/bin/env bash
# Fuzzes the state readers (host data) with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer for the given number of seconds (default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKINETARA_SANITIZE=ON -DKINETARA_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target kinetara_state_fuzz

mkdir -p "$build/corpus"
"$build/kinetara_state_fuzz" -max_total_time="$seconds" -timeout=10 "$build/corpus"
