#!/usr/bin/env bash
# Sets up, builds everything and runs every test (unit, end-to-end on the built bundle), plays the
# bundle in Ardour, runs the tests again under AddressSanitizer with UndefinedBehaviorSanitizer,
# builds the fuzz target with clang and runs its seeds, runs the concurrency tests under
# ThreadSanitizer (each in its own build folder, through the same compiler cache), then
# cross-builds the Windows module and runs the same tests on it under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

# Parallel jobs for a stage whose processes each need about $1 MB: no more than the memory free
# now allows. A machine that runs out (there is no swap here) does not fail a test: it evicts and
# refaults the binaries' code pages, and every process then spends its time in the kernel.
jobs_within() {
    local free_mb
    free_mb="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)"
    local fit=$(( free_mb / $1 ))
    (( fit < 1 )) && fit=1
    (( fit < jobs )) && echo "$fit" || echo "$jobs"
}

stage() { echo; echo "== $* ($(date +%T))"; }

stage "build and test"
bash "$root/scripts/setup.sh"
build="$(bash "$root/scripts/configure.sh")"
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600

stage "Kinetara in Ardour"
bash "$root/tests/e2e/ardour/run.sh" "$build/Kinetara_artefacts/Release/VST3/Kinetara.vst3"

# Every sanitizer finding ends its test: the builds stop at the first report (no recovery) and the
# runtimes halt on it. The golden outputs and the editor's screen captures (timed real input and
# pixel comparisons, which a sanitized build under a full parallel run cannot keep up with) are
# checked in the plain build only; the views' own paint and input tests run here too.
stage "AddressSanitizer and UndefinedBehaviorSanitizer"
asan="$(KINETARA_BUILD_DIR="$root/build-asan" bash "$root/scripts/configure.sh" -DKINETARA_SANITIZE=address)"
# A sanitized render holds about 750 MB and a sanitized link more.
cmake --build "$asan" -j"$(jobs_within 1500)"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$root/tests/asan.supp" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir "$asan" --output-on-failure -j"$(jobs_within 1500)" --timeout 900 -LE "golden|capture"

# The fuzz target is built with clang, which refuses constructs GCC lets through; its seeds run once
# as a check (scripts/fuzz.sh SECONDS fuzzes for longer).
stage "The fuzz target, built with clang: each seed once"
KINETARA_JOBS="$(jobs_within 1500)" bash "$root/scripts/fuzz.sh" --seeds

stage "ThreadSanitizer: the concurrency tests"
tsan="$(KINETARA_BUILD_DIR="$root/build-tsan" bash "$root/scripts/configure.sh" -DKINETARA_SANITIZE=thread)"
cmake --build "$tsan" -j"$(jobs_within 1500)"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$tsan" --output-on-failure -j"$(jobs_within 1500)" --timeout 900 -L concurrency

stage "Windows"

bash "$root/scripts/setup-windows.sh"
bash "$root/scripts/build-windows.sh" "$root/build-windows"
bash "$root/scripts/test-windows.sh" "$root/build-windows"
