#!/usr/bin/env bash
# Runs Kovrel under a virtual X server on the virtual keyboard, opens the key and macro editor on
# the key F5, records a short macro on its macro page and saves a picture of the editor (default:
# docs/composite-editor.png). Everything the run writes goes to a temporary folder that is removed
# afterwards.
#
#   scripts/editor_screenshot.sh [BIN_FOLDER] [OUTPUT.png]
#
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
output=${2:-$root/docs/composite-editor.png}
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")

for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "editor_screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$bin/Kovrel" ] || { echo "editor_screenshot.sh: no Kovrel in $bin" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/state" "$work/config" "$work/home"
chmod 700 "$work/runtime"

cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
bin=$1 output=$2
"$bin/Kovrel" --start &
kovrel=$!
for _ in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/kovrel/Brennock.socket" ] && break
    sleep 0.1
done
sleep 2 # the keyboard's configuration and lighting are read at connection
"$bin/Kovrel" --command 32771
sleep 2
main=$(xdotool search --name "Gaming Keyboard Settings" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
mainx=$X mainy=$Y
# Places from the skins: KEY_03F (F5) in Main.ini, the editor's buttons in Composite.ini.
place() { sed -n "s/^$2=\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p" "$bin/Skins/$1"; }
click() { # INI KEY ORIGIN_X ORIGIN_Y
    read -r x y w h < <(place "$1" "$2")
    xdotool mousemove $(($3 + x + w / 2)) $(($4 + y + h / 2)) click 1
    sleep 0.4
}
click Main.ini KEY_03F "$mainx" "$mainy"
sleep 1
editor=$(xdotool search --name "Choose what this key does" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$editor")"
ex=$X ey=$Y
click Composite.ini CONTROL_MACRO "$ex" "$ey"
click Composite.ini FUNC_MACRO_ADD "$ex" "$ey"
click Composite.ini FUNC_MACRO_RECORD_DELAY "$ex" "$ey"
click Composite.ini FUNC_MACRO_RECORD "$ex" "$ey"
# Ctrl+C, a pause, Ctrl+V, by X key codes.
xdotool keydown 37 sleep 0.12 keydown 54 sleep 0.08 keyup 54 sleep 0.05 keyup 37 sleep 0.6
xdotool keydown 37 sleep 0.1 keydown 55 sleep 0.09 keyup 55 sleep 0.04 keyup 37 sleep 0.3
click Composite.ini FUNC_MACRO_RECORD "$ex" "$ey"
xdotool mousemove $((ex + 300)) $((ey + 20))
sleep 0.5
import -window "$editor" "$output"
status=$?
"$bin/Kovrel" --kill
wait "$kovrel"
daemon_pid=$(cat "$XDG_RUNTIME_DIR/varnolt.lock" 2>/dev/null || true)
[ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
exit $status
INNER
chmod +x "$work/inner.sh"

env XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
    HOME="$work/home" VARNOLT_VIRTUAL=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1600x900x24" "$work/inner.sh" "$bin" "$output"
echo "saved $output"
