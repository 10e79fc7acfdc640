#!/bin/sh
# Makes the profile the profile benchmark reads: DIR/DORVANT.INI with COUNT
# associations (100,000 by default: some 3.4 MB, within the 4 MiB a profile
# may have) under keys Type1..TypeCOUNT, their extensions of one to six
# letters in mixed case and in no order, with a comment line every 1,000
# keys and another application after them.
#   make-profile-data.sh DIR [COUNT]
set -eu
dir=${1:?usage: make-profile-data.sh DIR [COUNT]}
count=${2:-100000}
mkdir -p "$dir"
chmod 755 "$dir"
awk -v n="$count" 'BEGIN {
    srand(2024)
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    print "; associations for the benchmark"
    print "[filetypes]"
    for (i = 1; i <= n; i++) {
        ext = ""
        len = int(rand() * 6) + 1
        for (j = 0; j < len; j++)
            ext = ext substr(letters, int(rand() * 52) + 1, 1)
        printf "Type%d=%s,Doc,C:\\T\\V%d.EXE,6\n", i, ext, i % 97
        if (i % 1000 == 0)
            printf "; %d so far\n", i
    }
    print ""
    print "[window]"
    print "x=10"
}' > "$dir/DORVANT.INI"
chmod 644 "$dir/DORVANT.INI"
