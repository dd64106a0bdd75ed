#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, and checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing
jobs=$(nproc)

git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" -DORBITSCOPE_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
