#!/usr/bin/env bash
# Fuzzes the readers of host data (saved states through the processor's state call, and each binary
# record reader) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for the given
# number of seconds (default 60), starting from the seeds in tests/fuzz/corpus. New inputs collect
# in build-fuzz/corpus, findings in build-fuzz/findings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"

bash "$root/scripts/setup.sh" clang libclang-rt-14-dev
build="$(CC=clang CXX=clang++ KINETARA_BUILD_DIR="$root/build-fuzz" bash "$root/scripts/configure.sh" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINETARA_SANITIZE=address -DKINETARA_FUZZ=ON)"
cmake --build "$build" -j"$(nproc)" --target kinetara_state_fuzz

mkdir -p "$build/corpus" "$build/findings"
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" \
"$build/tests/fuzz/kinetara_state_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/findings/" "$build/corpus" "$root/tests/fuzz/corpus"
