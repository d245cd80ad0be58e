# shellcheck shell=bash
# Sourced by the Windows scripts that show windows under wine:
# richte_wine_ein <prefix>
#   sets up a private wine prefix (the first start of wine there) and puts
#   wine's own fonts (fonts-wine: Tahoma, the dialogs' "MS Shell Dlg") into its
#   Fonts folder: Debian's wine does not find them where the package lays
#   them, and without them the dialogs fall back to whatever font comes first.
# Expects WINE (the loader) to be set.
richte_wine_ein() {
  local prefix=$1
  mkdir -p "$prefix"
  WINEPREFIX=$prefix WINEDEBUG=-all "$WINE" cmd /c exit >/dev/null 2>&1 || true
  local schrift
  for schrift in /usr/share/wine/fonts/*.ttf; do
    [ -f "$schrift" ] || continue
    cp -u "$schrift" "$prefix/drive_c/windows/Fonts/"
  done
}
