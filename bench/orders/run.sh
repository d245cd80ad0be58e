#!/usr/bin/env bash
# Benchmark of the order download: 5,000 orders with three positions each (every
# second one with shipping costs, every third one with another delivery address)
# in a shop database shaped like osCommerce on the local MariaDB server
# (scripts/services.sh). Times the download as built and, as the reference in
# the same run, the same work done order by order (two detail queries, one
# UPDATE and one INSERT per order). Prints both times and their ratio.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# AUFTRAEGE (order count, default 5000).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_auftragsdownload
starte_dienste

OUT=bench/out/orders
rm -rf "$OUT"
mkdir -p "$OUT"
"$BUILD_DIR/bin/bench_auftragsdownload" "$OUT/KOLMA" tests/fixtures/osc.sql "${AUFTRAEGE:-5000}" | tee "$OUT/ergebnis.txt"
