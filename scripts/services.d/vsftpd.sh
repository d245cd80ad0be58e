#!/usr/bin/env bash
# vsftpd with explicit TLS (FTPS) for the tests of the FTP client: on
# 127.0.0.1:${KOLMA_FTPS_PORT:-2122}, logins and data only over TLS, TLS session
# reuse on the data connections required (vsftpd's default), a certificate of a
# CA of its own (SAN IP:127.0.0.1 and DNS:localhost), and a local system user of
# its own whose FTP root lies below the state folder. Listings show hidden files
# as pyftpdlib's do, so the same tests hold for both servers.
# Usage: scripts/services.d/vsftpd.sh start|stop|env|status (called by scripts/services.sh)
# Variables: KOLMA_SERVICES_DIR (state folder), KOLMA_FTPS_PORT, KOLMA_FTPS_PASV
# (passive ports, default "<port+10>-<port+29>"), KOLMA_FTPS_USER (default kolmaftps<port>:
# one user per port, so two state folders never change each other's password).
# Starting needs root (a system user, a PAM service file, vsftpd's chroot).
set -euo pipefail

STATE=${KOLMA_SERVICES_DIR:-/tmp/kolma-services}
DIR=$STATE/vsftpd
PORT=${KOLMA_FTPS_PORT:-2122}
PASV=${KOLMA_FTPS_PASV:-$((PORT + 10))-$((PORT + 29))}
# one local user per state folder: two folders never set each other's password
BENUTZER=${KOLMA_FTPS_USER:-kolmaftps$(printf %s "$DIR" | md5sum | cut -c1-8)}
PAM=kolma-ftps

source "$(dirname "$0")/../dienste.sh"
secret() { geheimnis_aus "$DIR/passwort.secret"; }  # the user's password

running() {
    [ -f "$DIR/vsftpd.pid" ] && kill -0 "$(cat "$DIR/vsftpd.pid")" 2>/dev/null
}

zertifikate() {  # a CA of its own and the server's certificate, made once per state folder
    [ -s "$DIR/server.pem" ] && [ -s "$DIR/ca.pem" ] && return
    mkdir -p "$DIR"
    (
        umask 077
        cd "$DIR"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
            -subj "/CN=KOLMA Test-CA $PORT" -keyout ca.key -out ca.pem 2>/dev/null
        openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
        printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
            -extfile server.ext -out server.pem 2>/dev/null
        chmod 644 ca.pem server.pem
    )
}

fingerabdruck() {  # as `openssl x509 -noout -fingerprint -sha256` prints it, after "="
    openssl x509 -noout -fingerprint -sha256 -in "$DIR/server.pem" | sed 's/^[^=]*=//'
}

start() {
    if running; then return; fi
    if ! command -v vsftpd >/dev/null; then
        echo "vsftpd: not installed (scripts/install-deps.sh)" >&2
        return
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "vsftpd: needs root (a system user and a chroot); not started" >&2
        return
    fi
    mkdir -p "$DIR/root" "$DIR/leer"
    # the FTP user walks through the state folder to its root
    chmod 755 "$STATE" "$DIR" "$DIR/leer"
    zertifikate
    if ! id "$BENUTZER" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir "$DIR/root" --shell /usr/sbin/nologin "$BENUTZER"
    fi
    echo "$BENUTZER:$(secret)" | chpasswd
    chown "$BENUTZER" "$DIR/root"
    chmod 777 "$DIR/root"  # the tests (as root) and the FTP user both write into it
    # Debian's own "vsftpd" PAM service refuses users with a nologin shell
    if [ ! -f "/etc/pam.d/$PAM" ]; then
        printf 'auth required pam_unix.so\naccount required pam_unix.so\n' > "/etc/pam.d/$PAM"
    fi
    cat > "$DIR/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$PORT
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
force_dot_files=YES
chroot_local_user=YES
allow_writeable_chroot=YES
local_root=$DIR/root
secure_chroot_dir=$DIR/leer
pam_service_name=$PAM
userlist_enable=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=${PASV%-*}
pasv_max_port=${PASV#*-}
port_enable=YES
connect_from_port_20=NO
ssl_enable=YES
rsa_cert_file=$DIR/server.pem
rsa_private_key_file=$DIR/server.key
force_local_logins_ssl=YES
force_local_data_ssl=YES
require_ssl_reuse=YES
ssl_ciphers=HIGH
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=YES
log_ftp_protocol=YES
vsftpd_log_file=$DIR/vsftpd.log
CONF
    nohup vsftpd "$DIR/vsftpd.conf" >"$DIR/vsftpd.out" 2>&1 &
    echo $! > "$DIR/vsftpd.pid"
    for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
            echo "vsftpd: FTPS on 127.0.0.1:$PORT" >&2
            return
        fi
        running || break
        sleep 0.1
    done
    echo "vsftpd: did not start; see $DIR/vsftpd.out" >&2
    cat "$DIR/vsftpd.out" >&2 || true
    exit 1
}

stop() {
    if [ -f "$DIR/vsftpd.pid" ]; then
        kill "$(cat "$DIR/vsftpd.pid")" 2>/dev/null || true
        rm -f "$DIR/vsftpd.pid"
    fi
}

print_env() {
    command -v vsftpd >/dev/null || return 0
    [ "$(id -u)" = 0 ] || return 0
    zertifikate
    cat <<ENV
export KOLMA_TEST_FTPS_HOST=127.0.0.1
export KOLMA_TEST_FTPS_PORT=$PORT
export KOLMA_TEST_FTPS_USER=$BENUTZER
export KOLMA_TEST_FTPS_PASSWORD=$(secret)
export KOLMA_TEST_FTPS_ROOT=$DIR/root
export KOLMA_TEST_FTPS_CA=$DIR/ca.pem
export KOLMA_TEST_FTPS_FINGERPRINT=$(fingerabdruck)
ENV
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    env) print_env ;;
    status) running && echo "vsftpd: running" || echo "vsftpd: stopped" ;;
    *) echo "usage: $0 start|stop|env|status" >&2; exit 2 ;;
esac
