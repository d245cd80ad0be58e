#!/usr/bin/env bash
# Benchmark of the autouploader's export: a generated artikel.dbf of 100,000
# records with memo texts is exported by `KOLMASHOPAU --once` (schedule check,
# one pass over the table writing the transfer file, start of a stand-in
# KOLMASHOP). In the same run, round by round, python3-dbfread reads the same
# table and `cat` copies the two files; medians of the rounds, the maximum
# resident size of each process. Prints the figures and the ratios.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# ARTIKEL (record count, default 100000), RUNDEN (rounds, default 5),
# PROGRAMM (another KOLMASHOPAU to measure, for example an older build).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
[ -n "${PROGRAMM:-}" ] || baue_ziele KOLMASHOPAU

# Debian's python carries dbfread; another python may come first on PATH.
exec /usr/bin/python3 bench/autouploader/bench.py \
    --programm "${PROGRAMM:-$BUILD_DIR/bin/KOLMASHOPAU}" \
    --ausgabe bench/out/autouploader \
    --artikel "${ARTIKEL:-100000}" \
    --runden "${RUNDEN:-5}"
