#!/bin/sh
# Another user of the same computer tries to steer the operator's data folder:
# links to their own world-writable folder or database, a folder of theirs.
# Each attempt must be refused by name with nothing written there, and a data
# folder of the operator's own must end up 700 with the database 600.
# Usage: two_users.sh PROGRAM_FOLDER (run as root: it makes the two users).
set -u
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  echo "two_users.sh: needs root, useradd and runuser to act as two users"; exit 77
fi
program_source=$1
op=quorvelop; other=quorvelother
id -u "$op" >/dev/null 2>&1 || useradd -u 40001 -M -N -s /bin/sh "$op" || exit 1
id -u "$other" >/dev/null 2>&1 || useradd -u 40002 -M -N -s /bin/sh "$other" || exit 1

base=$(mktemp -d /tmp/quorvel-two-users.XXXXXX)
trap 'rm -rf "$base"' EXIT
chmod 755 "$base"
# The program folder is root's, so each user's data goes to their data folder.
mkdir "$base/program"
cp "$program_source/quorvel" "$base/program/" && cp "$program_source"/*.skn "$base/program/" 2>/dev/null
chmod -R a+rX,go-w "$base/program"
home="$base/home"; data="$home/share/Quorvel"; shared="$base/shared"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

fresh() {
  rm -rf "$home" "$shared"
  mkdir -p "$home/share" "$shared"
  chown -R "$op" "$home"; chmod 755 "$home" "$home/share"
  chown "$other" "$shared"; chmod 777 "$shared"
}
as_op() {
  runuser -u "$op" -- env HOME="$home" XDG_DATA_HOME="$home/share" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen "$@"
}
# The windows' start: a refusal shows a message box that waits, so it is stopped after a while.
start_windows() { as_op timeout 15 "$base/program/quorvel" 2>"$base/err"; }
verify() { as_op "$base/program/quorvel" --verify-audit >/dev/null 2>"$base/err"; }
said() { grep -q "$1" "$base/err" || fail "$2: not refused by name: $(cat "$base/err")"; }
untouched() { [ -z "$(ls -A "$shared" | grep -v '^planted.mdb$')" ] || fail "$1: written into the other user's folder: $(ls -A "$shared")"; }

echo "data folder as a link to another user's folder"
fresh; as_op ln -s "$shared" "$data"
verify && fail "link data folder: verify ran"; said "$data" "link data folder"; untouched "link data folder"
start_windows; said "$data" "link data folder (windows)"; untouched "link data folder (windows)"

echo "DBQORV as a link to another user's folder"
fresh; as_op mkdir -p "$data"; as_op ln -s "$shared" "$data/DBQORV"
start_windows; said "$data/DBQORV" "link DBQORV (windows)"; untouched "link DBQORV (windows)"
verify && fail "link DBQORV: verify ran"; untouched "link DBQORV"

echo "DBQORV.mdb as a link to another user's world-writable database"
fresh; cp "$program_source/DBQORV/DBQORV.mdb" "$shared/planted.mdb"; chown "$other" "$shared/planted.mdb"; chmod 666 "$shared/planted.mdb"
before=$(md5sum < "$shared/planted.mdb")
as_op mkdir -p "$data/DBQORV"; as_op ln -s "$shared/planted.mdb" "$data/DBQORV/DBQORV.mdb"
verify && fail "link database: verify ran"; said "DBQORV.mdb" "link database"
start_windows; said "DBQORV.mdb" "link database (windows)"
[ "$(md5sum < "$shared/planted.mdb")" = "$before" ] || fail "link database: the other user's database changed"
untouched "link database"

echo "data folder of another user's"
fresh; mkdir -p "$data"; chown "$other" "$data"; chmod 777 "$data"
verify && fail "foreign data folder: verify ran"; said "$data" "foreign data folder"
[ -z "$(ls -A "$data")" ] || fail "foreign data folder: written into: $(ls -A "$data")"

echo "the operator's own folder left open to others is made private"
fresh; as_op mkdir -p "$data/DBQORV"; cp "$program_source/DBQORV/DBQORV.mdb" "$data/DBQORV/"
chown -R "$op" "$data"; chmod 755 "$data" "$data/DBQORV"; chmod 644 "$data/DBQORV/DBQORV.mdb"
start_windows
modes="$(stat -c %a "$data") $(stat -c %a "$data/DBQORV") $(stat -c %a "$data/DBQORV/DBQORV.mdb")"
[ "$modes" = "700 700 600" ] || fail "own folder: modes are $modes, not 700 700 600"

[ "$failed" -eq 0 ] && echo "all refused, nothing written"
exit "$failed"
