#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz and runs each
# for the given seconds (default 60), one after the other, on a seed corpus
# made from tests/fixtures and small generated seeds. Exits non-zero when a
# target finds a crash; the input that crashed lands in build-fuzz/funde/<target>/.
# Options through the environment: BUILD_DIR (default build-fuzz), BUILD_JOBS,
# FUZZ_ZIELE (names to run, default all), FUZZ_KORPUS (default build-fuzz/korpus,
# kept between runs so a run goes on where the last one stopped), FUZZ_SEED (the
# mutation's random seed; default 0, a new one each run; CI gives a fixed one so
# that its short runs try the same inputs each time).
set -euo pipefail
cd "$(dirname "$0")/.."
sekunden=${1:-60}
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-fuzz}
launcher=$(command -v ccache || true)
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLMA_TESTS=OFF -DKOLMA_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-2}" --target kolma_fuzz

ziele=${FUZZ_ZIELE:-"fuzz_transferdatei fuzz_dbf fuzz_einstellungen fuzz_ftpantwort fuzz_ftpliste fuzz_sqlzerleger"}
korpus=${FUZZ_KORPUS:-$BUILD_DIR/korpus}
saaten=$BUILD_DIR/saaten
rm -rf "$saaten"
mkdir -p "$saaten"/{fuzz_transferdatei,fuzz_dbf,fuzz_einstellungen,fuzz_ftpantwort,fuzz_ftpliste,fuzz_sqlzerleger}

# SQL: the shop schemas in pieces of 4 KiB (whole statements and cut ones)
for f in tests/fixtures/*.sql; do
    split -b 4096 -a 3 "$f" "$saaten/fuzz_sqlzerleger/$(basename "$f" .sql)_"
done
printf '\001DELIMITER //\nCREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW BEGIN SET @x = 1; END//\nDELIMITER ;\nSELECT 1;\n' \
    >"$saaten/fuzz_sqlzerleger/delimiter"
printf "\007INSERT INTO a VALUES ('x;y', \"a\\\\\"b\", \`c;\`); -- Kommentar\n# auch\n/*! SET x=1 */; /* weg */ SELECT 2" \
    >"$saaten/fuzz_sqlzerleger/quotes"

# dBase tables with memo files
"$BUILD_DIR/fuzz/kolma_fuzz_saaten" "$saaten/fuzz_dbf"

# transfer files of several layouts
zeile13='"Schraube";"4711";1,25;1,49;19;10;"Stk";1;"bild.jpg";"Eisen";"Schrauben";"";5'
printf '%s\r\n%s\r\n' "$zeile13" "$zeile13" >"$saaten/fuzz_transferdatei/13"
zeile33='"Mutter";"4712";1;2;3;4;5;6;19;1;2;3;4;1;2;3;4;"Stk";1;"m.jpg";"A";"B";"C";"D";"Zusatz";"Zusatz1";10;0,5;1;"4001234567890";"Hersteller";"h.jpg";"Langer ""Text"";\r\nmit Zeilen"'
printf '\xef\xbb\xbf%s\r\n\r\n%s\r\n' "$zeile33" "$zeile33" >"$saaten/fuzz_transferdatei/33"

# settings files
cat >"$saaten/fuzz_einstellungen/shop" <<'INI'
[Verbindung]
Webshop=1
Server=localhost
Port=3306
Trennen=1
Wiederverbinden=2,5
[FTP]
Server=ftp.example.com
Passiv=1
[Autoupload]
Letzter Upload=31.01.2024 12:30:00
Zeiten=2
[Zeit1]
Zeit=08:15
Aktiv=1
INI
printf '; Kommentar\r\n[ A ]\r\n x = y \r\nkein gleich\r\n[b]\r\n=leer\r\nz=%02000d\r\n' 0 >"$saaten/fuzz_einstellungen/sonder"

# FTP replies and listings
printf '220-Willkommen\r\n 220 nicht das Ende\r\n220 bereit\r\n227 Entering Passive Mode (127,0,0,1,117,48)\r\n229 Entering Extended Passive Mode (|||6446|)\r\n211-Features:\r\n MLST type*;size*;\r\n UTF8\r\n211 End\r\n' \
    >"$saaten/fuzz_ftpantwort/antworten"
printf 'type=dir;modify=20240101000000; bilder\r\ntype=file;size=1234;modify=20240101000000; a b.jpg\r\ntype=cdir; .\r\n' \
    >"$saaten/fuzz_ftpliste/mlsd"
printf 'total 8\r\ndrwxr-xr-x 2 u g 4096 Jan 01 10:15 ordner\r\n-rw-r--r-- 1 u g 1234 Dec 31 2019 bild mit blank.jpg\r\nlrwxrwxrwx 1 u g 4 Jan 1 2020 l -> z\r\n01-31-24  10:15AM       <DIR>          Ordner\r\n01-31-24  10:15PM                 1234 bild.jpg\r\n' \
    >"$saaten/fuzz_ftpliste/list"

# the targets write each input to a file: on a RAM disk where there is one
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
mkdir -p "$BUILD_DIR/funde"
rc=0
for ziel in $ziele; do
    mkdir -p "$korpus/$ziel" "$BUILD_DIR/funde/$ziel"
    echo "fuzz: $ziel for ${sekunden}s" >&2
    log=$BUILD_DIR/funde/$ziel.log
    if ! "$BUILD_DIR/fuzz/$ziel" "$korpus/$ziel" "$saaten/$ziel" -max_total_time="$sekunden" \
        -seed="${FUZZ_SEED:-0}" -max_len=65536 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD_DIR/funde/$ziel/" >"$log" 2>&1; then
        echo "fuzz: $ziel FOUND A CRASH, see $log and $BUILD_DIR/funde/$ziel/" >&2
        tail -40 "$log" >&2
        rc=1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed "s/^/fuzz: $ziel: /" >&2 || true
done
exit $rc
