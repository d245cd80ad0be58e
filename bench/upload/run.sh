#!/usr/bin/env bash
# Benchmark of the article upload: generates a realistic 33-column transfer file
# (default 20,000 articles, staggered prices for every fourth), uploads it into
# an empty xt:Commerce shop and then into the filled shop on the local MariaDB
# server (scripts/services.sh), and runs each generated upload script once more
# with our script runner and with the mariadb command-line client against the
# same server. Prints the times and the ratio client/runner (above 1: our
# runner is faster). Work files under bench/out/upload.
# Environment: BUILD_DIR (default build), BUILD_TYPE (default Release),
# ARTIKEL (article count, default 20000). The client sends one statement per
# round trip and so suffers most when other work shares the server: for
# figures of its own give the run a private server, e.g.
# KOLMA_SERVICES_DIR=/tmp/kolma-bench KOLMA_DB_PORT=33406 KOLMA_FTP_PORT=2131
# (scripts/services.sh stop with the same variables afterwards).
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele bench_artikelupload
starte_dienste

OUT=bench/out/upload
rm -rf "$OUT"
mkdir -p "$OUT"
"$BUILD_DIR/bin/bench_artikelupload" "$OUT" tests/fixtures/xtc.sql "${ARTIKEL:-20000}" mariadb | tee "$OUT/ergebnis.txt"
