#!/usr/bin/env bash
# Installs everything the build, the tests, the demo and the benchmarks need.
# The single source of truth for packages: every other script calls this one.
# With the argument `windows` (or KOLMA_WINDOWS=1) it adds what the Windows cross
# build and its tests under wine need (scripts/windows/build.sh asks for it).
set -euo pipefail

windows=${KOLMA_WINDOWS:-0}
[ "${1:-}" = windows ] && windows=1

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config clang-format
  # fuzzing (scripts/fuzz.sh): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # libraries
  qt6-base-dev qt6-base-dev-tools libmariadb-dev zlib1g-dev
  # TLS (FTPS, the database server's certificate) and SSH (SFTP, the database tunnel)
  libssl-dev libssh2-1-dev
  # tests
  libgtest-dev libgmock-dev
  # services for tests, demo and benchmarks
  mariadb-server mariadb-client python3-pyftpdlib tinyproxy
  # the encrypted services: certificates (openssl), FTPS (vsftpd), SFTP and the tunnel (sshd)
  openssl vsftpd openssh-server
  # windows without a screen, screenshots, PDF checks
  xvfb xauth poppler-utils
  # what comes with the programs: the fonts of the labels and the log viewer, Qt's German texts
  fonts-dejavu-core qt6-translations-l10n
  # the German locale of the tests that run under it
  locales
  # benchmark references
  lftp python3-dbfread
)
if [ "$windows" = 1 ]; then
  PACKAGES+=(
    # the mingw-w64 cross compiler (posix threads for std::thread) and zlib for Windows
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
    # the Windows programs' tests run under wine (loader /usr/lib/wine/wine64)
    wine64
    # `apt-get source` of mariadb (Connector/C for Windows) and googletest's source
    dpkg-dev googletest
    # the Windows package (scripts/windows/package.sh): the installer and the zip
    nsis zip unzip
    # the windows under wine on a virtual display: a sans-serif font for the dialogs,
    # finding and operating the windows (scripts/windows/screenshots.sh, tests/windows/fenster.sh)
    fonts-wine xdotool
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
