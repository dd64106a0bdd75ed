#!/usr/bin/env bash
# Checks the formatting, builds everything with warnings as errors and runs every test, then
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, and runs the core, modes
# and batch suites under ThreadSanitizer (the window is left out: Qt's own threads are not
# instrumented). Every stage runs even when one before it failed, so that one failure hides
# no other; the end says which stages and tests failed, and the status is non-zero if any did.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing || exit 1
jobs=$(nproc)
failed=()

echo "== format"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || failed+=("format")

for preset in release asan tsan; do
  echo "== $preset"
  log="build/$preset/Testing/Temporary/LastTestsFailed.log"
  rm -f "$log"
  if ! cmake --preset "$preset" -DORBITSCOPE_WERROR=ON >/dev/null; then
    failed+=("$preset: configure")
  elif ! cmake --build --preset "$preset" -j "$jobs"; then
    failed+=("$preset: build")
  elif ! ctest --preset "$preset" -j "$jobs"; then
    failed+=("$preset: $( (cut -d: -f2- "$log" 2>/dev/null || echo tests) | paste -sd' ')")
  fi
done

echo "== summary"
if [ ${#failed[@]} -eq 0 ]; then
  echo "every stage passed: format, release, asan, tsan"
  exit 0
fi
printf 'failed: %s\n' "${failed[@]}"
exit 1
