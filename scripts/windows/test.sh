#!/usr/bin/env bash
# Cross-builds for Windows (scripts/windows/build.sh) and runs every test
# program under wine64 against the private MariaDB and FTP services (started
# here when they do not run, like scripts/test.sh), then the end-to-end
# comparison tests/windows/ende_zu_ende.sh (which needs the Linux build in
# build/) and, with the build with Qt, the windows under wine on a private X
# server (tests/windows/fenster.sh) and the package test tests/windows/paket.sh
# (scripts/windows/package.sh, installed and uninstalled under wine). The
# engine's test programs run from the console build; when Qt for Windows is in
# the cache (scripts/windows/qt.sh), the tests of the windows
# run from the build with Qt (offscreen). The programs left out on Windows are
# listed with their reason in tests/windows/ausnahmen.txt.
# The last line is "<n> passed, <n> failed, <n> excluded"; the exit code is
# non-zero when a program failed or did not run.
# Environment: BUILD_DIR (default build-windows), QT_BUILD_DIR (default
# build-windows-qt), KOLMA_WINDOWS_QT (0: without the tests of the windows),
# WINE (default /usr/lib/wine/wine64), TEST_TIMEOUT (seconds per program,
# default 900); arguments: names of test programs to run instead of all.
set -euo pipefail
cd "$(dirname "$0")/../.."
export BUILD_DIR=${BUILD_DIR:-build-windows}
export QT_BUILD_DIR=${QT_BUILD_DIR:-build-windows-qt}
bash scripts/windows/build.sh
mit_qt=0
[ "${KOLMA_WINDOWS_QT:-}" != 0 ] && [ -f "$QT_BUILD_DIR/bin/KOLMASHOP.exe" ] && mit_qt=1

source scripts/dienste.sh
if dienste_laufen scripts/services.sh db ftp tlsdb sshd vsftpd; then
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
# Folders the tests make in the FTPS and SFTP servers' roots must be writable
# for those servers' users, and wine maps no chmod of a test onto them: the
# wine server, which creates every file, runs with umask 000 (a server of an
# earlier run is ended first) and stays up between the programs (-p: five
# minutes after the last one).
"$(dirname "$WINE")/wineserver" -k 2>/dev/null || true
"$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
(umask 000 && "$(dirname "$WINE")/wineserver" -p300)
"$WINE" cmd /c exit >/dev/null 2>&1 || true  # the first start of a prefix sets it up

ausnahmen=tests/windows/ausnahmen.txt
# The build a test program runs from: the console build, else the one with Qt.
programmordner() {
    if [ -f "$BUILD_DIR/tests/$1.exe" ]; then
        echo "$BUILD_DIR"
    elif [ $mit_qt = 1 ] && [ -f "$QT_BUILD_DIR/tests/$1.exe" ]; then
        echo "$QT_BUILD_DIR"
    fi
}
programme=()
if [ $# -gt 0 ]; then
    programme=("$@")
else
    for exe in "$BUILD_DIR"/tests/test_*.exe; do programme+=("$(basename "$exe" .exe)"); done
    if [ $mit_qt = 1 ]; then
        for exe in "$QT_BUILD_DIR"/tests/test_*.exe; do
            name=$(basename "$exe" .exe)
            [ -f "$BUILD_DIR/tests/$name.exe" ] || programme+=("$name")
        done
    fi
    # a program the list leaves out may still lie in the build from before it was listed
    alle=("${programme[@]}")
    programme=()
    for name in "${alle[@]}"; do
        grep -q "^$name[[:space:]]" "$ausnahmen" || programme+=("$name")
    done
fi

# Every test program of the tree is run here, or left out by the list with its
# reason, or needs Qt while this machine has no Qt for Windows.
fehlend=0
ohne_qt=0
for name in $(grep -ho 'kolma_test(test_[a-z0-9_]*' tests/*/CMakeLists.txt | sed 's/kolma_test(//'); do
    [ -n "$(programmordner "$name")" ] && continue
    grep -q "^$name[[:space:]]" "$ausnahmen" && continue
    if [ $mit_qt = 0 ]; then
        ohne_qt=$((ohne_qt + 1))
        continue
    fi
    echo "windows-test: $name is neither built nor listed in $ausnahmen" >&2
    fehlend=$((fehlend + 1))
done
[ $ohne_qt -gt 0 ] && echo "windows-test: $ohne_qt test programs of the windows need Qt for Windows (scripts/windows/qt.sh)"

bestanden=0
gescheitert=0
gescheiterte=()
protokolle=$BUILD_DIR/testprotokolle
schriften="Z:$(echo "$PWD/$QT_BUILD_DIR/bin/Schriften" | tr / '\\')"
mkdir -p "$protokolle"
for name in "${programme[@]}"; do
    ordner=$(programmordner "$name")
    exe=$PWD/${ordner:-$BUILD_DIR}/tests/$name.exe
    arbeit=$(mktemp -d /tmp/kolma-wintest.XXXXXX)
    start=$(date +%s)
    set +e
    # single tests of the program that the list leaves out ("<program>:<Suite>.<Test>")
    filter=$(grep -o "^$name:[^[:space:]]*" "$ausnahmen" | sed "s/^$name://" | paste -sd: -)
    # the windows of the tests are drawn offscreen, as under ctest on Linux; wine
    # hands no QT_* variable of Linux to a Windows program, WINEQT_* becomes QT_*.
    # Offscreen on Windows knows no fonts of the system: the ones the programs bring.
    (cd "$arbeit" && WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="$schriften" timeout "${TEST_TIMEOUT:-900}" "$WINE" "$exe" --gtest_brief=1 ${filter:+--gtest_filter=-$filter}) \
        >"$protokolle/$name.log" 2>&1
    rc=$?
    set -e
    # a program that crashes under wine can end with 0 once wine's debugger has
    # written its report: only googletest's summary counts as passed
    if [ $rc -eq 0 ] && ! grep -q '^\[  PASSED  \]' "$protokolle/$name.log"; then
        rc=1
    fi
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

# The checks beside the test programs: pruefe <name> <log line prefix> <command...>
pruefe() {
    local name=$1 zeilen=$2 start rc
    shift 2
    start=$(date +%s)
    set +e
    "$@" >"$protokolle/$name.log" 2>&1
    rc=$?
    set -e
    grep "^$zeilen" "$protokolle/$name.log" | sed 's/^/  /'
    if [ $rc -eq 0 ]; then
        bestanden=$((bestanden + 1))
        echo "windows-test: $name ok ($(($(date +%s) - start)) s)"
    else
        gescheitert=$((gescheitert + 1))
        gescheiterte+=("$name")
        echo "windows-test: $name FAILED (exit $rc), $protokolle/$name.log:"
        grep -E 'FAILED|^paket:|^fenster:' "$protokolle/$name.log" | tail -20 || true
    fi
}
# End to end: the demo's upload and order download under wine against the same on Linux.
ende_zu_ende() {
    BUILD_DIR=build bash scripts/build.sh --target KOLMASHOP KOLMASHOPAU kolma_demodaten_programm &&
        LINUX_BUILD_DIR=build WINDOWS_BUILD_DIR=$BUILD_DIR bash tests/windows/ende_zu_ende.sh
}
if [ $# -eq 0 ]; then
    pruefe windows_ende_zu_ende e2e ende_zu_ende
fi
# The windows as a person sees them (wine's own platform on a private X
# server) and the package, only with the build with Qt, so never in CI.
if [ $# -eq 0 ] && [ $mit_qt = 1 ]; then
    pruefe windows_fenster fenster env LINUX_BUILD_DIR=build QT_BUILD_DIR="$QT_BUILD_DIR" bash tests/windows/fenster.sh
    pruefe windows_paket paket: env QT_BUILD_DIR="$QT_BUILD_DIR" bash tests/windows/paket.sh
fi

ausgelassen=$(grep -c '^[a-z]' "$ausnahmen")
echo "windows-test: left out on Windows (tests/windows/ausnahmen.txt):"
grep '^[a-z]' "$ausnahmen" | sed 's/^/  /'
[ ${#gescheiterte[@]} -gt 0 ] && echo "windows-test: failed: ${gescheiterte[*]}"
echo "$bestanden passed, $((gescheitert + fehlend)) failed, $ausgelassen excluded"
[ $gescheitert -eq 0 ] && [ $fehlend -eq 0 ]
