#!/usr/bin/env bash
# Benchmark of the autouploader's export: a generated artikel.dbf of 100,000
# records with memo texts is exported by `KOLMASHOPAU --once` (schedule check,
# one pass over the table, one write of the transfer file, start of a stand-in
# KOLMASHOP), and Debian's python3-dbfread reads the same table in the same run
# as the reference. Prints both times and their ratio.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# ARTIKEL (record count, default 100000), RUNDEN (repetitions, default 3).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele KOLMASHOPAU

# Debian's python carries dbfread; another python may come first on PATH.
exec /usr/bin/python3 bench/autouploader/bench.py \
    --programm "$BUILD_DIR/bin/KOLMASHOPAU" \
    --ausgabe bench/out/autouploader \
    --artikel "${ARTIKEL:-100000}" \
    --runden "${RUNDEN:-3}"
