#!/usr/bin/env bash
# The Windows build, cross-compiled on Debian 12 with mingw-w64:
# 1. the engine, the console forms of KOLMASHOP and KOLMASHOPAU and the
#    engine's test programs, without Qt:
#      build-windows/bin/KOLMASHOP.exe, KOLMASHOPAU.exe, build-windows/tests/*.exe
# 2. when the cross-built Qt is in the cache (scripts/windows/qt.sh), the
#    programs with all their windows and every test program, with the DLLs
#    they need beside them:
#      build-windows-qt/bin/KOLMASHOP.exe, KOLMASHOPAU.exe, build-windows-qt/tests/*.exe
# Environment: BUILD_DIR (default build-windows), QT_BUILD_DIR (default
# build-windows-qt), KOLMA_WINDOWS_CACHE (the cross-built libraries, default
# /var/cache/kolma-windows, reused when present), KOLMA_WINDOWS_QT (0: only
# the first build; 1: also build Qt into the cache when it is missing, about
# half an hour; default: the second build when Qt is there), BUILD_TYPE,
# BUILD_JOBS (default 2), KOLMA_WINDOWS_NUR_QT (1: only the build with Qt, for
# targets that only it has, such as kolma_bildschirmfotos). Arguments go to
# `cmake --build`.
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
gemeinsam=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
           -DKOLMA_WINDOWS_CACHE="$KOLMA_WINDOWS_CACHE"
           -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}")
if [ "${KOLMA_WINDOWS_NUR_QT:-0}" != 1 ]; then
  cmake -S . -B "$BUILD_DIR" "${gemeinsam[@]}" -DCMAKE_PREFIX_PATH="$KOLMA_WINDOWS_CACHE" -DKOLMA_QT=OFF >/dev/null
  cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-2}" "$@"
fi

qt=$KOLMA_WINDOWS_CACHE/qt6
case "${KOLMA_WINDOWS_QT:-}" in
  0) exit 0 ;;
  1) bash scripts/windows/qt.sh "$KOLMA_WINDOWS_CACHE" ;;
  *) [ -f "$qt/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] || {
       echo "windows-build: no Qt for Windows in $qt: only the console forms (scripts/windows/qt.sh builds it)" >&2
       exit 0
     } ;;
esac
QT_BUILD_DIR=${QT_BUILD_DIR:-build-windows-qt}
# Qt's tools (moc, rcc, uic) are Debian's host Qt of the same version.
cmake -S . -B "$QT_BUILD_DIR" "${gemeinsam[@]}" -DCMAKE_PREFIX_PATH="$qt;$KOLMA_WINDOWS_CACHE" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DKOLMA_QT=ON >/dev/null
cmake --build "$QT_BUILD_DIR" -j "${BUILD_JOBS:-2}" "$@"
source scripts/windows/laufzeit.sh
lege_laufzeit_bei "$qt" "$QT_BUILD_DIR/bin"
lege_laufzeit_bei "$qt" "$QT_BUILD_DIR/tests" test
