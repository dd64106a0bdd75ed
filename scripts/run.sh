#!/usr/bin/env bash
# Builds orbitscope and its batch tool (installing what is missing) and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orbitscope orbitscope-batch
exec build/release/app/orbitscope "$@"
