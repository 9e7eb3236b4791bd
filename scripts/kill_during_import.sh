#!/usr/bin/env bash
# On demand: kills Varnolt (kill -9) at random moments of a kovrelctl import, with the virtual
# keyboard at 4 ms per report each way, and restarts it. After each restart the keyboard must
# hold, byte for byte, either the configuration from before the import or the imported one,
# unless the import reported failure. Prints one line per run and a summary; exits 1 when an
# import that reported success was not what the keyboard held.
#
#   scripts/kill_during_import.sh [RUNS (20)] [BIN folder (build/bin)]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-20}"
bin="${2:-$root/build/bin}"
for program in Varnolt kovrelctl; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program; build first (scripts/build.sh)" >&2; exit 2; }
done

work="$(mktemp -d /tmp/kovrel-kill-XXXXXX)"
daemon=0
cleanup() {
  [ "$daemon" -gt 0 ] && kill_daemon
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/home/Documents/Tavik"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
export HOME="$work/home" VARNOLT_VIRTUAL=1 VARNOLT_STATE_FILE="$work/keyboard.kvkb"
ctl() { "$bin/kovrelctl" "$@"; }

# The daemon that answers, by its own word: a kovrelctl started before the kill was seen may
# have started one itself, and then ours left at once.
daemon_pid() { ctl virtual status 2>/dev/null | sed -n 's/^pid=//p'; }
start_daemon() {
  ("$bin/Varnolt" &)
  for _ in $(seq 100); do
    daemon="$(daemon_pid)"
    [ -n "$daemon" ] && return 0
    sleep 0.05
  done
  echo "Varnolt did not start" >&2
  exit 2
}
kill_daemon() {
  kill -9 "$daemon" 2>/dev/null
  while kill -0 "$daemon" 2>/dev/null; do sleep 0.01; done
  daemon=0
}
# The memories only: what a power cycle resets is left out.
dump() { ctl virtual dump --json | grep -v -e '"config_open"' -e '"boot_mode"' -e '"g_bank"'; }

start_daemon
# Two configurations that differ in every profile and in the macros.
ctl export "$work/one.kvl" >/dev/null
ctl macro add Killed "A down 40, A up 10, B down 40, B up 10" >/dev/null
for p in 1 2 3; do
  ctl set --profile "$p" "Caps Lock" disabled >/dev/null
  ctl set --profile "$p" F "macro:Killed" >/dev/null
done
ctl export "$work/two.kvl" >/dev/null
ctl import "$work/one.kvl" >/dev/null && ctl import "$work/two.kvl" >/dev/null || exit 2
dump >"$work/two.json"

lies=0 before=0 imported=0 failed_mixed=0
for run in $(seq "$runs"); do
  ctl virtual delay 0 >/dev/null
  ctl import "$work/one.kvl" >/dev/null || exit 2
  dump >"$work/before.json"
  ctl virtual delay 4000 >/dev/null
  ctl import "$work/two.kvl" >"$work/import.out" 2>&1 &
  importer=$!
  moment_ms=$((RANDOM % 450))
  sleep "$(printf '0.%03d' "$moment_ms")"
  kill_daemon
  wait "$importer"
  status=$?
  start_daemon
  dump >"$work/after.json"
  if cmp -s "$work/after.json" "$work/two.json"; then
    held="imported"; imported=$((imported + 1))
  elif cmp -s "$work/after.json" "$work/before.json"; then
    held="before"; before=$((before + 1))
  else
    held="mixed"
  fi
  verdict="ok"
  if [ "$status" -eq 0 ] && [ "$held" != "imported" ]; then
    verdict="LOST: the import reported success"; lies=$((lies + 1))
  elif [ "$held" = "mixed" ]; then
    failed_mixed=$((failed_mixed + 1))
  fi
  printf 'run %2d: kill at %3d ms, import exit %d, keyboard holds %-8s %s\n' \
    "$run" "$moment_ms" "$status" "$held" "$verdict"
done
echo "runs $runs: before $before, imported $imported, partly imported after a reported failure" \
  "$failed_mixed, successful imports not held $lies"
[ "$lies" -eq 0 ]
