#!/bin/sh
# The programs' launcher scripts: one runs its program under Wine (a bad
# command line gives the program's own status 2), and one whose loader is
# missing fails loudly instead of exiting 0. Then convert_bench itself: a
# Chinese path on its command line is opened, and a file that fails gives
# its code and a non-zero exit, and a workbook's floor is its sheet
# inflated. Files go to a folder of the build ($2).
launcher="$1"
work="$2/通讯录"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$launcher" >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "the launcher did not run the program (status $rc, want its usage status 2)"

err=$(WINELOADER=/nonexistent/wine64 "$launcher" 2>&1 >/dev/null)
rc=$?
[ "$rc" -ne 0 ] || fail "a missing loader gave status 0"
case "$err" in
  *"no Wine loader"*) ;;
  *) fail "a missing loader printed no reason: $err" ;;
esac
mkdir -p "$work" || fail "cannot make $work"
printf 'family,given,mobile\n张,三,13800138000\n' >"$work/联系人.csv"
rm -f "$work/联系人.vcf"
out=$("$launcher" csv2vcf "$work" "$work/联系人.csv" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "a Chinese path: status $rc: $out"
[ -s "$work/联系人.vcf" ] || fail "a Chinese path: no vCard written: $out"

out=$("$launcher" csv2vcf "$work" "$work/联系人.csv" "$work/没有.csv" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "a missing input: status $rc, want 1: $out"
case "$out" in
  *"code 6"*"没有.csv"*) ;;
  *) fail "a missing input: its code and path not printed: $out" ;;
esac
# A workbook's floor is its sheet and shared strings inflated by ISA-L on
# one thread, checked against the parts' sizes and CRC-32, with zlib's
# figure beside it.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nTEL:13800138000\r\nEND:VCARD\r\n' >"$work/名片.vcf"
rm -f "$work/名片.xlsx"
out=$("$launcher" vcf2xlsx "$work" "$work/名片.vcf" 2>&1)
[ -s "$work/名片.xlsx" ] || fail "no workbook written: $out"
out=$("$launcher" xlsx2vcf --floor "$work" "$work/名片.xlsx" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "a workbook's floor: status $rc: $out"
case "$out" in
  *"floor"*"ISA-L inflate of the sheet and shared strings"*"zlib"*"load ratio"*"ratio"*) ;;
  *) fail "a workbook's floor is not the sheet's inflate: $out" ;;
esac
echo "launcher and convert_bench: ok"
