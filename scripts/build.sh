#!/usr/bin/env bash
# Release build with Ninja; the programs land in build/bin/KOLMASHOP and build/bin/KOLMASHOPAU.
# Options through the environment: BUILD_DIR (default build), KOLMA_SANITIZE=1, BUILD_TYPE.
# Arguments go to `cmake --build`, for example `--target KOLMASHOP` to build only some targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# ccache, when it is installed, makes rebuilds of other checkouts cheap; it is optional.
launcher=$(command -v ccache || true)
cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DKOLMA_SANITIZE="$([ "${KOLMA_SANITIZE:-0}" = 1 ] && echo ON || echo OFF)" >/dev/null
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-2}" "$@"
