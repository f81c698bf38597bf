#!/usr/bin/env bash
# Fuzzes the readers of host data (saved states through the processor's state call, and each binary
# record reader) with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer for the given
# number of seconds (default 60), starting from the seeds in tests/fuzz/corpus. New inputs collect
# in build-fuzz/corpus, findings in build-fuzz/findings. With --seeds it builds the target and runs
# each seed once, as the test command does, so that the build with clang is checked.
#
#   scripts/fuzz.sh [SECONDS | --seeds]        (KINETARA_JOBS: parallel build jobs, default nproc)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"

bash "$root/scripts/setup.sh"
build="$(CC=clang CXX=clang++ KINETARA_BUILD_DIR="$root/build-fuzz" bash "$root/scripts/configure.sh" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINETARA_SANITIZE=address -DKINETARA_FUZZ=ON)"
cmake --build "$build" -j"${KINETARA_JOBS:-$(nproc)}" --target kinetara_state_fuzz
fuzzer="$build/tests/fuzz/kinetara_state_fuzz"

if [ "$seconds" = --seeds ]; then
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$fuzzer" -runs=0 -timeout=60 -rss_limit_mb=4096 "$root/tests/fuzz/corpus"
    exit
fi

mkdir -p "$build/corpus" "$build/findings"
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" \
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/findings/" "$build/corpus" "$root/tests/fuzz/corpus"
