#!/usr/bin/env bash
# Installs what is missing, builds, and starts Dorvant on the user's display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
dorvant_setup

cmake --preset default
cmake --build --preset default --target dorvant
exec ./build/default/ui/dorvant "$@"
