# Sourced by e2e.sh: sources that suggest names leading out of the listed
# directory (C:). The program passes none of them on, writes nothing, and
# reports each once. The absolute name points into the test's own folder,
# so that even a fault writes nothing outside it.
. "$(dirname "$0")/scenario_xds_common.sh"

result=$work/result.txt
listing() { (cd "$root" && find . | sort); }
before=$(listing)
for name in ../x "$work/abs-x" ALPHA/b 'ALPHA\b' ..; do
    xds_drag "$result" "$name" S "hostile"
    report_once "Can't Copy Dropped Files"
    xds_done "$result"
    grep -q '^uri ' "$result" && fail "the source was asked to write '$name': $(cat "$result")"
done
[ "$before" = "$(listing)" ] || fail "C: changed: $(diff <(echo "$before") <(listing))"
for outside in "$work/x" "$work/abs-x"; do
    [ ! -e "$outside" ] || fail "$outside was written"
done
exit_by_menu
