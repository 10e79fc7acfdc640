#!/usr/bin/env bash
# Builds the ThreadSanitizer preset and runs the suites whose code has
# threads of its own: the copy workers and the listing threads (file
# services, file operations), the operations' worker threads and their
# questions to the window thread (file operation dialogs, drops), posted
# messages from other threads (window services) and the session reaper
# (launcher).
# A race report fails the run.
#
#   scripts/test-threads.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dorvant_setup

cmake --preset tsan
cmake --build --preset tsan

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
set +e
failed=()
for suite in filesys/filesys_tests fileops/fileops_core_tests fileopsdlg/fileopsdlg_tests \
             dialogs/dialogs_tests dnd/dorvant_dnd_tests pm/pm_tests assoc/dorvant_assoc_tests; do
    echo "=== $suite"
    build/tsan/tests/$suite --gtest_brief=1 2>&1 | grep -v '^This plugin does not support '
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$suite")
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed under ThreadSanitizer: ${failed[*]}" >&2
    exit 1
fi
echo "Every threaded suite passed under ThreadSanitizer."
