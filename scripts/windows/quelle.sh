# Sourced by the Windows build scripts: fetches a Debian source package through
# a private apt configuration (a deb-src list of its own under the cache
# folder), so the system's sources stay untouched.
# hole_quelle <cache folder> <source package> <target folder>
hole_quelle() {
  local cache=$1 paket=$2 ziel=$3
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/archives/partial"
  : >"$apt/sources.list"
  # Debian 12's main archive first: its security archive's newest source may answer 404.
  echo "deb-src http://deb.debian.org/debian bookworm main" >>"$apt/sources.list"
  echo "deb-src http://deb.debian.org/debian bookworm-updates main" >>"$apt/sources.list"
  local aptopt=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Cache::archives=$apt/archives"
                -o "APT::Sandbox::User=root")
  apt-get "${aptopt[@]}" update -qq
  rm -rf "$ziel" && mkdir -p "$ziel"
  (cd "$ziel" && apt-get "${aptopt[@]}" source -qq "$paket" >/dev/null)
  rm -rf "$apt/archives"
}
