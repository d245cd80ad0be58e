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
if dienste_laufen scripts/services.sh db ftp; then
    echo "test: using the running services" >&2
else
    trap 'bash scripts/services.sh stop' EXIT
    bash scripts/services.sh start
fi
eval "$(bash scripts/services.sh env)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/kolma-xdg.XXXXXX)
export XDG_DATA_HOME=$(mktemp -d /tmp/kolma-xdgdata.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"

set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${TEST_JOBS:-2}" --timeout 300 "$@"
rc=$?
set -e
exit $rc
