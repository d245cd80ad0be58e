# Shared by scripts/test.sh (sourced, not run): what a test run left behind.
#   rueckstaende_liste <folder>   the names in the folder, sorted, one a line
#                                 (nothing when the folder does not exist)
#   rueckstaende_pruefe <folder> <names> <what>
#                                 names every entry of the folder that is not
#                                 among <names> (one a line) on standard error
#                                 and fails when there is one
rueckstaende_liste() {
    [ -d "$1" ] || return 0
    find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort
}

rueckstaende_pruefe() {
    local ordner=$1 erlaubt=$2 was=$3 name neu=0 jetzt
    jetzt=$(rueckstaende_liste "$ordner")
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        if ! grep -qxF -- "$name" <<<"$erlaubt"; then
            echo "test: left behind in the $was ($ordner): $name" >&2
            neu=1
        fi
    done <<<"$jetzt"
    return $neu
}
