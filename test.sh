#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  the same tests under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
dorvant_setup

preset=default
[ "${1:-}" = "--sanitize" ] && preset=sanitize

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
