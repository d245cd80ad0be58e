# shellcheck shell=bash
# Sourced by the Windows scripts that show windows under wine:
# richte_wine_ein <prefix>
#   sets up a private wine prefix (the first start of wine there) and puts
#   wine's own fonts (fonts-wine: Tahoma, the dialogs' "MS Shell Dlg") into its
#   Fonts folder: Debian's wine does not find them where the package lays
#   them, and without them the dialogs fall back to whatever font comes first.
#   A wine server that already runs for the prefix (started by programs without
#   this X display, the tests offscreen) is ended first: its processes would
#   draw nowhere, and a program with windows there spins without showing one.
# Expects WINE (the loader) and DISPLAY to be set.
richte_wine_ein() {
  local prefix=$1
  local server
  server=$(dirname "$WINE")/wineserver
  WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$server" -w 2>/dev/null || true
  mkdir -p "$prefix"
  WINEPREFIX=$prefix WINEDEBUG=-all "$WINE" cmd /c exit >/dev/null 2>&1 || true
  local schrift
  for schrift in /usr/share/wine/fonts/*.ttf; do
    [ -f "$schrift" ] || continue
    cp -u "$schrift" "$prefix/drive_c/windows/Fonts/"
  done
}
