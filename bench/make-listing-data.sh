#!/bin/sh
# Makes the directory the listing benchmark reads: 100,000 files with mixed
# names (upper, lower and mixed case, several extensions or none, a few
# dotted and multi-dot names), sizes from 0 to a few GB (sparse) and dates
# spread over years, plus 100 subdirectories.
#   make-listing-data.sh DIR [COUNT]
set -eu
dir=${1:?usage: make-listing-data.sh DIR [COUNT]}
count=${2:-100000}
mkdir -p "$dir"
cd "$dir"

awk -v n="$count" 'BEGIN {
    srand(1987)
    split("report IMG_ Data readme Setup photo LOG notes x backup Makefile test_ zz", stem, " ")
    split(".txt .EXE .cmd .Bat .com .jpg .tar.gz  .c .H .Doc .mp3 .longext", ext, " ")
    ext[8] = ""
    for (i = 0; i < n; i++) {
        s = stem[int(rand() * 13) + 1]
        e = ext[int(rand() * 13) + 1]
        printf "%s%d%s\n", s, int(rand() * 100000000), (i % 10 == 3 ? "" : e) (i % 1000 == 7 ? ".old" : "")
    }
}' | awk '!seen[$0]++' > ../.listing-names.$$

# Sizes and dates in 50 groups so that few processes do the work.
split -n l/50 -d -a 2 ../.listing-names.$$ ../.listing-part.$$.
g=0
for part in ../.listing-part.$$.*; do
    tr '\n' '\0' < "$part" | xargs -0 truncate -s "$((g * g * 1000003))"
    tr '\n' '\0' < "$part" | xargs -0 touch -d "2001-01-01 +$((g * 97)) days +$((g * 1237)) seconds"
    g=$((g + 1))
    rm -f "$part"
done
rm -f ../.listing-names.$$

i=0
while [ "$i" -lt 100 ]; do
    mkdir -p "Dir$i"
    i=$((i + 1))
done
echo "$(ls -U | wc -l) entries in $dir"
