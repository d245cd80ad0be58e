#!/usr/bin/env bash
# The Windows build, cross-compiled on Debian 12 with mingw-w64: the engine,
# the console forms of KOLMASHOP and KOLMASHOPAU and the engine's test
# programs, without Qt (the windows follow later).
#   build-windows/bin/KOLMASHOP.exe, build-windows/bin/KOLMASHOPAU.exe, build-windows/tests/*.exe
# Environment: BUILD_DIR (default build-windows), KOLMA_WINDOWS_CACHE (the
# cross-built libraries, default /var/cache/kolma-windows, reused when present),
# BUILD_TYPE, BUILD_JOBS (default 2). Arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh windows
export KOLMA_WINDOWS_CACHE=${KOLMA_WINDOWS_CACHE:-/var/cache/kolma-windows}
bash scripts/windows/abhaengigkeiten.sh "$KOLMA_WINDOWS_CACHE"
BUILD_DIR=${BUILD_DIR:-build-windows}
# pkg-config would take the Linux libmariadb.pc without this.
export PKG_CONFIG_LIBDIR=$KOLMA_WINDOWS_CACHE/lib/pkgconfig
export PKG_CONFIG_PATH=
launcher=$(command -v ccache || true)
cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DKOLMA_WINDOWS_CACHE="$KOLMA_WINDOWS_CACHE" \
    -DCMAKE_PREFIX_PATH="$KOLMA_WINDOWS_CACHE" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DKOLMA_QT=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-2}" "$@"
