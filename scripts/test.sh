#!/usr/bin/env bash
# Checks the formatting, builds everything with warnings as errors and runs every test, then
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, and runs the core, modes
# and batch suites under ThreadSanitizer (the window is left out: Qt's own threads are not
# instrumented).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing
jobs=$(nproc)

git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

for preset in release asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" -DORBITSCOPE_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
