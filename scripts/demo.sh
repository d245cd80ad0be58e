#!/usr/bin/env bash
# The main job on demo data: installs, builds, starts the private services,
# builds a demo shop database and a demo KOLMA folder, and runs KOLMASHOP.
# With a display the windows show; without one everything runs headless.
#   DEMO_SHOP=osc|xtc   shop type of the demo shop (default osc)
#   KOLMA_DEMO_DIR      where the demo KOLMA folder is built (default /tmp/kolma-demo)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SHOPART=${DEMO_SHOP:-osc}
DEMO=${KOLMA_DEMO_DIR:-/tmp/kolma-demo}
DBNAME=kolma_demo_$SHOPART
SHOP="Demo Shop"

bash scripts/install-deps.sh
bash scripts/build.sh >/dev/null
bash scripts/services.sh start
eval "$(bash scripts/services.sh env)"
BIN=$ROOT/build/bin

sql() { mariadb --no-defaults --default-character-set=latin1 -h127.0.0.1 -P"$KOLMA_TEST_DB_PORT" \
        -u"$KOLMA_TEST_DB_USER" -p"$KOLMA_TEST_DB_PASSWORD" "$@"; }

echo "== Demo shop database $DBNAME ($SHOPART)"
if ! sql -e "USE \`$DBNAME\`" 2>/dev/null; then
    sql -e "CREATE DATABASE \`$DBNAME\` CHARACTER SET latin1"
    sql "$DBNAME" < "tests/fixtures/$SHOPART.sql"
    "$ROOT/build/tests/kolma_testdaten" "$SHOPART" 8 12 0 | sql "$DBNAME"
fi

echo "== Demo KOLMA folder $DEMO"
mkdir -p "$DEMO/KOLMA"/{WEBEXP,WEBIMP,WEBBILD,HTML} "$DEMO/KOLMA/OSC/Webshops"
: > "$DEMO/KOLMA/KOLMA.EXE"
install -m 755 "$BIN/KOLMASHOP" "$DEMO/KOLMA/OSC/KOLMASHOP"
[ -x "$BIN/KOLMASHOPAU" ] && install -m 755 "$BIN/KOLMASHOPAU" "$DEMO/KOLMA/OSC/KOLMASHOPAU"
INI="$DEMO/KOLMA/OSC/Webshops/$SHOP.INI"
TYP=1; [ "$SHOPART" = xtc ] && TYP=2
umask 077
cat > "$INI.tmp" <<INI
[Verbindung]
Server=127.0.0.1
Port=$KOLMA_TEST_DB_PORT
User=$KOLMA_TEST_DB_USER
Passwort=$KOLMA_TEST_DB_PASSWORD
Datenbank=$DBNAME
Prefix=
Webshop=$TYP

[FTP]
Server=$KOLMA_TEST_FTP_HOST
Port=$KOLMA_TEST_FTP_PORT
User=$KOLMA_TEST_FTP_USER
Passwort=$KOLMA_TEST_FTP_PASSWORD
Startpfad=/demo/
Bildpfad=/demo/images/
INI
sed 's/$/\r/' "$INI.tmp" > "$INI" && rm -f "$INI.tmp"
umask 022

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export KOLMASHOP_HEADLESS=1; fi
RUN=demo_$(date +%d%m%H%M)
echo "== KOLMASHOP $RUN ABKS \"$SHOP\""
set +e
"$DEMO/KOLMA/OSC/KOLMASHOP" "$RUN" ABKS "$SHOP"
rc=$?
set -e

LOG="$DEMO/KOLMA/OSC/Log/${RUN,,}.LOG"
echo
echo "== Summary"
echo "exit code:  $rc"
echo "errors:     $(grep -c '^:@' "$LOG" || true)"
echo "warnings:   $(grep -c '^:|' "$LOG" || true)"
echo "articles:   $(sql -N -e "SELECT COUNT(*) FROM products" "$DBNAME")"
echo "categories: $(sql -N -e "SELECT COUNT(*) FROM categories" "$DBNAME")"
echo "orders:     $(sql -N -e "SELECT COUNT(*) FROM orders" "$DBNAME")"
echo "log:        $LOG"
echo "start log:  $DEMO/KOLMA/OSC/Log/KOLMASHOP.LOG"
echo "The services keep running for a look around; stop them with: scripts/services.sh stop"
