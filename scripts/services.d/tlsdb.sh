#!/usr/bin/env bash
# A second private MariaDB server that takes TLS connections only
# (require_secure_transport), for the tests of the encrypted shop database.
# It listens on 127.0.0.1 and 127.0.0.2; its certificate names 127.0.0.1 and
# localhost only, so 127.0.0.2 is a host the certificate does not name.
# A CA, the server's certificate and a second CA that signed nothing of it are
# made once per state folder with the openssl tool.
# Usage: scripts/services.d/tlsdb.sh start|stop|env|status
# State below $KOLMA_SERVICES_DIR/tlsdb; port $KOLMA_TLSDB_PORT (default: the main
# server's port + 1, 33307).
set -euo pipefail

BASIS=${KOLMA_SERVICES_DIR:-/tmp/kolma-services}
STATE=$BASIS/tlsdb
PORT=${KOLMA_TLSDB_PORT:-$((${KOLMA_DB_PORT:-33306} + 1))}
DB_USER=kolma
PKI=$STATE/pki

secret() {
    local f="$STATE/db.secret"
    if [ ! -s "$f" ]; then
        (umask 077; head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$f")
    fi
    cat "$f"
}

running() {
    [ -S "$STATE/mysql.sock" ] && mariadb-admin --no-defaults --socket="$STATE/mysql.sock" -uroot ping >/dev/null 2>&1
}

make_pki() {
    [ -s "$PKI/server.pem" ] && [ -s "$PKI/fremd-ca.pem" ] && return
    rm -rf "$PKI"
    mkdir -p "$PKI"
    (
        cd "$PKI"
        umask 077
        openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=KOLMA Test-CA" \
            -keyout ca.key -out ca.pem 2>/dev/null
        openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=KOLMA fremde CA" \
            -keyout fremd-ca.key -out fremd-ca.pem 2>/dev/null
        openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
        printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
            > server.ext
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
            -extfile server.ext -out server.pem 2>/dev/null
        openssl x509 -in server.pem -noout -fingerprint -sha256 | sed 's/^[^=]*=//' > server.sha256
        chmod 644 ca.pem fremd-ca.pem server.pem server.sha256
    )
}

start() {
    if running; then return; fi
    mkdir -p "$STATE"
    make_pki
    cat > "$STATE/my.cnf" <<CNF
[mariadbd]
user=root
datadir=$STATE/db
socket=$STATE/mysql.sock
pid-file=$STATE/mysqld.pid
port=$PORT
bind-address=127.0.0.1,127.0.0.2
character-set-server=latin1
collation-server=latin1_swedish_ci
skip-name-resolve
max_connections=100
max_allowed_packet=64M
innodb_buffer_pool_size=32M
innodb_log_file_size=16M
innodb_flush_log_at_trx_commit=2
performance_schema=OFF
ssl_ca=$PKI/ca.pem
ssl_cert=$PKI/server.pem
ssl_key=$PKI/server.key
require_secure_transport=ON
log-error=$STATE/mariadb.err
CNF
    if [ ! -d "$STATE/db/mysql" ]; then
        mariadb-install-db --defaults-file="$STATE/my.cnf" --auth-root-authentication-method=socket \
            --skip-test-db >"$STATE/install-db.log" 2>&1
    fi
    nohup mariadbd --defaults-file="$STATE/my.cnf" >"$STATE/mariadbd.out" 2>&1 &
    for _ in $(seq 1 300); do
        if running; then break; fi
        sleep 0.1
    done
    if ! running; then
        echo "tlsdb: MariaDB did not start; see $STATE/mariadb.err" >&2
        tail -20 "$STATE/mariadb.err" >&2 || true
        exit 1
    fi
    local pw
    pw=$(secret)
    mariadb --no-defaults --socket="$STATE/mysql.sock" -uroot <<SQL
CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$pw';
ALTER USER '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.1' WITH GRANT OPTION;
CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.2' IDENTIFIED BY '$pw';
ALTER USER '$DB_USER'@'127.0.0.2' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.2' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

stop() {
    if running; then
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
    make_pki
    cat <<ENV
export KOLMA_TEST_TLSDB_HOST=127.0.0.1
export KOLMA_TEST_TLSDB_PORT=$PORT
export KOLMA_TEST_TLSDB_USER=$DB_USER
export KOLMA_TEST_TLSDB_PASSWORD=$(secret)
export KOLMA_TEST_TLSDB_SOCKET=$STATE/mysql.sock
export KOLMA_TEST_TLSDB_CA=$PKI/ca.pem
export KOLMA_TEST_TLSDB_FREMD_CA=$PKI/fremd-ca.pem
export KOLMA_TEST_TLSDB_SHA256=$PKI/server.sha256
export KOLMA_TEST_TLSDB_ANDERER_HOST=127.0.0.2
ENV
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    env) print_env ;;
    status) running && echo "tlsdb: running" || echo "tlsdb: stopped" ;;
    *) echo "usage: $0 start|stop|env|status" >&2; exit 2 ;;
esac
