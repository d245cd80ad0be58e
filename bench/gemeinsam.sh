# What every benchmark script does first; sourced, not run:
#   set -euo pipefail
#   source "$(dirname "$0")/../gemeinsam.sh"
#   baue_ziele <targets...>     # install, configure and build (scripts/build.sh)
#   starte_dienste              # local MariaDB and FTP server, KOLMA_TEST_* exported
# The working folder becomes the checkout's root. Environment: BUILD_DIR
# (default build), BUILD_TYPE (default Release), BUILD_JOBS (default 2), and
# KOLMA_SERVICES_DIR, KOLMA_DB_PORT, KOLMA_FTP_PORT for a private server.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR=${BUILD_DIR:-build}
export BUILD_DIR

baue_ziele() {
    local ziele=() z
    for z in "$@"; do ziele+=(--target "$z"); done
    bash scripts/build.sh "${ziele[@]}" >/dev/null
}

starte_dienste() {
    bash scripts/services.sh start 2>/dev/null
    eval "$(bash scripts/services.sh env)"
}

# Seconds between two `date +%s.%N` readings, three decimals.
sekunden() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }

# <folder> <count>: pictures Artikel00000.JPG ... of random bytes (45 to 55 KB),
# the same ones in every run.
erzeuge_bilder() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import os, random, sys
ordner, anzahl = sys.argv[1], int(sys.argv[2])
zufall = random.Random(4711)
for i in range(anzahl):
    with open(os.path.join(ordner, "Artikel%05d.JPG" % i), "wb") as f:
        f.write(zufall.randbytes(zufall.randint(45000, 55000)))
PY
}
