#!/usr/bin/env bash
# tools/setup.sh against stand-in dpkg-query, id and apt-get: what it installs as root, the line
# it prints otherwise, and that it does nothing when all is there.
set -euo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/packages.txt" <<'LIST'
# profile package
demo  have-a
demo  lack-b
test  lack-c
bench lack-d
LIST
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
pkg=$(eval echo \${$#})
case " $INSTALLED " in *" $pkg "*) echo "install ok installed" ;; *) exit 1 ;; esac
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo "$FAKE_UID"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$APT_LOG"
STUB
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" ZARN_PACKAGES="$work/packages.txt" APT_LOG="$work/apt.log"
fail() { echo "FAILED: $*" >&2; exit 1; }

# Not root: nothing is installed, the one line that would is printed, and it fails.
: >"$APT_LOG"
if INSTALLED="have-a" FAKE_UID=1000 "$setup" test 2>"$work/err"; then fail "non-root with missing packages succeeded"; fi
grep -qx "  sudo apt-get install -y lack-b lack-c" "$work/err" || fail "wrong install line: $(cat "$work/err")"
[ ! -s "$APT_LOG" ] || fail "apt-get ran without root"

# Root: the missing packages of the profiles asked for (and of demo), after an update.
: >"$APT_LOG"
INSTALLED="have-a" FAKE_UID=0 "$setup" bench 2>/dev/null || fail "root install failed"
printf 'apt-get update -qq\napt-get install -y -qq lack-b lack-d\n' | diff - "$APT_LOG" || fail "wrong apt-get calls"

# All there: nothing to do.
: >"$APT_LOG"
INSTALLED="have-a lack-b lack-c lack-d" FAKE_UID=0 "$setup" test bench || fail "complete set-up failed"
[ ! -s "$APT_LOG" ] || fail "apt-get ran with nothing missing"
echo "setup: all cases passed"
