#!/usr/bin/env bash
# Builds the Windows package on Linux: build-win32/lumaris-VERSION-setup.exe
# (the NSIS installer) and build-win32/lumaris-VERSION-windows.zip (the
# module and a short text), with Debian's mingw-w64 and nsis.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh windows
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc 2>/dev/null || echo 2)" --target windows-package
ls -1 build-win32/lumaris-*-setup.exe build-win32/lumaris-*-windows.zip
