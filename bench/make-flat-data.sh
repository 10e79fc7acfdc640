#!/bin/sh
# Makes the data of the one-large-directory benchmarks: DIR/flat holds
# COUNT files (100,000 by default) of 0-4 KiB and nothing else. Copying into
# one directory is where a per-file cost that grows with the directory shows.
#   make-flat-data.sh DIR [COUNT]
set -eu
dir=${1:?usage: make-flat-data.sh DIR [COUNT]}
count=${2:-100000}
mkdir -p "$dir"
rm -rf "$dir/flat"
mkdir "$dir/flat"
# Perl is part of every Debian system; one process writes them all.
perl -e '
    my ($dir, $n) = @ARGV;
    srand(20261224);
    for my $i (0 .. $n - 1) {
        my $name = sprintf("%s/file%06d.dat", $dir, $i);
        open(my $f, ">", $name) or die "$name: $!";
        print $f "x" x int(rand(4097));
        close($f) or die "$name: $!";
    }' "$dir/flat" "$count"
echo "$(ls -U "$dir/flat" | wc -l) files, $(du -sm "$dir/flat" | cut -f1) MB in $dir/flat"
