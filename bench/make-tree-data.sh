#!/bin/sh
# Makes the data of the file operation benchmarks under DIR:
#   DIR/tree     20,000 files of 0-64 KiB (about 330 MB) in 1,000 directories
#                (10 top-level directories of 99 subdirectories each, 20 files
#                in every one of them)
#   DIR/big.bin  one file of 1 GiB
# The sizes come from a fixed seed, so every run makes the same tree.
set -eu
dir=${1:?usage: make-tree-data.sh DIR}
mkdir -p "$dir"
rm -rf "$dir/tree"
mkdir "$dir/tree"

# Lines "path size": the size is 64 KiB times the product of two uniform
# numbers, a mean of 16 KiB with many small files and a few large ones.
awk -v root="$dir/tree" 'BEGIN {
    srand(20261222)
    for (t = 0; t < 10; t++) {
        for (s = 0; s < 100; s++) {
            d = (s == 0) ? sprintf("%s/top%02d", root, t) : sprintf("%s/top%02d/sub%02d", root, t, s)
            print "D " d
            for (f = 0; f < 20; f++)
                printf "F %s/file%02d.dat %d\n", d, f, int(rand() * rand() * 65536)
        }
    }
}' | while read -r kind path size; do
    if [ "$kind" = D ]; then
        mkdir "$path"
    else
        head -c "$size" /dev/urandom > "$path"
    fi
done

if [ ! -f "$dir/big.bin" ] || [ "$(stat -c %s "$dir/big.bin")" -ne 1073741824 ]; then
    head -c 1073741824 /dev/urandom > "$dir/big.bin"
fi
echo "$(find "$dir/tree" -type f | wc -l) files, $(find "$dir/tree" -type d | wc -l) directories, $(du -sm "$dir/tree" | cut -f1) MB in $dir/tree"
