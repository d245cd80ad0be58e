#!/usr/bin/env bash
# The main job on demo data, in one command on a fresh Debian 12 machine:
# installs the packages, builds the programs, starts the private services
# (MariaDB and FTP on 127.0.0.1), builds a demo shop database and a demo KOLMA
# folder, lets the autouploader export the article table and upload it with
# the pictures (KOLMASHOPAU --once, which starts KOLMASHOP <AE_...> AS), then
# downloads orders and customers (KOLMASHOP <BK_...> BK "Demo Shop") and prints
# a summary. With a display the windows show (the address label dialog of the
# order download and the result window stay open until they are closed);
# without one everything runs headless.
# A second run uploads the same data again and reports an unchanged shop.
#
#   DEMO_SHOP=osc|osc234|xtc|modified   the demo shop: osCommerce 2.2 (default), osCommerce
#                       2.3.4 (utf8), xt:Commerce 3.0.4, modified eCommerce (utf8mb4)
#   DEMO_ARTIKEL=n      records in artikel.dbf (default 2000)
#   DEMO_NEU=1          start from scratch: new database, KOLMA folder and FTP folder
#   KOLMA_DEMO_DIR      where the demo is built (default /tmp/kolma-demo-<shop type>)
#   BUILD_DIR           build folder (default build)
# Exit code 0 when the runs ended with exit code 0 or 1 (1: errors were logged,
# see the summary); 1 when a step of the demo itself failed.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BEGINN=$(date +%s)
SHOPART=${DEMO_SHOP:-osc}
case "$SHOPART" in
    osc) SHOPTEXT=osCommerce ;;
    osc234) SHOPTEXT="osCommerce 2.3.4" ;;
    xtc) SHOPTEXT=xt:Commerce ;;
    modified) SHOPTEXT="modified eCommerce" ;;
    *) echo "demo: DEMO_SHOP must be osc, osc234, xtc or modified" >&2; exit 2 ;;
esac
ANZAHL=${DEMO_ARTIKEL:-2000}
DEMO=${KOLMA_DEMO_DIR:-/tmp/kolma-demo-$SHOPART}
KOLMA=$DEMO/KOLMA
OSC=$KOLMA/OSC
DBNAME=kolma_demo_$SHOPART
FTPORDNER=kolma_demo_$SHOPART
SHOP="Demo Shop"
export BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) BAU=$BUILD_DIR ;; *) BAU=$ROOT/$BUILD_DIR ;; esac

schritt() { echo "== $*"; }
fehler() { echo "demo: $*" >&2; exit 1; }

schritt "Packages"
bash scripts/install-deps.sh

schritt "Build ($BAU)"
mkdir -p "$DEMO"
if ! bash scripts/build.sh --target KOLMASHOP KOLMASHOPAU kolma_demodaten_programm >"$DEMO/build.log" 2>&1; then
    tail -40 "$DEMO/build.log" >&2
    fehler "the build failed; see $DEMO/build.log"
fi
DEMODATEN=$BAU/tests/kolma_demodaten

schritt "Services"
bash scripts/services.sh start
eval "$(bash scripts/services.sh env)"

# The password reaches the client through its environment, not its command line.
sql() {
    MYSQL_PWD=$KOLMA_TEST_DB_PASSWORD mariadb --no-defaults --default-character-set=latin1 \
        -h"$KOLMA_TEST_DB_HOST" -P"$KOLMA_TEST_DB_PORT" -u"$KOLMA_TEST_DB_USER" "$@"
}
FTPBILDER=$KOLMA_TEST_FTP_ROOT/$FTPORDNER/images/kolma

if [ "${DEMO_NEU:-0}" = 1 ]; then
    schritt "Starting from scratch (DEMO_NEU=1)"
    sql -e "DROP DATABASE IF EXISTS \`$DBNAME\`"
    rm -rf "$KOLMA" "${KOLMA_TEST_FTP_ROOT:?}/$FTPORDNER"
fi

schritt "Demo shop database $DBNAME ($SHOPTEXT)"
if [ -n "$(sql -N -e "SHOW DATABASES LIKE '$DBNAME'")" ]; then
    echo "kept from the last run (DEMO_NEU=1 builds it anew)"
else
    sql -e "CREATE DATABASE \`$DBNAME\` CHARACTER SET latin1"
    if ! { sql "$DBNAME" <"tests/fixtures/$SHOPART.sql" && "$DEMODATEN" shop "$SHOPART" "$ANZAHL" | sql "$DBNAME"; }; then
        sql -e "DROP DATABASE IF EXISTS \`$DBNAME\`"
        fehler "the demo shop database could not be built"
    fi
    echo "languages English and Deutsch, tax classes 19 %, 7 %, 0 %, $(sql -N -e "SELECT COUNT(*) FROM customers" "$DBNAME") customers, $(sql -N -e "SELECT COUNT(*) FROM orders" "$DBNAME") open orders"
fi

# Qt wants a private runtime folder; without a display the programs run headless.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR=$DEMO/xdg
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export KOLMASHOP_HEADLESS=1
    ANZEIGE="headless, no display"
else
    ANZEIGE="with windows on $DISPLAY${WAYLAND_DISPLAY:+ $WAYLAND_DISPLAY}"
fi

schritt "Demo KOLMA folder $KOLMA"
"$DEMODATEN" kolma "$KOLMA" "$ANZAHL"
mkdir -p "$OSC/Webshops"
install -m 755 "$BAU/bin/KOLMASHOP" "$BAU/bin/KOLMASHOPAU" "$OSC/"
# what comes with the programs: the fonts of labels and log viewer, Qt's German texts
for beigabe in Schriften Uebersetzungen; do
    [ -d "$BAU/bin/$beigabe" ] && { rm -rf "${OSC:?}/$beigabe"; cp -r "$BAU/bin/$beigabe" "$OSC/"; }
done
# Written on every run: the schedule is due again, the access data are those of the running services.
"$DEMODATEN" einstellungen "$OSC/Webshops/$SHOP.INI" "$SHOPART" "$DBNAME" "$FTPORDNER"
echo "programs and settings in $OSC"

# Checksum of the shop's article data: every row of the product, category and
# manufacturer tables, without modification times and without the row counters
# of price tables that are written anew on every upload. NULL counts as empty:
# a new xt:Commerce article gets an empty EAN as "", an updated one as NULL.
pruefsumme() {
    local tabellen t spalten zeilen=""
    tabellen=$(sql -N -e "SELECT table_name FROM information_schema.tables WHERE table_schema='$DBNAME'
        AND (table_name LIKE 'products%' OR table_name LIKE 'categories%' OR table_name LIKE 'manufacturers%'
             OR table_name LIKE 'personal\\_offers%') ORDER BY table_name")
    for t in $tabellen; do
        spalten=$(sql -N -e "SET SESSION group_concat_max_len = 1000000; SELECT GROUP_CONCAT(CONCAT('COALESCE(\`', column_name, '\`, \"\")') ORDER BY ordinal_position)
            FROM information_schema.columns WHERE table_schema='$DBNAME' AND table_name='$t'
            AND column_name NOT LIKE '%date_added' AND column_name NOT LIKE '%last_modified'
            AND NOT (extra LIKE '%auto_increment%' AND table_name NOT IN ('products', 'categories', 'manufacturers'))")
        zeilen+="$(sql -N "$DBNAME" -e "SELECT CONCAT('$t ', COUNT(*), ' ', COALESCE(SUM(CRC32(CONCAT_WS(0x1F, $spalten))), 0)) FROM \`$t\`")"$'\n'
    done
    printf '%s' "$zeilen" | md5sum | cut -c1-16
}

# Runs a program: its standard error (the headless lines) goes into a file and
# its step lines to the screen. Sets RC to the program's exit code.
starte() {
    local aus=$1
    shift
    set +e +o pipefail
    { "$@" 2>&1 1>&3 3>&- | tee "$aus" | grep --line-buffered -aE '^(Schritt|Ergebnis|Fehler|Warnung|Information|Frage|Adressen):' | sed -u 's/^/   /'; RC=${PIPESTATUS[0]}; } 3>&1
    set -e -o pipefail
}

# Logs are cp1252: byte-wise matching.
zaehle() { LC_ALL=C grep -ac "^$1" "$2" || true; }  # lines of a log with a marker

VORHER=$(pruefsumme)
ARTIKEL_VORHER=$(sql -N -e "SELECT COUNT(*) FROM products" "$DBNAME")
AULOG=$OSC/Log/KOLMASHOPAU.LOG
AU_ZEILEN=0
[ -f "$AULOG" ] && AU_ZEILEN=$(wc -l <"$AULOG")

# The autouploader names its run by the minute (AE_ddmmhhnn): a second demo within the
# same minute waits for the next one instead of overwriting the first run's files and log.
while [ -e "$OSC/Log/ae_$(date +%d%m%H%M).LOG" ]; do
    [ -z "${GEWARTET:-}" ] && echo "   (waiting for the next minute: this minute's upload run exists already)"
    GEWARTET=1
    sleep 1
done
schritt "KOLMASHOPAU --once, $ANZEIGE: export of artikel.dbf, then KOLMASHOP AE_... AS \"$SHOP\""
starte "$DEMO/kolmashopau.err" "$OSC/KOLMASHOPAU" --once
RC_AU=$RC
AU_NEU=$DEMO/kolmashopau.lauf.log
tail -n +$((AU_ZEILEN + 1)) "$AULOG" 2>/dev/null | tr -d '\r' >"$AU_NEU" || true
LAUF_A=$(LC_ALL=C sed -n 's/.* : Starte KOLMASHOP : \(AE_[0-9]*\) AS .*/\1/p' "$AU_NEU" | tail -1)
RC_A=$(LC_ALL=C sed -n 's/.* : KOLMASHOP beendet : .* : Exitcode \([0-9]*\)$/\1/p' "$AU_NEU" | tail -1)
[ -n "$LAUF_A" ] || { cat "$AU_NEU" >&2; fehler "KOLMASHOPAU started no upload; see $AULOG"; }
LOG_A=$OSC/Log/${LAUF_A,,}.LOG

LAUF_B=BK_$(date +%d%m%H%M%S)  # to the second: a second demo never overwrites the first one's import files
LOG_B=$OSC/Log/${LAUF_B,,}.LOG
schritt "KOLMASHOP $LAUF_B BK \"$SHOP\": orders and customers"
[ -z "${KOLMASHOP_HEADLESS:-}" ] && echo "   (close the address label dialog, then the result window with \"Beenden\", to see the summary)"
starte "$DEMO/kolmashop-bk.err" "$OSC/KOLMASHOP" "$LAUF_B" BK "$SHOP"
RC_B=$RC
[ -f "$LOG_B" ] || fehler "KOLMASHOP wrote no log $LOG_B (exit code $RC_B); see $DEMO/kolmashop-bk.err"

NACHHER=$(pruefsumme)
DAUER=$(($(date +%s) - BEGINN))

zeile() { printf '  %-34s %s\n' "$1" "$2"; }
lauf() {  # label, exit code, log lines of the run, log file
    zeile "$1" "exit $2, $(zaehle ':@' "$3") errors, $(zaehle ':|' "$3") warnings, log ${4:-$3}"
}
datei() {  # an import file and its lines
    local f=$KOLMA/WEBIMP/${LAUF_B,,}.$1
    if [ -f "$f" ]; then zeile "${LAUF_B,,}.$1" "$(wc -l <"$f") lines"; else zeile "${LAUF_B,,}.$1" "missing"; fi
}

echo
schritt "Summary ($SHOPTEXT, $((ANZAHL + 1)) records in artikel.dbf: $ANZAHL articles and the shipping article, $DAUER s in all)"
echo "Shop database $DBNAME on $KOLMA_TEST_DB_HOST:$KOLMA_TEST_DB_PORT"
zeile "articles" "$(sql -N -e "SELECT CONCAT(COUNT(*), ' (', COALESCE(SUM(products_status=1), 0), ' active)') FROM products" "$DBNAME")"
zeile "descriptions" "$(sql -N -e "SELECT CONCAT(COUNT(*), ' in ', COUNT(DISTINCT language_id), ' languages') FROM products_description" "$DBNAME")"
zeile "categories" "$(sql -N -e "SELECT COUNT(*) FROM categories" "$DBNAME")"
zeile "manufacturers" "$(sql -N -e "SELECT COUNT(*) FROM manufacturers" "$DBNAME")"
zeile "orders by state" "$(sql -N -e "SELECT GROUP_CONCAT(CONCAT(n, ' in state ', orders_status) SEPARATOR ', ') FROM (SELECT orders_status, COUNT(*) AS n FROM orders GROUP BY orders_status) AS s" "$DBNAME")"
if [ "$ARTIKEL_VORHER" = 0 ]; then
    zeile "article data" "new: the upload filled the empty shop (checksum $NACHHER)"
elif [ "$VORHER" = "$NACHHER" ]; then
    zeile "article data" "unchanged by this run (checksum $NACHHER, modification times left out)"
else
    zeile "article data" "CHANGED by this run (checksum $VORHER -> $NACHHER)"
fi
echo "FTP server $KOLMA_TEST_FTP_HOST:$KOLMA_TEST_FTP_PORT"
BILDER=0
[ -d "$FTPBILDER" ] && BILDER=$(find "$FTPBILDER" -maxdepth 1 -type f | wc -l)
zeile "/$FTPORDNER/images/kolma/" "$BILDER pictures ($(find "$KOLMA/WEBBILD" -maxdepth 1 -type f | wc -l) in WEBBILD)"
echo "Import files in $KOLMA/WEBIMP"
datei ADR
datei BES
datei ADL
echo "Runs"
lauf "KOLMASHOPAU --once" "$RC_AU" "$AU_NEU" "$AULOG"
lauf "KOLMASHOP $LAUF_A AS" "${RC_A:-?}" "$LOG_A"
lauf "KOLMASHOP $LAUF_B BK" "$RC_B" "$LOG_B"
zeile "database openings" "$OSC/Log/KOLMASHOP.LOG"
zeile "upload script" "$OSC/KOLMASHOP.SQL"
zeile "standard error" "$DEMO/kolmashopau.err, $DEMO/kolmashop-bk.err"
echo "The services keep running for a look around; stop them with: scripts/services.sh stop"
echo
echo "The setup on the demo shop (KOLMASHOP without arguments; it needs a screen):"
echo "  cd \"$OSC\" && ./KOLMASHOP"
echo "  page \"Shop\" shows \"Demo Shop\"; \"OK\" saves it, \"Abbrechen\" leaves it as it is."

for rc in "$RC_AU" "${RC_A:-2}" "$RC_B"; do
    [ "$rc" -le 1 ] || exit 1
done
exit 0
