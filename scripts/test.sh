#!/usr/bin/env bash
# Installs, builds, starts the private services, runs every test and stops the
# services again (also when tests fail). Exits with ctest's result.
# KOLMA_SANITIZE=1 builds and tests with AddressSanitizer and UBSan (in build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${KOLMA_SANITIZE:-0}" = 1 ]; then
    export BUILD_DIR=${BUILD_DIR:-build-asan}
    export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
export BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh

# Services that already run (a developer's session) are used and left running;
# otherwise they are started here and stopped at the end.
source scripts/dienste.sh
source scripts/rueckstaende.sh
eval "$(bash scripts/services.sh env)"
# Every temporary file of the tests goes into one folder of this run (TMPDIR),
# removed at the end; what a test left there or in the FTP server's home is
# named and fails the run.
TESTTEMP=$(mktemp -d /tmp/kolma-test.XXXXXX)
ftp_vorher=$(rueckstaende_liste "$KOLMA_TEST_FTP_ROOT")
ftps_vorher=$(rueckstaende_liste "${KOLMA_TEST_FTPS_ROOT:-}")
aufraeumen() { rm -rf "$TESTTEMP"; }
if dienste_laufen scripts/services.sh db ftp tlsdb sshd; then
    echo "test: using the running services" >&2
    trap aufraeumen EXIT
    # a server of scripts/services.d that does not run yet joins them (and stays)
    bash scripts/services.sh start
else
    trap 'aufraeumen; bash scripts/services.sh stop' EXIT
    bash scripts/services.sh start
fi

export TMPDIR=$TESTTEMP
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$TESTTEMP/xdg-runtime
export XDG_DATA_HOME=$TESTTEMP/xdg-data
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"

set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" --timeout 300 "$@"
rc=$?
set -e
rueckstaende_pruefe "$TESTTEMP" "$(printf 'xdg-runtime\nxdg-data')" "temporary folder" || rc=1
rueckstaende_pruefe "$KOLMA_TEST_FTP_ROOT" "$ftp_vorher" "FTP server's home" || rc=1
rueckstaende_pruefe "${KOLMA_TEST_FTPS_ROOT:-}" "$ftps_vorher" "FTPS server's root" || rc=1
exit $rc
