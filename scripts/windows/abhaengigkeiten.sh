#!/usr/bin/env bash
# Cross-builds the libraries the Windows build needs into a cache folder that
# later runs reuse: MariaDB Connector/C (from Debian's mariadb source package,
# TLS through Windows' own SChannel) and googletest (from /usr/src/googletest).
# Usage: abhaengigkeiten.sh [cache folder]  (default KOLMA_WINDOWS_CACHE or /var/cache/kolma-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
quelle=$PWD
cache=${1:-${KOLMA_WINDOWS_CACHE:-/var/cache/kolma-windows}}
toolchain=$quelle/cmake/mingw-w64-x86_64.cmake
jobs=${BUILD_JOBS:-2}
mkdir -p "$cache"
source scripts/windows/quelle.sh

# Connector/C. The source comes through a private apt configuration with a
# deb-src entry of its own; the system's sources stay untouched.
if [ ! -f "$cache/lib/mariadb/libmariadbclient.a" ]; then
  apt=$cache/apt
  hole_quelle "$cache" mariadb "$apt/quelle"
  cc_src=$(find "$apt/quelle" -maxdepth 3 -type d -name libmariadb | head -1)
  [ -n "$cc_src" ] || { echo "abhaengigkeiten: libmariadb not found in the mariadb source" >&2; exit 1; }
  rm -rf "$cache/bau-connector"
  cmake -S "$cc_src" -B "$cache/bau-connector" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$cache" -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF \
      -DWITH_EXTERNAL_ZLIB=ON -DCLIENT_PLUGIN_DIALOG=STATIC -DCLIENT_PLUGIN_CLIENT_ED25519=OFF \
      -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC \
      -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=STATIC -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF \
      -DCLIENT_PLUGIN_REMOTE_IO=OFF -DWITH_CURL=OFF >"$cache/connector-cmake.log"
  cmake --build "$cache/bau-connector" -j "$jobs" >"$cache/connector-bau.log"
  cmake --install "$cache/bau-connector" >"$cache/connector-install.log"
  rm -rf "$apt/quelle"
fi
# Connector/C writes no pkg-config file for Windows; the build finds it through
# this one (PKG_CONFIG_LIBDIR, so the Linux libmariadb.pc is never taken). The
# static library with its TLS (SChannel) and the Windows libraries it calls.
mkdir -p "$cache/lib/pkgconfig"
cat >"$cache/lib/pkgconfig/libmariadb.pc" <<PC
prefix=$cache
includedir=\${prefix}/include/mariadb
libdir=\${prefix}/lib/mariadb

Name: libmariadb
Description: MariaDB Connector/C, cross-built for Windows (static)
Version: 3.3
Cflags: -I\${includedir}
Libs: -L\${libdir} -lmariadbclient -lz -lsecur32 -lcrypt32 -lshlwapi -lbcrypt -lws2_32 -ladvapi32
PC

# googletest and googlemock.
if [ ! -f "$cache/lib/cmake/GTest/GTestConfig.cmake" ]; then
  rm -rf "$cache/bau-gtest"
  cmake -S /usr/src/googletest -B "$cache/bau-gtest" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$cache" -Dgtest_disable_pthreads=OFF >"$cache/gtest-cmake.log"
  cmake --build "$cache/bau-gtest" -j "$jobs" >"$cache/gtest-bau.log"
  cmake --install "$cache/bau-gtest" >"$cache/gtest-install.log"
fi
echo "abhaengigkeiten: $cache"
