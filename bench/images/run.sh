#!/usr/bin/env bash
# Benchmark of the picture synchronisation: 2,000 generated pictures of about
# 50 KB each are synchronised to the local FTP server (scripts/services.sh),
# first into an empty folder, then unchanged; lftp's "mirror -R" does the same
# into a folder of its own in the same run as the reference. Both programs use
# passive mode. Prints the four times and the two ratios (ours / lftp).
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# BILDER (picture count, default 2000).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_bildabgleich
starte_dienste

OUT=bench/out/images
rm -rf "$OUT"
mkdir -p "$OUT/KOLMA/WEBBILD" "$OUT/KOLMA/OSC/Webshops"
erzeuge_bilder "$OUT/KOLMA/WEBBILD" "${BILDER:-2000}"

ZIEL=bench_bilder_$$
REFERENZ=bench_lftp_$$
trap 'rm -rf "$KOLMA_TEST_FTP_ROOT/$ZIEL" "$KOLMA_TEST_FTP_ROOT/$REFERENZ"' EXIT
INI="$OUT/KOLMA/OSC/Webshops/Bench.INI"
cat > "$INI" <<INI
[Verbindung]
Webshop=1
[FTP]
Server=$KOLMA_TEST_FTP_HOST
Port=$KOLMA_TEST_FTP_PORT
User=$KOLMA_TEST_FTP_USER
Passwort=$KOLMA_TEST_FTP_PASSWORD
Passiv=1
Startpfad=/$ZIEL/
INI
chmod 600 "$INI"

# Both are timed from outside, process start and login included.
kolma() {
    local start
    start=$(date +%s.%N)
    "$BUILD_DIR/bin/bench_bildabgleich" "$OUT/KOLMA/OSC" "$OUT/KOLMA" "$INI" >/dev/null
    sekunden "$start" "$(date +%s.%N)"
}
referenz() {
    local start
    start=$(date +%s.%N)
    LFTP_PASSWORD="$KOLMA_TEST_FTP_PASSWORD" lftp --env-password -u "$KOLMA_TEST_FTP_USER" \
        -p "$KOLMA_TEST_FTP_PORT" "$KOLMA_TEST_FTP_HOST" \
        -e "set ftp:passive-mode on; mkdir -p -f /$REFERENZ/images/kolma; mirror -R $OUT/KOLMA/WEBBILD /$REFERENZ/images/kolma; quit" \
        >/dev/null
    sekunden "$start" "$(date +%s.%N)"
}

leer=$(kolma)
leer_ref=$(referenz)
gleich=$(kolma)
gleich_ref=$(referenz)

n_ziel=$(find "$KOLMA_TEST_FTP_ROOT/$ZIEL/images/kolma" -type f | wc -l)
n_ref=$(find "$KOLMA_TEST_FTP_ROOT/$REFERENZ/images/kolma" -type f | wc -l)
zeile() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%-14s KOLMASHOP %8.3f s   lftp mirror -R %8.3f s   ratio %.2f\n", n, a, b, a / b }'; }
{
    echo "pictures: ${BILDER:-2000} (on the server: ours $n_ziel, lftp $n_ref)"
    zeile "empty folder:" "$leer" "$leer_ref"
    zeile "unchanged:" "$gleich" "$gleich_ref"
} | tee "$OUT/ergebnis.txt"
