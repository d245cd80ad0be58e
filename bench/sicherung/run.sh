#!/usr/bin/env bash
# Benchmark of the automatic backup: how long it keeps the storefront from
# writing. A shop shaped like xt:Commerce with 20,000 articles on the local
# MariaDB server, once with every table InnoDB and once MyISAM; while the
# backup dumps every table a writer puts a basket row in every 2 ms (see
# SicherungBench.cpp). Prints the backup's time and the writer's longest wait.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# ARTIKEL (default 20000), RUNDEN (default 3), ENGINES (default "InnoDB MyISAM"),
# VORHER=<commit>: also measures the backup of that commit (built in a
# temporary worktree with this driver) for the before/after comparison.
# For figures of its own give the run a private server (KOLMA_SERVICES_DIR,
# KOLMA_DB_PORT, KOLMA_FTP_PORT).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_sicherung
starte_dienste

OUT=bench/out/sicherung
rm -rf "$OUT"
mkdir -p "$OUT"
programme=("nachher:$BUILD_DIR/bin/bench_sicherung")
if [ -n "${VORHER:-}" ]; then
    baum=$(mktemp -d /tmp/kolma-sicherung-vorher.XXXXXX)
    trap 'git worktree remove --force "$baum" 2>/dev/null || true; rm -rf "$baum"' EXIT
    git worktree add --detach "$baum" "$VORHER" >/dev/null
    mkdir -p "$baum/bench/sicherung"
    cp bench/sicherung/SicherungBench.cpp "$baum/bench/sicherung/"
    cp bench/CMakeLists.txt "$baum/bench/"
    (cd "$baum" && BUILD_DIR=build bash scripts/build.sh --target bench_sicherung >/dev/null)
    programme=("vorher:$baum/build/bin/bench_sicherung" "${programme[@]}")
fi
for engine in ${ENGINES:-InnoDB MyISAM}; do
    for p in "${programme[@]}"; do
        echo "== ${p%%:*} $engine" | tee -a "$OUT/ergebnis.txt"
        "${p#*:}" "$OUT/arbeit" tests/fixtures/xtc.sql "${ARTIKEL:-20000}" "$engine" "${RUNDEN:-3}" |
            tee -a "$OUT/ergebnis.txt"
    done
done
