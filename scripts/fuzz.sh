#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a bounded time from its
# seed corpus fuzz/corpus/<target>. A crash, a sanitizer report, a broken
# property or a hang fails the run; the input that did it is kept in
# build/fuzz/run/artifacts, ready to be added to the seed corpus once mended.
#
#   scripts/fuzz.sh [SECONDS]    (per target; default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
dorvant_setup_fuzz

seconds=${1:-30}
cmake --preset fuzz
cmake --build --preset fuzz

# Absolute paths: the targets change their working directory, as the
# program does, before libFuzzer reads the corpus files.
run=$PWD/build/fuzz/run
rm -rf "$run"
mkdir -p "$run/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for seeds in "$PWD"/fuzz/corpus/*; do
    target=$(basename "$seeds")
    # New inputs go to a corpus of the run's own; the committed seeds are only read.
    mkdir -p "$run/corpus/$target"
    echo "=== $target, $seconds s"
    if build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$run/artifacts/$target-" "$run/corpus/$target" "$seeds" >"$run/$target.log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$run/$target.log" || tail -n 3 "$run/$target.log"
    else
        tail -n 60 "$run/$target.log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that failed: ${failed[*]} (inputs in $run/artifacts)" >&2
    exit 1
fi
echo "Every fuzz target ran $seconds s without a fault."
