#!/usr/bin/env bash
# Builds the .deb from an existing build folder (no new build) and checks it: lintian without
# errors, the desktop entries and AppStream metainfo valid, the file list as
# data/debian/install-layout.txt says, and the unpacked programs working from a scratch root:
# kovrelctl --version, Kovrel --version, Varnolt with the virtual keyboard and kovrelctl info,
# with nothing in the program folder written meanwhile.
#
#   scripts/package.sh [BUILD_FOLDER]      (default: build/, the Debug build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
fail() { echo "package.sh: $*" >&2; exit 1; }

work=$(mktemp -d)
daemon_pid=""
cleanup() {
    [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== Building the package from $build"
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/out/kovrel_*.deb)
echo "   $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"

echo "== lintian"
if ! report=$(lintian --fail-on error "$deb" 2>&1); then
    echo "$report" >&2
    fail "lintian found errors"
fi
grep -v "running with root privileges" <<< "$report" || true

echo "== Unpacking into a scratch root"
pkg="$work/root"
dpkg-deb -x "$deb" "$pkg"

echo "== File list against data/debian/install-layout.txt"
mapfile -t layout < <(grep -v '^\s*#' "$root/data/debian/install-layout.txt" | sed '/^\s*$/d')
status=0
while IFS= read -r file; do
    matched=0
    for entry in "${layout[@]}"; do
        # shellcheck disable=SC2053 # the entry is a pattern on purpose
        if [[ $file == $entry ]]; then matched=1; break; fi
    done
    [ "$matched" = 1 ] || { echo "   not in the layout: $file" >&2; status=1; }
done < <(cd "$pkg" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
for entry in "${layout[@]}"; do
    case $entry in *[*?]*) continue ;; esac
    [ -e "$pkg/$entry" ] || [ -L "$pkg/$entry" ] || { echo "   missing: $entry" >&2; status=1; }
done
[ "$status" = 0 ] || fail "the package's files differ from the layout"

echo "== Desktop entries and metainfo"
desktop-file-validate "$pkg"/usr/share/applications/*.desktop
desktop-file-validate "$pkg"/usr/share/kovrel/autostart/*.desktop
appstreamcli validate --no-net "$pkg"/usr/share/metainfo/*.metainfo.xml >/dev/null \
    || fail "appstreamcli does not accept the metainfo"

echo "== The unpacked programs"
stamp="$work/stamp"
touch "$stamp"
sleep 1
mkdir -p "$work/run" "$work/state" "$work/config" "$work/home"
chmod 700 "$work/run"
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
        XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" "$@"
}
run "$pkg/usr/bin/kovrelctl" --version
if [ -e "$pkg/usr/bin/kovrel" ]; then
    run "$pkg/usr/bin/kovrel" --version
fi
run VARNOLT_VIRTUAL=1 "$pkg/usr/lib/kovrel/Varnolt" &
daemon_pid=$!
for _ in $(seq 1 50); do
    [ -S "$work/run/varnolt.sock" ] && break
    sleep 0.1
done
run "$pkg/usr/bin/kovrelctl" info || fail "kovrelctl info failed against the unpacked Varnolt"
kill "$daemon_pid"
wait "$daemon_pid" 2>/dev/null || true
daemon_pid=""
written=$(find "$pkg/usr/lib/kovrel" -newer "$stamp" | head -n 5)
[ -z "$written" ] || fail "the program folder was written at run time: $written"

cp "$deb" "$build/"
echo "package.sh: $(basename "$deb") is good (copied to $build)"
