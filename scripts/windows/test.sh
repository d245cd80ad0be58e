#!/usr/bin/env bash
# Cross-builds for Windows (scripts/windows/build.sh) and runs every engine
# test program under wine64 against the private MariaDB and FTP services
# (started here when they do not run, like scripts/test.sh), then the end-to-end
# comparison tests/windows/ende_zu_ende.sh (which needs the Linux build in
# build/). The programs left out on Windows are listed with their reason in
# tests/windows/ausnahmen.txt.
# The last line is "<n> passed, <n> failed, <n> excluded"; the exit code is
# non-zero when a program failed or did not run.
# Environment: BUILD_DIR (default build-windows), WINE (default /usr/lib/wine/wine64),
# TEST_TIMEOUT (seconds per program, default 900); arguments: names of test
# programs to run instead of all.
set -euo pipefail
cd "$(dirname "$0")/../.."
export BUILD_DIR=${BUILD_DIR:-build-windows}
bash scripts/windows/build.sh

source scripts/dienste.sh
if dienste_laufen scripts/services.sh db ftp; then
    echo "windows-test: using the running services" >&2
else
    trap 'bash scripts/services.sh stop' EXIT
    bash scripts/services.sh start
fi
eval "$(bash scripts/services.sh env)"

WINE=${WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=-all
# A private prefix beside the build: nothing of the user's wine is touched.
export WINEPREFIX=$PWD/$BUILD_DIR/wine
mkdir -p "$WINEPREFIX"
"$WINE" cmd /c exit >/dev/null 2>&1 || true  # the first start of a prefix sets it up

ausnahmen=tests/windows/ausnahmen.txt
programme=()
if [ $# -gt 0 ]; then
    programme=("$@")
else
    for exe in "$BUILD_DIR"/tests/test_*.exe; do programme+=("$(basename "$exe" .exe)"); done
fi

# Every test program of the tree is run here, or left out by the list with its
# reason, or is a test of the windows (Qt; not part of this build).
fehlend=0
for name in $(grep -ho 'kolma_test(test_[a-z0-9_]*' tests/*/CMakeLists.txt | sed 's/kolma_test(//'); do
    [ -f "$BUILD_DIR/tests/$name.exe" ] && continue
    grep -q "^$name[[:space:]]" "$ausnahmen" && continue
    grep -E "kolma_test\($name " tests/*/CMakeLists.txt | grep -qE ' QT |_ui( |\))' && continue
    echo "windows-test: $name is neither built nor listed in $ausnahmen" >&2
    fehlend=$((fehlend + 1))
done

bestanden=0
gescheitert=0
gescheiterte=()
protokolle=$BUILD_DIR/testprotokolle
mkdir -p "$protokolle"
for name in "${programme[@]}"; do
    exe=$PWD/$BUILD_DIR/tests/$name.exe
    arbeit=$(mktemp -d /tmp/kolma-wintest.XXXXXX)
    start=$(date +%s)
    set +e
    # single tests of the program that the list leaves out ("<program>:<Suite>.<Test>")
    filter=$(grep -o "^$name:[^[:space:]]*" "$ausnahmen" | sed "s/^$name://" | paste -sd: -)
    (cd "$arbeit" && timeout "${TEST_TIMEOUT:-900}" "$WINE" "$exe" --gtest_brief=1 ${filter:+--gtest_filter=-$filter}) \
        >"$protokolle/$name.log" 2>&1
    rc=$?
    set -e
    rm -rf "$arbeit"
    dauer=$(($(date +%s) - start))
    if [ $rc -eq 0 ]; then
        bestanden=$((bestanden + 1))
        echo "windows-test: $name ok (${dauer} s)"
    else
        gescheitert=$((gescheitert + 1))
        gescheiterte+=("$name")
        echo "windows-test: $name FAILED (exit $rc, ${dauer} s), $protokolle/$name.log:"
        grep -E '^\[  FAILED|Failure|error' "$protokolle/$name.log" | head -20 || true
    fi
done

# End to end: the demo's upload and order download under wine against the same on Linux.
if [ $# -eq 0 ]; then
    name=windows_ende_zu_ende
    start=$(date +%s)
    set +e
    BUILD_DIR=build bash scripts/build.sh --target KOLMASHOP KOLMASHOPAU kolma_demodaten_programm \
        >"$protokolle/$name.log" 2>&1 &&
        LINUX_BUILD_DIR=build WINDOWS_BUILD_DIR=$BUILD_DIR bash tests/windows/ende_zu_ende.sh >>"$protokolle/$name.log" 2>&1
    rc=$?
    set -e
    grep '^e2e' "$protokolle/$name.log" | sed 's/^/  /'
    if [ $rc -eq 0 ]; then
        bestanden=$((bestanden + 1))
        echo "windows-test: $name ok ($(($(date +%s) - start)) s)"
    else
        gescheitert=$((gescheitert + 1))
        gescheiterte+=("$name")
        echo "windows-test: $name FAILED (exit $rc), $protokolle/$name.log"
    fi
fi

ausgelassen=$(grep -c '^[a-z]' "$ausnahmen")
echo "windows-test: left out on Windows (tests/windows/ausnahmen.txt):"
grep '^[a-z]' "$ausnahmen" | sed 's/^/  /'
[ ${#gescheiterte[@]} -gt 0 ] && echo "windows-test: failed: ${gescheiterte[*]}"
echo "$bestanden passed, $((gescheitert + fehlend)) failed, $ausgelassen excluded"
[ $gescheitert -eq 0 ] && [ $fehlend -eq 0 ]
