#!/usr/bin/env bash
# tools/setup.sh PROFILE...   makes sure the Debian packages of tools/packages.txt for the given
# profiles (see the list's head) are installed. As root it installs what is
# missing with apt-get; otherwise it stops with the one apt-get line that would.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${ZARN_PACKAGES:-$here/packages.txt}

wanted() {  # profiles... -> package names, one a line
  local want=" demo $* "
  while read -r profile package _; do
    case "$profile" in ''|'#'*) continue ;; esac
    [[ "$want" == *" $profile "* ]] && echo "$package"
  done <"$list"
}

installed() {  # package
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in $(wanted "$@"); do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
