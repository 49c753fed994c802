#!/usr/bin/env bash
# The full-screen run end to end on a virtual display: the window and its title, what it
# shows in centred and stretched mode, what ends it and what does not, the single-instance
# refusal, and the unlock prompt when a password applies.
# Usage: test_saver.sh <glisk> <background.bmp>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1
BACKGROUND=$2

e2e_setup
start_xvfb || exit 1
read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')

SAVER_PID=""
# Starts "glisk /S" in the background and waits for its window.
start_saver() {
    QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    SAVER_PID=$!
    E2E_PIDS+=("$SAVER_PID")
    wait_for_window_titled "vistaro running" && sleep 0.5
}
# True when the run's process has ended within the given seconds.
ended_within() {
    local i steps
    steps=$(awk -v s="$1" 'BEGIN { print int(s * 20) }')
    for ((i = 0; i <= steps; i++)); do
        kill -0 "$SAVER_PID" 2>/dev/null || { wait "$SAVER_PID"; return $?; }
        sleep 0.05
    done
    return 1
}
still_running() { sleep "${1:-1}"; kill -0 "$SAVER_PID" 2>/dev/null; }
stop_saver() {
    kill "$SAVER_PID" 2>/dev/null
    wait "$SAVER_PID" 2>/dev/null
}
# The colour of one pixel of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
not_black() { [[ $(pixel "$1" "$2") != "0,0,0" ]]; }
is_black() { [[ $(pixel "$1" "$2") == "0,0,0" ]]; }
window_covers_screen() {
    local geometry
    geometry=$(xwininfo -name "vistaro running" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [[ $geometry == "${SCREEN_W}x${SCREEN_H}" ]]
}
# The run window's _NET_WM_STATE holds every state named.
window_states() {
    local states state
    states=$(xprop -id "$(xdotool search --name '^vistaro running$' | head -1)" _NET_WM_STATE)
    for state in "$@"; do [[ $states == *"$state"* ]] || return 1; done
}
# Pixels of the centred 640x480 area that differ from the background picture, after a few
# seconds: glisk have appeared.
glisk_appear_centred() {
    local x=$(((SCREEN_W - 640) / 2)) y=$(((SCREEN_H - 480) / 2)) i diff
    for ((i = 0; i < 20; i++)); do
        import -window root -crop "640x480+$x+$y" +repage "$E2E_TMP/area.png"
        diff=$(compare -metric AE "$E2E_TMP/area.png" "$BACKGROUND" null: 2>&1 | cut -d' ' -f1)
        [[ ${diff%.*} -gt 1000 ]] && return 0
        sleep 0.5
    done
    return 1
}

# Centred mode (the default): black around the 640x480 scene.
write_ini "center= 1" "gliskes= 10"
start_saver
check "the run's window appears titled \"vistaro running\"" kill -0 "$SAVER_PID"
check "the window covers the screen" window_covers_screen
check "the window asks for full screen, above all, out of the taskbar" window_states \
    _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
check "centred: black outside the scene" is_black 5 5
check "centred: the background inside the scene" not_black $((SCREEN_W / 2)) $((SCREEN_H / 2))
check "centred: glisk appear within some seconds" glisk_appear_centred
import -window root "$E2E_TMP/centred.png"

# A second start while the run lasts shows nothing and ends.
run_glisk /S
check "a second /S ends at once (status $RUN_STATUS)" test "$RUN_STATUS" -eq 0 -a "$RUN_SECONDS" -lt 10
check "one run window only" test "$(xdotool search --name '^vistaro running$' | wc -l)" -eq 1

# Keys that produce no character do not end the run; a character key does.
xdotool key Left Right Up Down F1 shift ctrl alt
check "arrow, function and modifier keys do not end the run" still_running 1
xdotool key a
check "a character key ends the run within half a second" ended_within 0.5

# 21 mouse moves leave the run going; the 22nd ends it.
start_saver
# The X server merges motion events that queue up unprocessed, so the moves are spaced a
# little: 21 distinct events, all well within one second.
moves=()
for ((i = 1; i <= 21; i++)); do moves+=(mousemove $((100 + i * 7)) $((100 + i * 5)) sleep 0.02); done
xdotool "${moves[@]}"
check "21 mouse moves do not end the run" still_running 1
xdotool mousemove 400 300
check "the 22nd move ends the run within half a second" ended_within 0.5

# A click ends the run.
start_saver
xdotool mousemove 300 300 click 1
check "a click ends the run within half a second" ended_within 0.5

# Stretched mode: the scene covers the screen.
write_ini "center= 0" "gliskes= 5"
start_saver
check "stretched: the scene reaches the corners" not_black 2 2
check "stretched: the scene reaches the far corner" not_black $((SCREEN_W - 3)) $((SCREEN_H - 3))
stop_saver

# With a password: input opens the prompt; a wrong password is refused, Cancel returns to
# the animation, the right one (in any letter case) ends the run.
mkdir -p "$GLISK_PREFIX"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"ScreenSaveUsePassword"=dword:00000001\r\n' \
    >"$GLISK_PREFIX/user.reg"
write_ini "center= 1" "gliskes= 5" "Password=$(scramble Secret)"
start_saver
xdotool mousemove 200 200 click 1
check "with a password a click opens the prompt" wait_for_window_titled "Windows Screen Saver"
check "the run goes on behind the prompt" still_running 0.3
xdotool type --delay 20 "wrong"
xdotool key Return
check "a wrong password shows the message" wait_for_window_titled "Passwords"
import -window root "$E2E_TMP/message.png"
xdotool key Return
sleep 0.5
xdotool type --delay 20 "sECRET"
xdotool key Return
check "the right password in another letter case ends the run" ended_within 1.5

start_saver
xdotool mousemove 200 200 click 1
if wait_for_window_titled "Windows Screen Saver"; then
    prompt=$(xdotool search --name '^Windows Screen Saver$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$prompt")"
    # Cancel sits at 2790, 630 twips and measures 915 x 330 (15 twips a pixel).
    xdotool mousemove $((X + 186 + 30)) $((Y + 42 + 11)) click 1
    sleep 0.5
    check "Cancel closes the prompt" \
        test "$(xdotool search --name '^Windows Screen Saver$' 2>/dev/null | wc -l)" -eq 0
    check "after Cancel the animation goes on" still_running 1
else
    fail "the prompt did not open for Cancel"
fi
stop_saver

[[ $E2E_FAILURES -eq 0 ]]
