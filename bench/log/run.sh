#!/usr/bin/env bash
# The cost of the run log's lines: 40,069 lines (a full upload of 20,000
# articles) written with the file kept open against opened and closed for
# every line, medians of RUNDEN rounds (default 7). Environment: BUILD_DIR
# (default build), BUILD_TYPE (default Release), ZEILEN, RUNDEN. Work files
# under bench/out/log.
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_log

OUT=bench/out/log
rm -rf "$OUT"
mkdir -p "$OUT"
echo "machine: $(nproc) cores, $(uname -r); $(date -u '+%Y-%m-%d %H:%M UTC'); load: $(cut -d' ' -f1-3 /proc/loadavg)" |
    tee "$OUT/ergebnis.txt"
"$BUILD_DIR/bin/bench_log" "$OUT" "${ZEILEN:-40069}" "${RUNDEN:-7}" | tee -a "$OUT/ergebnis.txt"
