#!/usr/bin/env bash
# The upload of a filled xt:Commerce shop with "Nur Änderungen" off (today's
# upload) and on, each with an unchanged transfer file and with 1 % of the
# articles changed, on loopback and over the 20 ms link of bench/verzoegerung's
# proxy (VERZOEGERUNG_MS each way, default 10). For every upload: time, write
# statements counted by the server, and the longest time a reader polling the
# number of status-1 articles every 10 ms saw fewer than before.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release), ARTIKEL
# (default 20000), RUNDEN (default 3), VERZOEGERUNG_MS, KOLMA_SERVICES_DIR,
# KOLMA_DB_PORT, KOLMA_FTP_PORT for a private server (the write counts are the
# server's: give the run a server of its own). Work files under bench/out/aenderungen.
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_verzoegerung bench_nuraenderungen
starte_dienste

MS=${VERZOEGERUNG_MS:-10}
OUT=bench/out/aenderungen
rm -rf "$OUT"
mkdir -p "$OUT"
"$BUILD_DIR/bin/bench_verzoegerung" "$MS" "$OUT/ports" 10800 mysql="$KOLMA_TEST_DB_PORT" &
PROXY=$!
trap 'kill "$PROXY" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -s "$OUT/ports" ] && break; sleep 0.1; done
MYSQL_L=$(awk '$1 == "mysql" { print $2 }' "$OUT/ports")
echo "machine: $(nproc) cores, $(uname -r); $(date -u '+%Y-%m-%d %H:%M UTC'); link: $MS ms each way" | tee "$OUT/ergebnis.txt"
KOLMA_BENCH_DB_PORT=$MYSQL_L KOLMA_BENCH_RUNDEN=${RUNDEN:-3} \
    "$BUILD_DIR/bin/bench_nuraenderungen" "$OUT" tests/fixtures/xtc.sql "${ARTIKEL:-20000}" | tee -a "$OUT/ergebnis.txt"
