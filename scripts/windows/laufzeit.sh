# Sourced by the Windows scripts: what a program with windows needs beside it
# at run time, from the cross-built Qt and the mingw-w64 compiler.
# lege_laufzeit_bei <Qt folder> <target folder> [test]
#   copies the Qt DLLs, the plugins (platforms, styles, image formats), the
#   compiler's runtime DLLs and a qt.conf into the target folder; with "test"
#   also Qt6Test.dll (the window tests).
lege_laufzeit_bei() {
  local qt=$1 ziel=$2 test=${3:-}
  local module=(Core Gui Widgets PrintSupport Network)
  [ "$test" = test ] && module+=(Test)
  mkdir -p "$ziel"
  local m
  for m in "${module[@]}"; do
    cp -u "$qt/bin/Qt6$m.dll" "$ziel/"
  done
  local plugin
  for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
                imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll; do
    mkdir -p "$ziel/$(dirname "$plugin")"
    cp -u "$qt/plugins/$plugin" "$ziel/$plugin"
  done
  local dll pfad
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    pfad=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$pfad" ] || { echo "laufzeit: $dll not found ($pfad)" >&2; return 1; }
    cp -u "$pfad" "$ziel/"
  done
  # Plugins beside the program, Qt's German texts in Uebersetzungen; the
  # build's own Qt folder is never looked for on the user's computer.
  printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = Uebersetzungen\r\n' >"$ziel/qt.conf"
}
