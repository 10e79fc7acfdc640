# Sourced by e2e.sh: a source that writes its item itself is dropped onto
# the file list, which lists C:. It is told the file:// URI of NEW.TXT in a
# private place beside C:, writes it there, and the file moves into C:. The
# same name again is asked about first; a source that is busy twice is
# asked again after a second each time. No private place stays behind.
. "$(dirname "$0")/scenario_xds_common.sh"

result=$work/result.txt
xds_drag "$result" NEW.TXT S "written by the source"
xds_done "$result"
grep -qx "uri file://$root/\.dorvant-drop-[0-9a-f]*-[0-9]*-[0-9]*/[0-9a-f]\{16\}/NEW.TXT" "$result" \
    || fail "the source was not told a private place beside C: for NEW.TXT: $(cat "$result")"
grep -qx "answer S" "$result" || fail "the source did not write: $(cat "$result")"
grep -qx "finished 1" "$result" || fail "the drop was not accepted: $(cat "$result")"
[ "$(cat "$root/NEW.TXT")" = "written by the source" ] || fail "NEW.TXT holds '$(cat "$root/NEW.TXT")'"
shot written

xds_drag "$result" NEW.TXT S "written again"
answer_yes "Confirm Overwrite"
xds_done "$result"
[ "$(cat "$root/NEW.TXT")" = "written again" ] || fail "NEW.TXT holds '$(cat "$root/NEW.TXT")' after Yes"

xds_drag "$result" BUSY.TXT busy:2 "after two refusals"
xds_done "$result"
[ "$(grep -c '^uri ' "$result")" -eq 3 ] || fail "not asked three times: $(cat "$result")"
[ "$(cat "$root/BUSY.TXT")" = "after two refusals" ] || fail "BUSY.TXT holds '$(cat "$root/BUSY.TXT")'"
left=$(find "$root" -maxdepth 1 -name '.dorvant-drop-*')
[ -z "$left" ] || fail "a private place stayed behind: $left"
exit_by_menu
