# A directory of two files for a rename by pattern; the program starts there.
mkdir -p "$root/R"
echo "text" > "$root/R/a.txt"
echo "notes" > "$root/R/b.txt"
dorvant_args=("$root/R")
