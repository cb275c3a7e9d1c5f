#!/usr/bin/env bash
# scripts/ensure-book: writes the demo book only where db/qlx_2000.db holds no book, and keeps
# whatever it replaces. Usage: ensure_book_test.sh ENSURE_BOOK DEMO_BOOK
set -uo pipefail
ensure="$1"
demo="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
paragraphs() { sqlite3 -readonly db/qlx_2000.db "SELECT COUNT(*) FROM QLX_VW_DADOS" 2>/dev/null; }

# No db/ at all: the book is written.
out="$("$ensure" "$demo")" || fail "missing: exit status $?"
[ "$(paragraphs)" -gt 2000 ] 2>/dev/null || fail "missing: no book written"
[[ "$out" == *"wrote the demo book"* ]] || fail "missing: said '$out'"

# A book is left alone, byte for byte.
sum="$(md5sum db/qlx_2000.db)"
out="$("$ensure" "$demo")" || fail "book: exit status $?"
[ "$sum" = "$(md5sum db/qlx_2000.db)" ] || fail "book: the file changed"
[ -z "$out" ] || fail "book: said '$out'"

# Empty, without the book's tables, damaged: replaced, and each replaced file kept.
: > db/qlx_2000.db
out="$("$ensure" "$demo")" || fail "empty: exit status $?"
[ "$(paragraphs)" -gt 2000 ] 2>/dev/null || fail "empty: no book written"
[ -f db/qlx_2000.db.bak ] && [ ! -s db/qlx_2000.db.bak ] || fail "empty: not kept as .bak"
[[ "$out" == *"is empty; kept it as db/qlx_2000.db.bak"* ]] || fail "empty: said '$out'"

rm -f db/qlx_2000.db && sqlite3 db/qlx_2000.db "CREATE TABLE QLX_TB_ASSUNTO (ASS_CODIGO INTEGER)"
sum="$(md5sum < db/qlx_2000.db)"
out="$("$ensure" "$demo")" || fail "no book: exit status $?"
[ "$(paragraphs)" -gt 2000 ] 2>/dev/null || fail "no book: no book written"
[ "$sum" = "$(md5sum < db/qlx_2000.db.bak.1)" ] || fail "no book: not kept as .bak.1"
[[ "$out" == *"holds no book; kept it as db/qlx_2000.db.bak.1"* ]] || fail "no book: said '$out'"

head -c 6000 /dev/urandom > db/qlx_2000.db
out="$("$ensure" "$demo")" || fail "damaged: exit status $?"
[ "$(paragraphs)" -gt 2000 ] 2>/dev/null || fail "damaged: no book written"
[ -f db/qlx_2000.db.bak.2 ] || fail "damaged: not kept as .bak.2"
ls db/.qlx_2000.db.new.* >/dev/null 2>&1 && fail "a temporary file was left behind"

# A book another program holds is still a book: left alone, not moved aside.
sum="$(md5sum < db/qlx_2000.db)"
coproc HOLDER { sqlite3 db/qlx_2000.db; }
holder_pid="$HOLDER_PID" # bash forgets it as soon as the co-process ends
echo "BEGIN EXCLUSIVE; SELECT COUNT(*) FROM QLX_TB_FAVORITOS;" >&"${HOLDER[1]}"
read -r -t 10 _ <&"${HOLDER[0]}" || fail "locked: the holder did not take its lock"
out="$("$ensure" "$demo")" || fail "locked: exit status $?"
[[ "$out" == *"in use by another program"* ]] || fail "locked: said '$out'"
[ -f db/qlx_2000.db.bak.3 ] && fail "locked: the book was moved aside"
echo "ROLLBACK;" >&"${HOLDER[1]}"
exec {HOLDER[1]}>&-
wait "$holder_pid" 2>/dev/null || true
[ "$sum" = "$(md5sum < db/qlx_2000.db)" ] || fail "locked: the book changed"

[ "$failures" -eq 0 ] && echo "ensure-book: all cases passed"
exit "$failures"
