#!/usr/bin/env bash
# Prints what each command's Debian packages add to this system: how many
# packages apt would install, their download and the disk space they take.
# The packages are those scripts/deps.sh asks a user to install for the step
# (without recommends, as it installs them); nothing is installed for that.
# Meant for a fresh system, as root:
#   ../shared/tools/fresh-debian [--suite trixie] -- scripts/measure-packages.sh --deb
# --deb also installs what the Debian package's build needs, builds it, and
# prints what installing the .deb brings to the system as it was before,
# with its Recommends and without.
# Usage: scripts/measure-packages.sh [--deb] [STEP...]   (steps: build package test, by default)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=0
if [ "${1:-}" = --deb ]; then deb=1; shift; fi
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(build package test)
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root (apt's view of a whole system; nothing is installed but with --deb)" >&2; exit 2; }

export LANG=C LC_ALL=C DEBIAN_FRONTEND=noninteractive
release=$(. /etc/os-release && echo "$PRETTY_NAME")

# The line deps.sh prints for a user, as its parts: the packages, and 1 if
# it adds the i386 architecture first.
user_line() {
  local out
  out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups bash scripts/deps.sh "$1" 2>&1 || true)
  printf '%s\n' "$out" | sed -n "s/^  [a-z]* .*-c '\(.*\)'\$/\1/p"
}

# apt's verdict on installing "$@" without installing it: count, download, disk.
apt_figures() {
  local out
  out=$(apt-get install --print-uris -y "$@" 2>&1) || { printf '%s\n' "$out" >&2; return 1; }
  local n get disk
  n=$(printf '%s\n' "$out" | sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p')
  get=$(printf '%s\n' "$out" | sed -n 's/^Need to get \(.*\) of archives\./\1/p')
  get=${get:-0 B}
  disk=$(printf '%s\n' "$out" | sed -n 's/^After this operation, \(.*\) of additional disk space.*/\1/p')
  # "Need to get A/B": B is the whole download, A what is not at hand yet.
  echo "${n:-0} packages, download ${get##*/}, disk ${disk:-0 B}"
}

echo "measure-packages: $release, apt-get update ..." >&2
apt-get update -qq
declare -A lines
for step in "${steps[@]}"; do
  lines[$step]=$(user_line "$step")
done
if printf '%s\n' "${lines[@]}" | grep -q 'dpkg --add-architecture i386'; then
  dpkg --add-architecture i386
  apt-get update -qq
fi

echo "Packages a fresh $release lacks, per command (scripts/measure-packages.sh):"
for step in "${steps[@]}"; do
  line=${lines[$step]}
  if [ -z "$line" ]; then
    echo "  scripts/deps.sh $step: nothing missing"
    continue
  fi
  read -r -a pkgs <<<"${line##*--no-install-recommends }"
  echo "  scripts/deps.sh $step: ${#pkgs[@]} named; apt: $(apt_figures --no-install-recommends "${pkgs[@]}")"
done

[ "$deb" -eq 1 ] || exit 0
# The system as it is now, before the build's packages, to measure the .deb against.
state=$(mktemp -d)
cp /var/lib/dpkg/status "$state/status"
mkdir -p "$state/archives/partial"
echo "measure-packages: building the Debian package (log $state/build.log) ..." >&2
{
  bash scripts/deps.sh package
  cmake --preset package
  cmake --build --preset package -j "$(nproc)"
} >"$state/build.log" 2>&1 || { tail -n 30 "$state/build.log" >&2; exit 1; }
debfile=$(ls build-package/lumaris_*_amd64.deb)
before=(-o "Dir::State::status=$state/status" -o "Dir::Cache::archives=$state/archives/")
echo "Installing $(basename "$debfile") on that fresh $release:"
echo "  apt-get install ./$debfile: $(apt_figures "${before[@]}" "./$debfile")"
echo "  with --no-install-recommends: $(apt_figures "${before[@]}" --no-install-recommends "./$debfile")"
