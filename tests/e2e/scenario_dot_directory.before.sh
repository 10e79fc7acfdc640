# A project with its repository; the program is started on the repository
# itself, a hidden directory.
mkdir -p "$root/proj/.git/objects/ab" "$root/proj/.git/refs/heads" "$root/OUT"
echo "ref: refs/heads/main" > "$root/proj/.git/HEAD"
echo "[core]" > "$root/proj/.git/config"
echo "blob" > "$root/proj/.git/objects/ab/cdef"
echo "source" > "$root/proj/main.c"
dorvant_args=("$root/proj/.git")
