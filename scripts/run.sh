#!/usr/bin/env bash
# Builds orbitscope (installing what is missing) and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orbitscope
exec build/release/app/orbitscope "$@"
