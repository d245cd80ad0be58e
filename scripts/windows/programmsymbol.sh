#!/usr/bin/env bash
# Draws the programs' icon for Windows anew into app/Programmsymbol.ico: the
# autouploader's idle tray picture (autouploader/ui/TrayBilder.cpp) in 16 to
# 256 pixels. Run it after changing that picture and commit the file; the
# Windows build puts it into KOLMASHOP.exe and KOLMASHOPAU.exe.
# Environment: BUILD_DIR (the Linux build, default build).
set -euo pipefail
cd "$(dirname "$0")/../.."
export BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh --target kolma_programmsymbol
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/kolma_programmsymbol" app/Programmsymbol.ico
echo "programmsymbol: app/Programmsymbol.ico ($(stat -c %s app/Programmsymbol.ico) bytes)"
