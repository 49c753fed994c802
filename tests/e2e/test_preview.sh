#!/usr/bin/env bash
# The preview end to end: "/p <id>" puts its picture window into another program's 152x112
# window and slides the picture across it, clipped to it; the host destroying its window, or a
# close request to the picture's window, ends it with status 0 and no X error; a number that
# names no usable window ends it one tick after start, having mapped nothing.
# Usage: test_preview.sh <glisk> <x11_preview_host helper program>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1
HOST=$2

e2e_setup
start_xvfb || exit 1
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Time bound from a host's destruction or a close request to the end of the process. Two ticks
# of 66 ms and the work around them take well under 200 ms on an idle machine (the checks print
# what they measured); the bound leaves room for a machine busy with other work, so that only
# a preview that waits for something else fails it.
END_BOUND_MS=${E2E_END_BOUND_MS:-1500}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts a host window; sets HOST_PID and HOST_ID (decimal).
start_host() {
    local out="$E2E_TMP/host-${#E2E_PIDS[@]}.out" i
    "$HOST" >"$out" 2>&1 &
    HOST_PID=$!
    E2E_PIDS+=("$HOST_PID")
    HOST_ID=""
    for ((i = 0; i < 100; i++)); do
        HOST_ID=$(head -1 "$out" 2>/dev/null)
        [[ -n $HOST_ID ]] && return 0
        sleep 0.05
    done
    return 1
}

# Starts glisk in the background; sets PREVIEW_PID.
start_preview() {
    QT_QPA_PLATFORM=xcb "$GLISK" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    PREVIEW_PID=$!
}

# True once the process has ended (gone, or a zombie not yet collected).
ended() {
    [[ ! -e /proc/$1 ]] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null
}

# Waits (at most 10 s) for the preview to end; sets PREVIEW_STATUS and ENDED_MS, the time
# from $1 (now_ms) to the end.
wait_preview_end() {
    local since=$1 i
    for ((i = 0; i < 1000; i++)); do
        ended "$PREVIEW_PID" && break
        sleep 0.01
    done
    ENDED_MS=$(($(now_ms) - since))
    if ended "$PREVIEW_PID"; then
        wait "$PREVIEW_PID"
        PREVIEW_STATUS=$?
    else
        kill "$PREVIEW_PID" 2>/dev/null
        wait "$PREVIEW_PID" 2>/dev/null
        PREVIEW_STATUS=124
    fi
}

# The ids of a window's children, one a line.
children_of() { xwininfo -id "$1" -tree 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'; }

# Waits (at most 5 s) until the window has exactly the given number of children.
wait_children() {
    local i
    for ((i = 0; i < 100; i++)); do
        [[ $(children_of "$1" | wc -l) -eq $2 ]] && return 0
        sleep 0.05
    done
    return 1
}

shot() { import -window "$1" "$2" 2>/dev/null; }
differs() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) != 0 ]]; }
# The number of pixels of a colour (#rrggbb) in a picture.
count_colour() {
    convert "$1" -format '%c' histogram:info: 2>/dev/null |
        awk -v colour="$2" 'toupper($0) ~ toupper(colour) {n += $1} END {print n + 0}'
}

# Waits (at most 5 s) for the host's picture to differ from $1; leaves the new one in $2.
wait_moved() {
    local i
    for ((i = 0; i < 50; i++)); do
        shot "$HOST_ID" "$2"
        differs "$1" "$2" && return 0
        sleep 0.1
    done
    return 1
}

no_x_error() { ! grep -qiE 'xcb error|x error|badwindow|baddrawable' "$E2E_TMP/stderr"; }

# --- A preview in its host: placed, moving, clipped; other messages ignored; the close
#     request taken once, the picture removed at once, the process ended at the next tick.
start_host || { fail "the host window did not appear"; exit 1; }
host_x=$(xwininfo -id "$HOST_ID" | awk '/Absolute upper-left X/ {print $4}')
host_y=$(xwininfo -id "$HOST_ID" | awk '/Absolute upper-left Y/ {print $4}')
host_w=$(xwininfo -id "$HOST_ID" | awk '/Width:/ {print $2}')
host_h=$(xwininfo -id "$HOST_ID" | awk '/Height:/ {print $2}')
beside="120x${host_h}+$((host_x + host_w))+${host_y}"
import -window root -crop "$beside" +repage "$E2E_TMP/beside-before.png"

start_preview /p "$HOST_ID"
check "/p <id> puts one child window into the host" wait_children "$HOST_ID" 1
label=$(children_of "$HOST_ID" | head -1)
info=$(xwininfo -id "$label" 2>/dev/null)
check "the picture window covers the host's client area (${host_w}x${host_h} at 0,0)" \
    test "$(awk '/Width:/ {print $2}' <<<"$info")x$(awk '/Height:/ {print $2}' <<<"$info")" = \
    "${host_w}x${host_h}" -a "$(awk '/Relative upper-left X/ {print $4}' <<<"$info")" = 0 \
    -a "$(awk '/Relative upper-left Y/ {print $4}' <<<"$info")" = 0
check "the picture window is viewable" grep -q 'IsViewable' <<<"$info"

shot "$HOST_ID" "$E2E_TMP/one.png"
check "the picture moves between two screenshots of the host" \
    wait_moved "$E2E_TMP/one.png" "$E2E_TMP/two.png"
grey=$(count_colour "$E2E_TMP/two.png" '#808080')
ink=$((host_w * host_h - $(count_colour "$E2E_TMP/two.png" '#000000')))
check "no host ground shows through ($grey grey pixels)" test "$grey" -eq 0
check "the picture is drawn on black ($ink pixels not black)" test "$ink" -gt 200
import -window root -crop "$beside" +repage "$E2E_TMP/beside-after.png"
check "nothing is drawn beside the host (clipped to it)" \
    bash -c "! { compare -metric AE '$E2E_TMP/beside-before.png' '$E2E_TMP/beside-after.png' null: 2>&1 | grep -qv '^0\$'; }"

"$HOST" other "$label"
shot "$HOST_ID" "$E2E_TMP/three.png"
check "other client messages leave the preview running" \
    wait_moved "$E2E_TMP/three.png" "$E2E_TMP/four.png"
check "... and the picture window in the host" wait_children "$HOST_ID" 1

"$HOST" close "$label" 5
closed_at=$(now_ms)
check "the close request removes the picture window from the host" wait_children "$HOST_ID" 0
removed_ms=$(($(now_ms) - closed_at))
wait_preview_end "$closed_at"
check "the close request ends the process with status 0 (status $PREVIEW_STATUS)" \
    test "$PREVIEW_STATUS" -eq 0
check "... within ${END_BOUND_MS} ms (${ENDED_MS} ms; picture gone after ${removed_ms} ms)" \
    test "$ENDED_MS" -le "$END_BOUND_MS"
check "... with no X error" no_x_error
kill "$HOST_PID" 2>/dev/null

# --- The host destroys its window while the preview runs.
start_host || { fail "the host window did not appear"; exit 1; }
start_preview /P "$HOST_ID"
check "the preview runs in a second host" wait_children "$HOST_ID" 1
shot "$HOST_ID" "$E2E_TMP/five.png"
wait_moved "$E2E_TMP/five.png" "$E2E_TMP/six.png"
kill -USR1 "$HOST_PID"
destroyed_at=$(now_ms)
wait_preview_end "$destroyed_at"
check "the host's window destroyed: status 0 (status $PREVIEW_STATUS)" test "$PREVIEW_STATUS" -eq 0
check "... within ${END_BOUND_MS} ms (${ENDED_MS} ms)" test "$ENDED_MS" -le "$END_BOUND_MS"
check "... with no X error" no_x_error
kill "$HOST_PID" 2>/dev/null

# --- The host's window destroyed at moments around the picture window's move into it.
for delay in 0 0.05 0.1 0.15 0.2 0.3; do
    start_host || { fail "the host window did not appear"; exit 1; }
    start_preview /p "$HOST_ID"
    sleep "$delay"
    kill -USR1 "$HOST_PID"
    wait_preview_end "$(now_ms)"
    check "host destroyed ${delay} s after start: status 0 (status $PREVIEW_STATUS)" \
        test "$PREVIEW_STATUS" -eq 0
    check "... with no X error" no_x_error
    kill "$HOST_PID" 2>/dev/null
done

# --- Numbers that name no usable window: the process ends one tick after start and maps
#     nothing. The bound is against a start that ends right away ("/x").
start_host || { fail "the host window did not appear"; exit 1; }
closed_id=$HOST_ID
kill "$HOST_PID"
wait "$HOST_PID" 2>/dev/null
root_id=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))

# The quicker of two runs in BEST_MS; RUN_STATUS from the last.
best_run() {
    local i start took
    BEST_MS=999999
    for ((i = 0; i < 2; i++)); do
        start=$(now_ms)
        run_glisk "$@"
        took=$(($(now_ms) - start))
        ((took < BEST_MS)) && BEST_MS=$took
    done
}
GLISK_TIMEOUT=10
best_run /x
base_ms=$BEST_MS

maps_log="$E2E_TMP/maps.log"
"$HOST" maps >"$maps_log" 2>&1 &
E2E_PIDS+=($!)
for ((i = 0; i < 50; i++)); do
    grep -q ready "$maps_log" && break
    sleep 0.05
done
for args in "/p" "/P 0" "/p abc" "/p -7" "/p 99999999999" "/p $closed_id" "/p $root_id"; do
    best_run "$args"
    took=$BEST_MS
    check "\"$args\": status 0 (status $RUN_STATUS)" test "$RUN_STATUS" -eq 0
    check "\"$args\": ends one tick after start (${took} ms, a bare start ${base_ms} ms)" \
        test "$took" -le $((base_ms + END_BOUND_MS))
    check "\"$args\": no X error" no_x_error
done
check "none of them mapped a window ($(($(wc -l <"$maps_log") - 1)) mapped)" \
    test "$(grep -vc ready "$maps_log")" -eq 0

if ((E2E_FAILURES > 0)); then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
fi
exit 0
