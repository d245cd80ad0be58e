# Shared by scripts/test.sh and scripts/screenshots.sh (sourced, not run):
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
