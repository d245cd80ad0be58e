#!/usr/bin/env bash
# The three transfers over a slow link: a proxy of ours (bench_verzoegerung)
# delays every byte between the programs and the local MariaDB and FTP servers
# (scripts/services.sh) by VERZOEGERUNG_MS in each direction (default 10, i.e. a
# 20 ms round trip; FTP data connections included). Each measurement has its
# reference in the same run, and every figure is the median of RUNDEN rounds:
#   upload   20,000 articles into an empty and into the filled xt:Commerce shop,
#            direct and delayed; the upload script by our runner and by the
#            mariadb client over the delayed link (bench/upload's generator);
#   orders   download of 5,000 orders, direct and delayed (bench/orders' data);
#   images   synchronisation of 2,000 unchanged pictures, direct and delayed
#            (bench/images' pictures, passive mode).
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release), RUNDEN
# (default 3), TEILE (default "upload orders images"), ARTIKEL, AUFTRAEGE,
# BILDER, ZEILEN (lines of each upload script the mariadb client runs over the
# delayed link, default 2000), NEUE_BILDER (1: also the first synchronisation of
# all pictures over the delayed link), VERZOEGERUNG_MS.
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_verzoegerung bench_artikelupload bench_auftragsdownload bench_bildabgleich
starte_dienste

RUNDEN=${RUNDEN:-3}
TEILE=${TEILE:-upload orders images}
MS=${VERZOEGERUNG_MS:-10}
OUT=bench/out/langsam
rm -rf "$OUT"
mkdir -p "$OUT"
ERGEBNIS="$OUT/ergebnis.txt"

# The proxy ends with this script (trap), by itself after three hours at most,
# and when its parent goes.
"$BUILD_DIR/bin/bench_verzoegerung" "$MS" "$OUT/ports" 10800 \
    mysql="$KOLMA_TEST_DB_PORT" ftp="$KOLMA_TEST_FTP_PORT":ftp &
PROXY=$!
ZIEL=bench_langsam_direkt_$$
ZIEL_L=bench_langsam_verzoegert_$$
trap 'kill "$PROXY" 2>/dev/null || true; rm -rf "$KOLMA_TEST_FTP_ROOT/$ZIEL" "$KOLMA_TEST_FTP_ROOT/$ZIEL_L"' EXIT
for _ in $(seq 1 50); do [ -s "$OUT/ports" ] && break; sleep 0.1; done
MYSQL_L=$(awk '$1 == "mysql" { print $2 }' "$OUT/ports")
FTP_L=$(awk '$1 == "ftp" { print $2 }' "$OUT/ports")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# What a round trip costs through the proxy: 100 statements, one a round trip.
for _ in $(seq 1 100); do echo "SELECT 1;"; done > "$OUT/ping.sql"
rundreise() {
    local start
    start=$(date +%s.%N)
    MYSQL_PWD="$KOLMA_TEST_DB_PASSWORD" mariadb --no-defaults -h "$KOLMA_TEST_DB_HOST" -P "$1" \
        -u "$KOLMA_TEST_DB_USER" < "$OUT/ping.sql" > /dev/null
    sekunden "$start" "$(date +%s.%N)"
}
{
    echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(uname -r); $(date -u '+%Y-%m-%d %H:%M UTC')"
    awk -v d="$(rundreise "$KOLMA_TEST_DB_PORT")" -v l="$(rundreise "$MYSQL_L")" -v ms="$MS" 'BEGIN {
        printf "link: %s ms each way; 100 statements of the mariadb client (connect included): direct %.3f s, delayed %.3f s\n", ms, d, l }'
} | tee "$ERGEBNIS"

if [[ " $TEILE " == *" upload "* ]]; then
    echo "== article upload" | tee -a "$ERGEBNIS"
    mkdir -p "$OUT/upload"
    KOLMA_BENCH_DB_PORT=$MYSQL_L KOLMA_BENCH_RUNDEN=$RUNDEN KOLMA_BENCH_ZEILEN=${ZEILEN:-2000} \
        "$BUILD_DIR/bin/bench_artikelupload" "$OUT/upload" tests/fixtures/xtc.sql "${ARTIKEL:-20000}" mariadb |
        tee -a "$ERGEBNIS"
fi

if [[ " $TEILE " == *" orders "* ]]; then
    echo "== order download" | tee -a "$ERGEBNIS"
    KOLMA_BENCH_DB_PORT=$MYSQL_L KOLMA_BENCH_RUNDEN=$RUNDEN \
        "$BUILD_DIR/bin/bench_auftragsdownload" "$OUT/orders/KOLMA" tests/fixtures/osc.sql "${AUFTRAEGE:-5000}" 2>"$OUT/orders.err" |
        tee -a "$ERGEBNIS"
fi

if [[ " $TEILE " == *" images "* ]]; then
    echo "== picture synchronisation" | tee -a "$ERGEBNIS"
    BILDER=${BILDER:-2000}
    mkdir -p "$OUT/images/KOLMA/WEBBILD" "$OUT/images/KOLMA/OSC/Webshops"
    erzeuge_bilder "$OUT/images/KOLMA/WEBBILD" "$BILDER"
    ini() {  # <file> <port> <folder>
        cat > "$1" <<INI
[Verbindung]
Webshop=1
[FTP]
Server=$KOLMA_TEST_FTP_HOST
Port=$2
User=$KOLMA_TEST_FTP_USER
Passwort=$KOLMA_TEST_FTP_PASSWORD
Passiv=1
Startpfad=/$3/
INI
        chmod 600 "$1"
    }
    INI_D="$OUT/images/KOLMA/OSC/Webshops/Direkt.INI"
    INI_L="$OUT/images/KOLMA/OSC/Webshops/Verzoegert.INI"
    ini "$INI_D" "$KOLMA_TEST_FTP_PORT" "$ZIEL"
    # Both runs compare with the same folder; NEUE_BILDER=1 gives the delayed
    # run a folder of its own, so its first synchronisation uploads every picture
    # over the link (about 3.5 round trips a picture: minutes).
    if [ "${NEUE_BILDER:-0}" = 1 ]; then ini "$INI_L" "$FTP_L" "$ZIEL_L"; else ini "$INI_L" "$FTP_L" "$ZIEL"; fi
    abgleich() {
        local start
        start=$(date +%s.%N)
        "$BUILD_DIR/bin/bench_bildabgleich" "$OUT/images/KOLMA/OSC" "$OUT/images/KOLMA" "$1" >/dev/null
        sekunden "$start" "$(date +%s.%N)"
    }
    # The first synchronisation fills each folder; the rounds find every picture unchanged.
    erst_d=$(abgleich "$INI_D")
    if [ "${NEUE_BILDER:-0}" = 1 ]; then
        erst_l=$(abgleich "$INI_L")
        echo "first synchronisation ($BILDER new pictures): direct $erst_d s, delayed $erst_l s" | tee -a "$ERGEBNIS"
    else
        echo "first synchronisation ($BILDER new pictures): direct $erst_d s" | tee -a "$ERGEBNIS"
    fi
    : > "$OUT/images/direkt.txt"
    : > "$OUT/images/verzoegert.txt"
    for r in $(seq 1 "$RUNDEN"); do
        d=$(abgleich "$INI_D")
        l=$(abgleich "$INI_L")
        echo "$d" >> "$OUT/images/direkt.txt"
        echo "$l" >> "$OUT/images/verzoegert.txt"
        echo "round $r: direct $d s, delayed $l s" | tee -a "$ERGEBNIS"
    done
    awk -v n="$BILDER" -v d="$(median < "$OUT/images/direkt.txt")" -v l="$(median < "$OUT/images/verzoegert.txt")" \
        -v r="$RUNDEN" 'BEGIN {
        printf "synchronisation of %d unchanged pictures (process start included): direct %.3f s, 20 ms link %.3f s, ratio %.2f (medians of %d)\n", n, d, l, l / d, r }' |
        tee -a "$ERGEBNIS"
fi
