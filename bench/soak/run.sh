#!/usr/bin/env bash
# Soak test of the unattended runs against one shop: uploads (KOLMASHOP <run> A)
# and order downloads (KOLMASHOP <run> BK) one after another, each hit at a
# random moment by one of four faults: `kill -9` of the process, `KILL` of its
# database connections on the server, SIGTERM (what the autouploader's run limit
# and systemd send), or an idle-connection killer (every connection of the shop
# that sleeps a second or more is killed, as hosters do) with a second run of the
# same kind started meanwhile; new orders arrive in the shop between the runs.
# After the last hit one clean upload and one clean download run, then it counts:
#   lost orders              orders that reached no import file or stayed "new"
#   duplicated orders        orders in more than one import file (a kill between
#                            writing the files and moving the orders: documented)
#   doubled by parallel runs orders in the files of both runs of an idle-killer hit
#                            (the second run got in while the first still worked)
#   live articles deleted    articles of the transfer file missing from the shop
#                            after any run (the file never changes)
#   left at status 3         articles of the file not active after the clean upload
#   lost by SIGTERM          articles active before an upload hit by SIGTERM and
#                            not active after it (the run puts the statuses back)
#   hung runs                runs still alive 300 s after their start (killed then)
# Exit code 1 when one of the counts but the documented duplicates is not 0.
# Environment: BUILD_DIR (default build), BUILD_TYPE, SOAK_LAEUFE (hits, default
# 50), SOAK_ARTIKEL (records of artikel.dbf, default 3000), SOAK_AUFTRAEGE (open
# orders at the start, default 300), SOAK_NEUE (new orders before each
# download, default 300), SOAK_NUR_AENDERUNGEN (the upload's "Nur Änderungen",
# default 0: the full upload with its status-3 reset), SOAK_SEED (random seed, default 1), and KOLMA_SERVICES_DIR/KOLMA_DB_PORT/KOLMA_FTP_PORT for a
# private server. Work files and the summary go to bench/out/soak.
set -euo pipefail
source "$(dirname "$0")/../gemeinsam.sh"
baue_ziele KOLMASHOP KOLMASHOPAU kolma_demodaten_programm
starte_dienste

LAEUFE=${SOAK_LAEUFE:-50}
ARTIKEL=${SOAK_ARTIKEL:-3000}
AUFTRAEGE=${SOAK_AUFTRAEGE:-300}
NEUE=${SOAK_NEUE:-300}
NUR_AENDERUNGEN=${SOAK_NUR_AENDERUNGEN:-0}
RANDOM=${SOAK_SEED:-1}
case "$BUILD_DIR" in /*) BAU=$BUILD_DIR ;; *) BAU=$(pwd)/$BUILD_DIR ;; esac
OUT=$(pwd)/bench/out/soak
KOLMA=$OUT/KOLMA
OSC=$KOLMA/OSC
DB=kolma_soak
SHOP="Soak Shop"
ZEITLIMIT=300
export KOLMASHOP_HEADLESS=1 QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$OUT/xdg

sql() {
    MYSQL_PWD=$KOLMA_TEST_DB_PASSWORD mariadb --no-defaults --default-character-set=latin1 \
        -h"$KOLMA_TEST_DB_HOST" -P"$KOLMA_TEST_DB_PORT" -u"$KOLMA_TEST_DB_USER" -N "$@"
}
log() { echo "soak: $*" >&2; }

rm -rf "$OUT"
mkdir -p "$OUT" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

log "shop database $DB ($AUFTRAEGE open orders) and KOLMA folder ($ARTIKEL records)"
sql -e "DROP DATABASE IF EXISTS $DB; CREATE DATABASE $DB CHARACTER SET latin1"
sql "$DB" <tests/fixtures/osc.sql
"$BAU/tests/kolma_demodaten" shop osc "$ARTIKEL" 500 "$AUFTRAEGE" | sql "$DB"
"$BAU/tests/kolma_demodaten" kolma "$KOLMA" "$ARTIKEL" >/dev/null
mkdir -p "$OSC/Webshops"
install -m 755 "$BAU/bin/KOLMASHOP" "$BAU/bin/KOLMASHOPAU" "$OSC/"
"$BAU/tests/kolma_demodaten" einstellungen "$OSC/Webshops/$SHOP.INI" osc "$DB" soak >/dev/null
# "Nur Änderungen" (cp1252 in the file) as SOAK_NUR_AENDERUNGEN asks.
LC_ALL=C sed -i "s/^Nur \xc4nderungen=.*\r\$/Nur \xc4nderungen=$NUR_AENDERUNGEN\r/" "$OSC/Webshops/$SHOP.INI"
LC_ALL=C grep -aq "^Nur .nderungen=$NUR_AENDERUNGEN" "$OSC/Webshops/$SHOP.INI" || { log "cannot set Nur Änderungen"; exit 1; }
WEBEXP=$(find "$KOLMA" -maxdepth 1 -iname webexp -type d | head -1)
WEBIMP=$(find "$KOLMA" -maxdepth 1 -iname webimp -type d | head -1)
[ -n "$WEBEXP" ] && [ -n "$WEBIMP" ] || { log "no WEBEXP/WEBIMP in $KOLMA"; exit 1; }

# The transfer file comes from the autouploader's export, once; every upload of
# the soak reads a copy of it under its own run name.
log "first, clean upload through KOLMASHOPAU --once"
"$OSC/KOLMASHOPAU" --once >"$OUT/au.err" 2>&1 || true
ERSTE=$(find "$WEBEXP" -maxdepth 1 -iname 'ae_*.txt' | head -1)
if [ -z "$ERSTE" ]; then
    # The upload may remove its transfer file; export again without uploading.
    log "no transfer file left in $WEBEXP; see $OUT/au.err"
    exit 1
fi
cp "$ERSTE" "$OUT/transfer.txt"
LIVE=$OUT/live.txt
sql "$DB" -e "SELECT products_model FROM products WHERE products_status = 1 ORDER BY 1" >"$LIVE"
ANZAHL_LIVE=$(wc -l <"$LIVE")
[ "$ANZAHL_LIVE" -gt 0 ] || { log "the first upload made no article active"; exit 1; }
log "$ANZAHL_LIVE active articles after the first upload"

# Every order the shop holds in state "new" must reach KOLMA.
sql "$DB" -e "SELECT orders_id FROM orders WHERE orders_status = 1" >"$OUT/erwartet.txt"
VORLAGE=$(sql "$DB" -e "SELECT MIN(orders_id) FROM orders")
NAECHSTE=$(($(sql "$DB" -e "SELECT MAX(orders_id) FROM orders") + 1))

neue_auftraege() {  # <count>: copies of the first order, state "new", in one client call
    local i ende=$((NAECHSTE + $1)) sql=""
    for ((i = NAECHSTE; i < ende; i++)); do
        sql+="UPDATE o0 SET orders_id = $i; INSERT INTO orders SELECT * FROM o0;
            UPDATE p0 SET orders_id = $i; INSERT INTO orders_products SELECT * FROM p0;
            UPDATE t0 SET orders_id = $i; INSERT INTO orders_total SELECT * FROM t0;
"
        echo "$i" >>"$OUT/erwartet.txt"
    done
    sql "$DB" -e "
        CREATE TEMPORARY TABLE o0 AS SELECT * FROM orders WHERE orders_id = $VORLAGE;
        UPDATE o0 SET orders_status = 1;
        CREATE TEMPORARY TABLE p0 AS SELECT * FROM orders_products WHERE orders_id = $VORLAGE;
        UPDATE p0 SET orders_products_id = 0;
        CREATE TEMPORARY TABLE t0 AS SELECT * FROM orders_total WHERE orders_id = $VORLAGE;
        UPDATE t0 SET orders_total_id = 0;
        $sql"
    NAECHSTE=$ende
}

GELOESCHT=$OUT/geloescht.txt
: >"$GELOESCHT"
pruefe_artikel() {  # articles of the file that are no longer in the shop
    sql "$DB" -e "SELECT products_model FROM products ORDER BY 1" | comm -23 "$LIVE" - >>"$GELOESCHT"
}

HAENGER=0
PARALLEL=0
aktive() { sql "$DB" -e "SELECT products_model FROM products WHERE products_status = 1 ORDER BY 1"; }
RC_Z=""
warte_auf() {  # <pid> <run name> <modes>: waits, kills a run that hangs; RC = its exit code
    local pid=$1 t=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.2
        t=$((t + 1))
        if [ $t -ge $((ZEITLIMIT * 5)) ]; then
            log "$2 $3 still running after $ZEITLIMIT s: killed"
            HAENGER=$((HAENGER + 1))
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    wait "$pid" 2>/dev/null && RC=0 || RC=$?
}
starte() {  # <run name> <modes>: KOLMASHOP in the background, its pid in PID
    [ "${2:0:1}" = A ] && cp "$OUT/transfer.txt" "$WEBEXP/$1.TXT"
    "$OSC/KOLMASHOP" "$1" "$2" "$SHOP" >>"$OUT/kolmashop.err" 2>&1 &
    PID=$!
}
toete_verbindungen() {  # <condition>: kills the shop's connections that match it
    local ids
    ids=$(sql -e "SELECT id FROM information_schema.processlist WHERE db = '$DB' AND id <> CONNECTION_ID() AND $1")
    for id in $ids; do sql -e "KILL CONNECTION $id" 2>/dev/null || true; done
}
bestellungen_in() {  # <run name>: order numbers of its order file
    local f
    for f in "$WEBIMP/$1.bes" "$WEBIMP/$1.BES" "$WEBIMP/${1,,}.bes" "$WEBIMP/${1,,}.BES"; do
        [ -f "$f" ] && { LC_ALL=C cut -d, -f2 "$f" | sort -u; return; }
    done
}
# <run name> <modes> <hit: kill|verbindung|term|leerlauf|keiner> <delay in s>
lauf() {
    local name=$1 modi=$2 schlag=$3 pause=$4 pid killer=""
    starte "$name" "$modi"
    pid=$PID
    if [ "$schlag" = leerlauf ]; then
        # the hoster's idle-connection killer runs for the whole run
        (while kill -0 "$pid" 2>/dev/null; do
            toete_verbindungen "command = 'Sleep' AND time >= 1"
            sleep 0.3
        done) &
        killer=$!
    fi
    if [ "$schlag" != keiner ]; then
        sleep "$pause"
        case "$schlag" in
            kill) kill -9 "$pid" 2>/dev/null || true ;;
            term) kill -TERM "$pid" 2>/dev/null || true ;;
            verbindung) toete_verbindungen "1" ;;
            leerlauf)
                # a second run of the same kind must wait for the first one's lock
                starte "${name}_Z" "$modi"
                warte_auf "$PID" "${name}_Z" "$modi"
                RC_Z=$RC
                ;;
        esac
    fi
    warte_auf "$pid" "$name" "$modi"
    if [ -n "$killer" ]; then
        kill "$killer" 2>/dev/null || true
        wait "$killer" 2>/dev/null || true
        if [ "$modi" = BK ]; then
            local doppelt
            doppelt=$(comm -12 <(bestellungen_in "$name") <(bestellungen_in "${name}_Z") | wc -l)
            PARALLEL=$((PARALLEL + doppelt))
        fi
    fi
}

# Durations of a clean run of each kind, so that the hits fall anywhere inside a run.
dauer() {  # <modes>: seconds of one clean run, two decimals
    local a b
    a=$(date +%s.%N)
    lauf "$1_MESS" "$2" keiner 0
    b=$(date +%s.%N)
    sekunden "$a" "$b"
}
D_UP=$(dauer AE A)
pruefe_artikel
lauf BK_ERST BK keiner 0
neue_auftraege "$NEUE"
D_DOWN=$(dauer BK BK)
log "a clean upload takes ${D_UP} s, a clean download ${D_DOWN} s"

TREFFER=$OUT/treffer.txt
: >"$TREFFER"
TERM_VERLOREN=0
for ((i = 1; i <= LAEUFE; i++)); do
    if ((RANDOM % 2)); then
        art=A name=$(printf 'AE_S%03d' "$i") d=$D_UP
    else
        art=BK name=$(printf 'BK_S%03d' "$i") d=$D_DOWN
        neue_auftraege "$NEUE"
    fi
    case $((RANDOM % 4)) in
        0) schlag=kill ;;
        1) schlag=verbindung ;;
        2) schlag=term ;;
        *) schlag=leerlauf ;;
    esac
    pause=$(awk -v d="$d" -v r=$RANDOM 'BEGIN { printf "%.2f", d * 0.9 * r / 32768 }')
    [ "$schlag" = term ] && [ "$art" = A ] && aktive >"$OUT/vorher.txt"
    lauf "$name" "$art" "$schlag" "$pause"
    if [ "$schlag" = term ] && [ "$art" = A ]; then
        TERM_VERLOREN=$((TERM_VERLOREN + $(aktive | comm -23 "$OUT/vorher.txt" - | wc -l)))
    fi
    pruefe_artikel
    echo "$name $art $schlag after ${pause} s: exit $RC${RC_Z:+, second run exit $RC_Z}" >>"$TREFFER"
    RC_Z=
done

log "clean upload and download"
lauf AE_SAUBER A keiner 0
RC_UP=$RC
pruefe_artikel
lauf BK_SAUBER BK keiner 0
RC_DOWN=$RC

# Orders: field 2 of the order lines, once per import file.
for f in "$WEBIMP"/*.bes "$WEBIMP"/*.BES; do
    [ -f "$f" ] && LC_ALL=C cut -d, -f2 "$f" | sort -u
done | sort >"$OUT/exportiert.txt"
sort -u "$OUT/erwartet.txt" >"$OUT/erwartet.sortiert"
VERLOREN=$(sort -u "$OUT/exportiert.txt" | comm -23 "$OUT/erwartet.sortiert" - | wc -l)
NOCH_NEU=$(sql "$DB" -e "SELECT COUNT(*) FROM orders WHERE orders_status = 1")
VERLOREN=$((VERLOREN > NOCH_NEU ? VERLOREN : NOCH_NEU))
DOPPELT=$(uniq -d "$OUT/exportiert.txt" | wc -l)
GELOESCHT_N=$(sort -u "$GELOESCHT" | wc -l)
STATUS3=$(aktive | comm -23 "$LIVE" - | wc -l)

{
    echo "soak of $(date '+%Y-%m-%d %H:%M'): $LAEUFE hits ($(grep -c ' kill ' "$TREFFER") kill -9, $(grep -c ' verbindung ' "$TREFFER") connection kills, $(grep -c ' term ' "$TREFFER") SIGTERM, $(grep -c ' leerlauf ' "$TREFFER") idle killers with a second run; $(grep -c '^AE' "$TREFFER") uploads, $(grep -c '^BK' "$TREFFER") downloads), seed ${SOAK_SEED:-1}"
    echo "SIGTERM hits that ended their run with an error: $(grep -c ' term .*exit [^0]' "$TREFFER") (the others came after the run's end)"
    echo "killed mid-run: $(grep -c ' kill .*exit 137$' "$TREFFER") of the kill -9 hits (the others came after the run's end); connection kills that failed their run: $(grep -c ' verbindung .*exit [^0]' "$TREFFER") (the others reconnected)"
    echo "upload mode: Nur Änderungen = $NUR_AENDERUNGEN"
    echo "shop: $ANZAHL_LIVE active articles, $(wc -l <"$OUT/erwartet.sortiert") orders in state new over the soak"
    echo "clean runs at the end: upload exit $RC_UP, download exit $RC_DOWN"
    echo "lost orders:            $VERLOREN"
    echo "duplicated orders:      $DOPPELT (documented: a kill after the files were written)"
    echo "doubled by parallel runs: $PARALLEL"
    echo "live articles deleted:  $GELOESCHT_N"
    echo "left at status 3:       $STATUS3"
    echo "lost by SIGTERM:        $TERM_VERLOREN"
    echo "hung runs:              $HAENGER"
} | tee "$OUT/ergebnis.txt"
[ "$VERLOREN" = 0 ] && [ "$PARALLEL" = 0 ] && [ "$GELOESCHT_N" = 0 ] && [ "$STATUS3" = 0 ] && [ "$TERM_VERLOREN" = 0 ] && [ "$HAENGER" = 0 ] \
    && [ "$RC_UP" -le 1 ] && [ "$RC_DOWN" -le 1 ]
