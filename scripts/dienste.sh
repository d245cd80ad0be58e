# Shared by scripts/test.sh, scripts/screenshots.sh and the services scripts (sourced, not run):
#   geheimnis_aus <file>  prints the random password kept in <file>, making it
#   once (readable by its owner only).
#   dienste_laufen <services script> <service>...  succeeds when every named
#   service ("db", "ftp") reports "running".
# The status is read whole before it is looked at: `status | grep -q` ends the
# pipe at the first match, the writer dies of SIGPIPE and, under pipefail, the
# check fails although the services run.
dienste_laufen() {
    local skript=$1 stand dienst
    shift
    stand=$(bash "$skript" status) || return 1
    for dienst in "$@"; do
        [[ $'\n'$stand$'\n' == *$'\n'"$dienst: running"$'\n'* ]] || return 1
    done
}

geheimnis_aus() {
    if [ ! -s "$1" ]; then
        (umask 077; head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' > "$1")
    fi
    cat "$1"
}
