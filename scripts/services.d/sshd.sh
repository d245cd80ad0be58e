#!/usr/bin/env bash
# A private OpenSSH server for the SFTP and SSH tunnel tests, on 127.0.0.1:
#   port $KOLMA_SSH_PORT (default 2222), its own ed25519 host key made once per
#   state folder, password and public key login for the local user kolmassh<port>,
#   a client key (and a copy behind the passphrase "richtig"),
#   SFTP (internal-sftp, starting in the user's folder below the state folder)
#   and TCP forwarding (the database tunnel).
# Usage: scripts/services.d/sshd.sh start|stop|env|status (state below $KOLMA_SERVICES_DIR/sshd)
set -euo pipefail

STATE=${KOLMA_SERVICES_DIR:-/tmp/kolma-services}
DIR=$STATE/sshd
PORT=${KOLMA_SSH_PORT:-2222}
# One system user per port: parallel state folders (other ports) keep their own passwords.
# one local user per state folder: two folders never set each other's password
BENUTZER=kolmassh$(printf %s "$DIR" | md5sum | cut -c1-8)
SSHD=/usr/sbin/sshd

source "$(dirname "$0")/../dienste.sh"
geheimnis() { geheimnis_aus "$DIR/passwort.secret"; }  # the user's password, one per state folder

laeuft() {
    [ -f "$DIR/sshd.pid" ] && kill -0 "$(cat "$DIR/sshd.pid")" 2>/dev/null
}

fingerabdruck() {  # SHA256:... as ssh-keygen -lf prints it
    ssh-keygen -lf "$DIR/host_ed25519_key.pub" | awk '{print $2}'
}

schluessel() {  # host key, client keys and password: made once per state folder
    mkdir -p "$DIR/home"
    if [ ! -f "$DIR/host_ed25519_key" ]; then
        ssh-keygen -q -t ed25519 -N '' -C kolma-test-host -f "$DIR/host_ed25519_key"
    fi
    if [ ! -f "$DIR/client_key" ]; then
        ssh-keygen -q -t ed25519 -N '' -C kolma-test-client -f "$DIR/client_key"
    fi
    if [ ! -f "$DIR/client_key.geschuetzt" ]; then  # the same key behind the passphrase "richtig"
        cp "$DIR/client_key" "$DIR/client_key.geschuetzt"
        ssh-keygen -q -p -N richtig -f "$DIR/client_key.geschuetzt" >/dev/null
    fi
    geheimnis >/dev/null
}

starte() {
    if laeuft; then return; fi
    if [ ! -x "$SSHD" ]; then
        echo "sshd: $SSHD fehlt (Paket openssh-server)" >&2
        exit 1
    fi
    mkdir -p "$DIR/home"
    chmod 755 "$STATE" "$DIR"
    # privilege separation folder of sshd
    mkdir -p /run/sshd
    chmod 755 /run/sshd
    if ! getent passwd "$BENUTZER" >/dev/null; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$BENUTZER"
    fi
    echo "$BENUTZER:$(geheimnis)" | chpasswd
    chown "$BENUTZER": "$DIR/home"
    chmod 755 "$DIR/home"
    schluessel
    cp "$DIR/client_key.pub" "$DIR/authorized_keys"
    chmod 644 "$DIR/authorized_keys"
    cat > "$DIR/sshd_config" <<CNF
Port $PORT
ListenAddress 127.0.0.1
HostKey $DIR/host_ed25519_key
PidFile $DIR/sshd.pid
UsePAM no
PasswordAuthentication yes
PubkeyAuthentication yes
KbdInteractiveAuthentication no
PermitRootLogin no
AllowUsers $BENUTZER
AuthorizedKeysFile $DIR/authorized_keys
StrictModes no
AllowTcpForwarding yes
X11Forwarding no
PermitTTY no
MaxStartups 100:30:200
MaxSessions 50
LogLevel VERBOSE
Subsystem sftp internal-sftp -d $DIR/home
CNF
    "$SSHD" -t -f "$DIR/sshd_config"
    nohup "$SSHD" -D -f "$DIR/sshd_config" -E "$DIR/sshd.log" >"$DIR/sshd.out" 2>&1 &
    for _ in $(seq 1 100); do
        if laeuft && (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then return; fi
        sleep 0.1
    done
    echo "sshd: startet nicht; siehe $DIR/sshd.log" >&2
    tail -20 "$DIR/sshd.log" "$DIR/sshd.out" >&2 || true
    exit 1
}

stoppe() {
    if laeuft; then
        local pid
        pid=$(cat "$DIR/sshd.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$DIR/sshd.pid"
}

umgebung() {  # also before the first start: the test script reads it first
    schluessel
    cat <<ENV
export KOLMA_TEST_SSH_HOST=127.0.0.1
export KOLMA_TEST_SSH_PORT=$PORT
export KOLMA_TEST_SSH_USER=$BENUTZER
export KOLMA_TEST_SSH_PASSWORD=$(geheimnis)
export KOLMA_TEST_SSH_ROOT=$DIR/home
export KOLMA_TEST_SSH_KEY=$DIR/client_key
export KOLMA_TEST_SSH_KEY_PASSPHRASE=$DIR/client_key.geschuetzt
export KOLMA_TEST_SSH_FINGERPRINT=$(fingerabdruck)
export KOLMA_TEST_SSH_LOG=$DIR/sshd.log
ENV
}

case "${1:-}" in
    start) starte ;;
    stop) stoppe ;;
    env) umgebung ;;
    status) laeuft && echo "sshd: running" || echo "sshd: stopped" ;;
    *) echo "usage: $0 start|stop|env|status" >&2; exit 2 ;;
esac
