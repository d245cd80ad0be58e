#!/usr/bin/env bash
# Cross-builds Qt 6 for Windows (the modules the windows need: Core, Gui,
# Widgets, PrintSupport, Network, Test, Concurrent and the "windows" platform
# plugin) from Debian's qtbase source package, the version of the host tools
# moc, rcc and uic that are installed. The result lies in <cache>/qt6 and is
# reused when present. The first build takes about half an hour on two cores.
# Usage: qt.sh [cache folder]  (default KOLMA_WINDOWS_CACHE or /var/cache/kolma-windows)
# Environment: BUILD_JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/../.."
quelle=$PWD
cache=${1:-${KOLMA_WINDOWS_CACHE:-/var/cache/kolma-windows}}
ziel=$cache/qt6
toolchain=$quelle/cmake/mingw-w64-x86_64.cmake
jobs=${BUILD_JOBS:-2}
bash scripts/install-deps.sh windows
mkdir -p "$cache"
source scripts/windows/quelle.sh

if [ -f "$ziel/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] && [ -f "$ziel/plugins/platforms/qwindows.dll" ]; then
  echo "qt: $ziel"
  exit 0
fi

start=$(date +%s)
# An interrupted build goes on where it stopped (its source and build folder stay).
if ! ls -d "$cache"/apt/qt-quelle/qt6-base-*/ >/dev/null 2>&1; then
  hole_quelle "$cache" qt6-base "$cache/apt/qt-quelle"
  rm -rf "$cache/bau-qt"
fi
qt_src=$(find "$cache/apt/qt-quelle" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
[ -n "$qt_src" ] || { echo "qt: no qt6-base source in $cache/apt/qt-quelle" >&2; exit 1; }

# Bundled image, font and regex libraries; nothing that needs a library the
# cross compiler lacks (OpenGL, Vulkan, D-Bus, ICU, SQL drivers). The source
# tarball has no tablet library, so tablet events are off. Without OpenGL the
# windows platform plugin builds only with dynamic OpenGL off as well.
cmake -S "$qt_src" -B "$cache/bau-qt" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ziel" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_xml=ON \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_network=ON -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON \
    -DFEATURE_concurrent=ON >"$cache/qt-cmake.log" 2>&1 ||
  { tail -40 "$cache/qt-cmake.log" >&2; exit 1; }
cmake --build "$cache/bau-qt" -j "$jobs" >"$cache/qt-bau.log" 2>&1 ||
  { grep -m 20 -E 'error|FAILED' "$cache/qt-bau.log" >&2; exit 1; }
cmake --install "$cache/bau-qt" >"$cache/qt-install.log" 2>&1
rm -rf "$cache/apt/qt-quelle" "$cache/bau-qt"
echo "qt: $ziel ($(( ($(date +%s) - start) / 60 )) min)"
