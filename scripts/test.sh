#!/usr/bin/env bash
# Sets up, builds everything and runs every test (unit, end-to-end on the built bundle), then
# cross-builds the Windows module and runs the same tests on it under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
build="$(bash "$root/scripts/configure.sh")"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

bash "$root/scripts/setup-windows.sh"
bash "$root/scripts/build-windows.sh" "$root/build-windows"
bash "$root/scripts/test-windows.sh" "$root/build-windows"
