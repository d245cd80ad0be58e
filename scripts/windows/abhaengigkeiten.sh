#!/usr/bin/env bash
# Cross-builds the libraries the Windows build needs into a cache folder that
# later runs reuse: MariaDB Connector/C (from Debian's mariadb source package,
# TLS through Windows' own SChannel), OpenSSL (from Debian's openssl source
# package, static, into <cache>/openssl), libssh2 (from Debian's libssh2 source
# package, static, on that OpenSSL, into <cache>/libssh2) and googletest (from
# /usr/src/googletest). Each is built only when it is missing in the cache;
# the build logs lie in the cache folder.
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

# OpenSSL, static, for our own TLS and as libssh2's crypto. Only the two
# libraries (no programs, tests or manuals), no loadable modules: the legacy
# provider goes into libcrypto. Its own prefix keeps its headers out of the
# way of the other libraries (Qt's build would otherwise take them).
# The folders compiled into the library (its openssl.cnf, engines, modules)
# would be the cache's path, which Windows reads below the current drive's
# root, where any user may create folders: they are OpenSSL's own defaults
# for Windows instead, below "Program Files" (administrators only).
ossl=$cache/openssl
ssh2=$cache/libssh2
if [ ! -f "$ossl/lib/libcrypto.a" ] || [ ! -f "$ossl/lib/libssl.a" ] || [ ! -f "$ossl/LICENSE.txt" ]; then
  start=$(date +%s)
  hole_quelle "$cache" openssl "$cache/apt/openssl-quelle"
  ossl_src=$(find "$cache/apt/openssl-quelle" -mindepth 1 -maxdepth 1 -type d -name 'openssl-*' | head -1)
  [ -n "$ossl_src" ] || { echo "abhaengigkeiten: no openssl source in $cache/apt/openssl-quelle" >&2; exit 1; }
  # libssh2 is built anew on the new OpenSSL
  rm -rf "$cache/bau-openssl" "$ossl" "$ssh2"
  mkdir -p "$cache/bau-openssl"
  (cd "$cache/bau-openssl" &&
     perl "$ossl_src/Configure" mingw64 no-shared no-module no-tests \
       --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$ossl" --libdir=lib) >"$cache/openssl-configure.log" 2>&1 ||
    { tail -30 "$cache/openssl-configure.log" >&2; exit 1; }
  ordner=("OPENSSLDIR=C:/Program Files/Common Files/SSL"
          "ENGINESDIR=C:/Program Files/OpenSSL/lib/engines-3"
          "MODULESDIR=C:/Program Files/OpenSSL/lib/ossl-modules")
  make -C "$cache/bau-openssl" -j "$jobs" "${ordner[@]}" build_libs >"$cache/openssl-bau.log" 2>&1 ||
    { grep -m 20 -E 'error|Error' "$cache/openssl-bau.log" >&2; exit 1; }
  make -C "$cache/bau-openssl" "${ordner[@]}" install_dev >"$cache/openssl-install.log" 2>&1 ||
    { tail -30 "$cache/openssl-install.log" >&2; exit 1; }
  # the licence text that scripts/windows/package.sh puts beside the programs
  cp "$ossl_src/LICENSE.txt" "$ossl/"
  rm -rf "$cache/apt/openssl-quelle" "$cache/bau-openssl"
  echo "abhaengigkeiten: OpenSSL in $ossl ($(( $(date +%s) - start )) s)"
fi

# libssh2 on the OpenSSL above, static, without zlib compression, examples and tests.
if [ ! -f "$ssh2/lib/libssh2.a" ] || [ ! -f "$ssh2/COPYING" ]; then
  start=$(date +%s)
  hole_quelle "$cache" libssh2 "$cache/apt/libssh2-quelle"
  ssh2_src=$(find "$cache/apt/libssh2-quelle" -mindepth 1 -maxdepth 1 -type d -name 'libssh2-*' | head -1)
  [ -n "$ssh2_src" ] || { echo "abhaengigkeiten: no libssh2 source in $cache/apt/libssh2-quelle" >&2; exit 1; }
  rm -rf "$cache/bau-libssh2" "$ssh2"
  cmake -S "$ssh2_src" -B "$cache/bau-libssh2" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DKOLMA_WINDOWS_CACHE="$cache" -DCMAKE_INSTALL_PREFIX="$ssh2" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
      -DCRYPTO_BACKEND=OpenSSL -DOPENSSL_ROOT_DIR="$ossl" -DOPENSSL_USE_STATIC_LIBS=ON \
      -DENABLE_ZLIB_COMPRESSION=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF >"$cache/libssh2-cmake.log" 2>&1 ||
    { tail -30 "$cache/libssh2-cmake.log" >&2; exit 1; }
  cmake --build "$cache/bau-libssh2" -j "$jobs" >"$cache/libssh2-bau.log" 2>&1 ||
    { grep -m 20 -E 'error|FAILED' "$cache/libssh2-bau.log" >&2; exit 1; }
  cmake --install "$cache/bau-libssh2" >"$cache/libssh2-install.log" 2>&1
  cp "$ssh2_src/COPYING" "$ssh2/"
  rm -rf "$cache/apt/libssh2-quelle" "$cache/bau-libssh2"
  echo "abhaengigkeiten: libssh2 in $ssh2 ($(( $(date +%s) - start )) s)"
fi

# libssh2's own pkg-config file names OpenSSL only as a private requirement
# (Libs.private, for static links) and lies in its prefix: the build finds it
# through this one, with the static OpenSSL and the Windows libraries both
# call (sockets, the CryptoAPI, the certificate stores, the window functions
# of the Pageant agent and of OpenSSL's messages).
ssh2_version=$(sed -n 's/^Version: *//p' "$ssh2/lib/pkgconfig/libssh2.pc")
cat >"$cache/lib/pkgconfig/libssh2.pc" <<PC
prefix=$cache
includedir=\${prefix}/libssh2/include
libdir=\${prefix}/libssh2/lib
openssllibdir=\${prefix}/openssl/lib

Name: libssh2
Description: libssh2, cross-built for Windows (static, OpenSSL crypto)
Version: $ssh2_version
Cflags: -I\${includedir}
Libs: -L\${libdir} -L\${openssllibdir} -lssh2 -lssl -lcrypto -lws2_32 -lcrypt32 -ladvapi32 -luser32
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
