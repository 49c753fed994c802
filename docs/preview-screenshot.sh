#!/usr/bin/env bash
# preview-screenshot.sh [output.png]: takes docs/preview.png, a preview of a release build in a
# 152x112 window of another client on a private virtual display, with a margin of the desktop
# around that window. The picture is taken once the glisk is wholly inside the window.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/preview.png}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLISK_TESTS=OFF >/dev/null
cmake --build build-bench --target glisk >/dev/null

work=$(mktemp -d)
cc -O2 -o "$work/host" tests/e2e/x11_preview_host.c -lX11
n=160
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${glisk:-}" "${host:-}" "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export GLISK_PREFIX="$work/prefix" DISPLAY=":$n" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$work/host" >"$work/host.out" 2>/dev/null &
host=$!
for _ in $(seq 50); do [ -s "$work/host.out" ] && break; sleep 0.1; done
# A desktop colour, set while the host is connected: the server resets it once the last
# client has gone.
xsetroot -solid '#3a6ea5'
id=$(head -1 "$work/host.out")
build-bench/glisk /p "$id" &
glisk=$!

# The host's place on the screen, and a frame of it with the whole glisk in sight: no picture
# pixel in the two outer columns on either side.
x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
margin=10
for _ in $(seq 200); do
    import -window "$id" "$work/host.png"
    left=$(convert "$work/host.png" -crop 2x112+0+0 +repage -format '%[fx:maxima]' info:)
    right=$(convert "$work/host.png" -crop 2x112+150+0 +repage -format '%[fx:maxima]' info:)
    ink=$(convert "$work/host.png" -format '%[fx:mean]' info:)
    if [ "$left" = 0 ] && [ "$right" = 0 ] && awk -v ink="$ink" 'BEGIN {exit !(ink > 0.02)}'; then
        import -window root -crop "$((152 + 2 * margin))x$((112 + 2 * margin))+$((x - margin))+$((y - margin))" \
            +repage "$out"
        echo "wrote $out"
        exit 0
    fi
    sleep 0.05
done
echo "preview-screenshot: the glisk was never wholly in sight" >&2
exit 1
