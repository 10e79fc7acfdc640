# Sourced by e2e.sh: sources that cannot write their item. One hands over
# the bytes instead (more than fit one property: they come in pieces), and
# the program writes them; one has nothing to hand over, which is reported
# once; one failed and told its user, which the program does not report
# again.
. "$(dirname "$0")/scenario_xds_common.sh"

result=$work/result.txt
head -c 300000 /dev/urandom > "$work/data.bin"
xds_drag "$result" DATA.BIN F+data "@$work/data.bin"
xds_done "$result"
grep -qx "answer F" "$result" || fail "the source did not answer F: $(cat "$result")"
grep -qx "data 300000" "$result" || fail "the data was not handed over: $(cat "$result")"
cmp -s "$work/data.bin" "$root/DATA.BIN" || fail "DATA.BIN is not the source's data"

xds_drag "$result" NODATA.TXT F
report_once "Can't Copy Dropped Files"
xds_done "$result"
[ ! -e "$root/NODATA.TXT" ] || fail "NODATA.TXT was made"

xds_drag "$result" ERROR.TXT E
xds_done "$result"
grep -qx "answer E" "$result" || fail "the source did not answer E: $(cat "$result")"
[ ! -e "$root/ERROR.TXT" ] || fail "ERROR.TXT was made"
# No box waits and no conversation is open: File/Exit ends the program.
exit_by_menu
