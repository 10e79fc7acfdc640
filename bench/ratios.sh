#!/bin/sh
# Prints the ratios the program's speed is read by, each pair of commands
# alternated (A B A B ...) on the benchmarks' data:
#   list 100,000 entries         against the listing floor on 8 threads
#   fill 1,000,000 entries       against that floor (time) and ls -l (memory)
#   leave the 1,000,000 rows     the time the pane takes to let them go
#   copy the 20,000-file tree    against the copy floor on 4 threads (time)
#                                and cp -a (CPU time)
#   delete a copy of that tree   against rm -rf
# The machine's load (uptime) is printed beside each figure: others may be
# building at the same time, and a busy machine widens the spread.
#   bench/ratios.sh [BUILD [DATA [RUNS]]]
# BUILD is a Release build tree (build/release), DATA the directory of the
# data (made there when missing, a few minutes and 1.5 GB), RUNS the runs
# of each command (5).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/release}" && pwd)
data=${2:-build/bench-data}
runs=${3:-5}
mkdir -p "$data"
data=$(cd "$data" && pwd)

bench=$build/bench/dorvant-bench
alternate=$build/bench/dorvant-alternate
limit_list=$build/bench/limit_list
limit_copy=$build/bench/limit_copy
for program in "$bench" "$alternate" "$limit_list" "$limit_copy"; do
    [ -x "$program" ] || { echo "ratios.sh: $program is not built (make bench)" >&2; exit 1; }
done

[ -d "$data/listing" ] || sh "$here/make-listing-data.sh" "$data/listing"
[ -d "$data/million" ] || sh "$here/make-million-data.sh" "$data/million"
[ -d "$data/tree" ] || sh "$here/make-tree-data.sh" "$data"
# The fills start the program in an empty directory of their own: its
# listing and its look for a profile there cost nothing.
mkdir -p "$data/empty"
work=$data/work
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
# The copies and deletes start with what the last run wrote on the disk
# (sync -f in each preparation): writing back another run's data would be
# timed with this one.

summary=
load() { uptime | sed 's/.*load average: *//'; }
# pair TITLE FIELD LABEL TARGET [ALTERNATE-OPTIONS] -- A... --vs B...:
# prints the pair's figures and keeps the median ratio of FIELD (wall, cpu
# or peak) for the summary.
pair() {
    title=$1 field=$2 label=$3 target=$4
    shift 4
    echo "== $title (load $(load))"
    out=$("$alternate" -n "$runs" "$@")
    echo "$out"
    ratio=$(echo "$out" | awk -v f="$field" '/^A\/B/ { for (i = 2; i < NF; ++i) if ($i == f) print $(i + 1) }')
    summary="$summary$(printf '%-34s %8s   %s' "$label" "${ratio}x" "$target")
"
}

pair "list 100,000 entries, against the floor" wall "list 100,000 / floor" "<= 1.30" \
    -- "$bench" list "$data/listing" name --vs "$limit_list" "$data/listing" 8
pair "fill 1,000,000 entries, against the floor" wall "fill 1,000,000 / floor" "<= 1.30" \
    --cd "$data/empty" -- "$bench" fill "$data/million" --vs "$limit_list" "$data/million" 8
pair "fill 1,000,000 entries, against ls -l" peak "fill 1,000,000 peak / ls -l" "<= 1.00" \
    --cd "$data/empty" -- "$bench" fill "$data/million" --vs ls -l "$data/million"

echo "== leave 1,000,000 rows (load $(load))"
times=
i=0
while [ "$i" -lt "$runs" ]; do
    line=$(cd "$data/empty" && "$bench" leave "$data/million" 2>&1 >/dev/null | grep '^leave:')
    echo "$line"
    times="$times $(echo "$line" | awk '{ print $2 * 1000 }')"
    i=$((i + 1))
done
leave=$(printf '%s\n' $times | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
summary="$summary$(printf '%-34s %8s   %s' "leave 1,000,000 rows" "${leave} ms" "< 50 ms")
"

pair "copy the tree, against the floor" wall "tree copy / floor" "<= 1.20" \
    --prepare "rm -rf '$work/out' && mkdir '$work/out' && sync -f '$work'" \
    -- "$bench" copy "$data/tree" "$work/out" --vs "$limit_copy" "$data/tree" "$work/out" 4
pair "copy the tree, against cp -a" cpu "tree copy CPU / cp -a" "<= 1.30" \
    --prepare "rm -rf '$work/out' && mkdir '$work/out' && sync -f '$work'" \
    -- "$bench" copy "$data/tree" "$work/out" --vs cp -a "$data/tree" "$work/out/"
pair "delete a copy of the tree, against rm -rf" wall "delete / rm -rf" "<= 1.00" \
    --prepare "rm -rf '$work/victim' && cp -a '$data/tree' '$work/victim' && sync -f '$work'" \
    -- "$bench" delete "$work/victim" --vs rm -rf "$work/victim"

echo
echo "== ratios (medians of $runs alternated runs; load now $(load))"
printf '%-34s %8s   %s\n' "work" "figure" "target"
printf '%s' "$summary"
