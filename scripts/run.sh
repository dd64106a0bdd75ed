#!/usr/bin/env bash
# Builds orbitscope, its batch tool and its Python module (installing what is missing) and
# opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
orbitscope_install_missing
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orbitscope orbitscope-batch orbitscope_python
exec build/release/app/orbitscope "$@"
