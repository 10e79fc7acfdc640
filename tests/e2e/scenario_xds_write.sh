# Sourced by e2e.sh: a source that writes its item itself is dropped onto
# the file list, which lists C:. It is told the file:// URI of NEW.TXT in
# C: and writes it. The same name again is asked about first; a source that
# is busy twice is asked again after a second each time.
. "$(dirname "$0")/scenario_xds_common.sh"

result=$work/result.txt
xds_drag "$result" NEW.TXT S "written by the source"
xds_done "$result"
grep -qx "uri file://$root/NEW.TXT" "$result" || fail "the source was not told C:\\NEW.TXT: $(cat "$result")"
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
exit_by_menu
