#!/usr/bin/env bash
# Private services for tests, the demo and benchmarks, all on 127.0.0.1:
#   MariaDB on port 33306 (data folder below the state folder, no systemd),
#   a real FTP server (pyftpdlib) on port 2121 with a user and a writable home,
#   and the servers of scripts/services.d/*.sh (each takes start|stop|env|status
#   and the same state folder).
# Usage: scripts/services.sh start|stop|env|status
# The state folder is $KOLMA_SERVICES_DIR (default /tmp/kolma-services).
set -euo pipefail

STATE=${KOLMA_SERVICES_DIR:-/tmp/kolma-services}
DB_PORT=${KOLMA_DB_PORT:-33306}
FTP_PORT=${KOLMA_FTP_PORT:-2121}
DB_USER=kolma
FTP_USER=kolma
HERE=$(cd "$(dirname "$0")" && pwd)

secret() {  # one random password per state folder, kept readable by its owner only
    local f="$STATE/$1.secret"
    if [ ! -s "$f" ]; then
        (umask 077; head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$f")
    fi
    cat "$f"
}

db_running() {
    [ -S "$STATE/mysql.sock" ] && mariadb-admin --no-defaults --socket="$STATE/mysql.sock" -uroot ping >/dev/null 2>&1
}

ftp_running() {
    [ -f "$STATE/ftp.pid" ] && kill -0 "$(cat "$STATE/ftp.pid")" 2>/dev/null
}

start_db() {
    if db_running; then return; fi
    mkdir -p "$STATE"
    cat > "$STATE/my.cnf" <<CNF
[mariadbd]
user=root
datadir=$STATE/db
socket=$STATE/mysql.sock
pid-file=$STATE/mysqld.pid
port=$DB_PORT
bind-address=127.0.0.1
character-set-server=latin1
collation-server=latin1_swedish_ci
skip-name-resolve
max_connections=300
max_allowed_packet=64M
innodb_buffer_pool_size=256M
innodb_flush_log_at_trx_commit=2
log-error=$STATE/mariadb.err
CNF
    if [ ! -d "$STATE/db/mysql" ]; then
        mariadb-install-db --defaults-file="$STATE/my.cnf" --auth-root-authentication-method=socket \
            --skip-test-db >"$STATE/install-db.log" 2>&1
    fi
    nohup mariadbd --defaults-file="$STATE/my.cnf" >"$STATE/mariadbd.out" 2>&1 &
    for _ in $(seq 1 300); do
        if db_running; then break; fi
        sleep 0.1
    done
    if ! db_running; then
        echo "services: MariaDB did not start; see $STATE/mariadb.err" >&2
        tail -20 "$STATE/mariadb.err" >&2 || true
        exit 1
    fi
    local pw
    pw=$(secret db)
    mariadb --no-defaults --socket="$STATE/mysql.sock" -uroot <<SQL
CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

start_ftp() {
    if ftp_running; then return; fi
    mkdir -p "$STATE/ftp"
    chmod 755 "$STATE" "$STATE/ftp"
    KOLMA_FTP_PASSWORD=$(secret ftp) nohup /usr/bin/python3 "$HERE/ftpserver.py" 127.0.0.1 "$FTP_PORT" "$FTP_USER" - \
        "$STATE/ftp" >"$STATE/ftp.log" 2>&1 &
    echo $! > "$STATE/ftp.pid"
    for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$FTP_PORT") 2>/dev/null; then return; fi
        sleep 0.1
    done
    echo "services: FTP server did not start; see $STATE/ftp.log" >&2
    cat "$STATE/ftp.log" >&2 || true
    exit 1
}

stop_all() {
    if [ -f "$STATE/ftp.pid" ]; then
        kill "$(cat "$STATE/ftp.pid")" 2>/dev/null || true
        rm -f "$STATE/ftp.pid"
    fi
    if db_running; then
        mariadb-admin --no-defaults --socket="$STATE/mysql.sock" -uroot shutdown 2>/dev/null || true
    fi
    if [ -f "$STATE/mysqld.pid" ]; then
        local pid
        pid=$(cat "$STATE/mysqld.pid" 2>/dev/null || true)
        for _ in $(seq 1 100); do
            [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
}

print_env() {
    mkdir -p "$STATE"
    cat <<ENV
export KOLMA_TEST_DB_HOST=127.0.0.1
export KOLMA_TEST_DB_PORT=$DB_PORT
export KOLMA_TEST_DB_USER=$DB_USER
export KOLMA_TEST_DB_PASSWORD=$(secret db)
export KOLMA_TEST_DB_SOCKET=$STATE/mysql.sock
export KOLMA_TEST_FTP_HOST=127.0.0.1
export KOLMA_TEST_FTP_PORT=$FTP_PORT
export KOLMA_TEST_FTP_USER=$FTP_USER
export KOLMA_TEST_FTP_PASSWORD=$(secret ftp)
export KOLMA_TEST_FTP_ROOT=$STATE/ftp
ENV
}

weitere() {  # runs one command of every further service
    local d
    for d in "$HERE"/services.d/*.sh; do
        [ -f "$d" ] || continue
        KOLMA_SERVICES_DIR=$STATE bash "$d" "$1"
    done
}

case "${1:-}" in
    start) start_db; start_ftp; weitere start; echo "services: MariaDB on 127.0.0.1:$DB_PORT, FTP on 127.0.0.1:$FTP_PORT" >&2 ;;
    stop) weitere stop; stop_all ;;
    env) print_env; weitere env ;;
    status) db_running && echo "db: running" || echo "db: stopped"; ftp_running && echo "ftp: running" || echo "ftp: stopped"; weitere status ;;
    *) echo "usage: $0 start|stop|env|status" >&2; exit 2 ;;
esac
