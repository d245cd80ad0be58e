#!/usr/bin/env bash
# Benchmark of the setup's restore ("Wiederherstellen"): a backup of an
# xt:Commerce-shaped shop with 20,000 articles played into an empty database
# through our script runner, against the mariadb client reading the same file
# (see WiederherstellungBench.cpp). Prints both times and their ratio.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# ARTIKEL (default 20000), RUNDEN (default 3), ENGINES (default "MyISAM InnoDB").
# For figures of its own give the run a private server (KOLMA_SERVICES_DIR,
# KOLMA_DB_PORT, KOLMA_FTP_PORT).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_wiederherstellung
starte_dienste

OUT=bench/out/wiederherstellung
rm -rf "$OUT"
mkdir -p "$OUT"
for engine in ${ENGINES:-MyISAM InnoDB}; do
    echo "== $engine" | tee -a "$OUT/ergebnis.txt"
    "$BUILD_DIR/bin/bench_wiederherstellung" "$OUT/arbeit" tests/fixtures/xtc.sql "${ARTIKEL:-20000}" \
        "$engine" "${RUNDEN:-3}" | tee -a "$OUT/ergebnis.txt"
done
