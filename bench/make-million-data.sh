#!/bin/sh
# Makes the directory of the large-listing benchmark: COUNT entries (one
# million unless given) in one directory, a thousandth of them subdirectories
# and the rest files of 0 to 4 KiB (sparse, so the data takes no blocks) with
# mixed names: upper, lower and mixed case, short names and long ones, several
# extensions or none, a few with two dots. Dates spread over years in 50
# groups, so that few processes do the work.
#   make-million-data.sh DIR [COUNT]
set -eu
dir=${1:?usage: make-million-data.sh DIR [COUNT]}
count=${2:-1000000}
mkdir -p "$dir"
cd "$dir"
names=$(mktemp "${TMPDIR:-/tmp}/million-names.XXXXXX")
trap 'rm -f "$names" "$names".*' EXIT

# Every name carries its own number k, taken in steps of a prime that does
# not divide the count, so the names are unique without a check and the
# order on disk is not the order of the numbers. Shown as eight or nine
# digits, the names are as long as those of make-listing-data.sh: about
# half of them longer than 15 bytes.
awk -v n="$count" -v dirs="$((count / 1000))" 'BEGIN {
    split("report IMG_ Data readme Setup photo LOG notes x backup Makefile test_ zz", stem, " ")
    # The thirteenth extension is none.
    split(".txt .EXE .cmd .Bat .com .jpg .tar.gz .c .H .Doc .mp3 .longext", ext, " ")
    for (i = 0; i < n; i++) {
        k = (i * 7919) % n
        if (i < dirs)
            printf "D Dir%d\n", k
        else
            printf "F %s%d%s\n", stem[k % 13 + 1], 10000000 + 97 * k, ext[int(k / 13) % 13 + 1]
    }
}' > "$names"

grep '^D ' "$names" | cut -c3- | tr '\n' '\0' | xargs -0 -r mkdir -p
grep '^F ' "$names" | cut -c3- > "$names.files"
split -n l/50 -d -a 2 "$names.files" "$names.part."
g=0
for part in "$names".part.*; do
    tr '\n' '\0' < "$part" | xargs -0 -r truncate -s "$((g * 83 % 4097))"
    tr '\n' '\0' < "$part" | xargs -0 -r touch -d "2001-01-01 +$((g * 97)) days +$((g * 1237)) seconds"
    g=$((g + 1))
done
echo "$(ls -U | wc -l) entries in $dir"
