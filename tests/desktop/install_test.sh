#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what the desktop reads
# there, and starts the installed program the way its desktop entry says.
#
#   install_test.sh BUILDDIR E2E_SH OUTDIR
set -uo pipefail
build=$1
e2e=$2
outdir=$3

prefix=$(mktemp -d /tmp/dorvant-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; fail "cmake --install"; }
rm -f "$prefix.log"

entry=$prefix/share/applications/dorvant.desktop
page=$prefix/share/man/man1/dorvant.1
[ -x "$prefix/bin/dorvant" ] || fail "no bin/dorvant"
for f in "$entry" "$page" "$prefix/share/icons/hicolor/scalable/apps/dorvant.svg"; do
    [ -s "$f" ] || fail "no ${f#$prefix/}"
done

# The icon: each bitmap as big as its folder says, and the scalable one an SVG.
for size in 16 32 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/dorvant.png
    [ -s "$icon" ] || fail "no ${icon#$prefix/}"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] || fail "${icon#$prefix/} is $(identify "$icon")"
done
grep -q '<svg [^>]*viewBox=' "$prefix/share/icons/hicolor/scalable/apps/dorvant.svg" || fail "the scalable icon is no SVG"

# The desktop entry: valid, naming the installed icon and program.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Icon)" = dorvant ] || fail "Icon=$(key Icon)"
[ "$(key TryExec)" = dorvant ] || fail "TryExec=$(key TryExec)"

# The manual page renders without a warning.
rendered=$(man --warnings -l "$page" 2>"$prefix/man.err") || fail "man -l failed: $(cat "$prefix/man.err")"
[ ! -s "$prefix/man.err" ] || fail "man -l: $(cat "$prefix/man.err")"
for text in "dorvant - two-pane file manager" SYNOPSIS "dorvant [OPTION]... [DIRECTORY]" DORVANT_DRIVES "EXIT STATUS"; do
    grep -qF -- "$text" <<<"$rendered" || fail "the manual page lacks '$text'"
done

# Started as the desktop starts it: the Exec line with the installed bin
# first on PATH and no file given (%f drops out).
read -r -a exec_words <<<"$(key Exec)"
words=()
for w in "${exec_words[@]}"; do
    [ "$w" = %f ] || words+=("$w")
done
[ "${words[0]}" = dorvant ] || fail "Exec does not start dorvant: $(key Exec)"
version=$(PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen "${words[@]}" --version) || fail "the installed program did not run"
[ "$version" = "dorvant $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] || fail "--version said '$version'"

launcher=$prefix/launch-from-entry
{
    echo '#!/bin/sh'
    echo "PATH='$prefix/bin':\$PATH"
    echo 'export PATH'
    echo "[ \"\$(command -v dorvant)\" = '$prefix/bin/dorvant' ] || { echo 'not the installed dorvant' >&2; exit 1; }"
    printf 'exec'
    printf " '%s'" "${words[@]}"
    echo
} >"$launcher"
chmod +x "$launcher"
"$e2e" "$launcher" "$outdir" exit || fail "the program started from the desktop entry did not run and exit"
echo "PASS: install"
