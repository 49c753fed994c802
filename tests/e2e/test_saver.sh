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

window_covers_screen() {
    local X Y WIDTH HEIGHT
    window_geometry "vistaro running" && [[ ${WIDTH}x${HEIGHT} == "${SCREEN_W}x${SCREEN_H}" ]]
}
# The run window's _NET_WM_STATE holds every state named.
window_states() {
    local states state id
    id=$(window_titled "vistaro running") || return 1
    states=$(xprop -id "$id" _NET_WM_STATE)
    for state in "$@"; do [[ $states == *"$state"* ]] || return 1; done
}
# The centred 640x480 area differs from the background picture in more than 1000 pixels:
# glisk have appeared.
glisk_in_centred_scene() {
    local x=$(((SCREEN_W - 640) / 2)) y=$(((SCREEN_H - 480) / 2)) diff
    import -window root -crop "640x480+$x+$y" +repage "$E2E_TMP/area.png" 2>/dev/null || return 1
    diff=$(compare -metric AE "$E2E_TMP/area.png" "$BACKGROUND" null: 2>&1 | cut -d' ' -f1)
    [[ ${diff%.*} =~ ^[0-9]+$ && ${diff%.*} -gt 1000 ]]
}

# Centred mode (the default): black around the 640x480 scene.
write_ini "center= 1" "gliskes= 10"
check "the run's window appears titled \"vistaro running\" and takes the keyboard" start_saver
check "the window covers the screen" window_covers_screen
check "the window asks for full screen, above all, out of the taskbar" window_states \
    _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
check_soon "centred: the background inside the scene" not_black $((SCREEN_W / 2)) $((SCREEN_H / 2))
check "centred: black outside the scene" is_black 5 5
check_soon "centred: glisk appear" glisk_in_centred_scene

# A second start while the run lasts shows nothing and ends by itself.
run_glisk /S
check "a second /S ends by itself (status $RUN_STATUS, ${RUN_SECONDS}s)" ended_by_itself
check "one run window only" test "$(window_count_titled "vistaro running")" -eq 1

# Keys that produce no character do not end the run; a character key does.
xdotool key Left Right Up Down F1 shift ctrl alt
check "arrow, function and modifier keys do not end the run" still_running 1
xdotool key a
check "a character key ends the run" saver_ends

# 21 mouse moves leave the run going; the 22nd ends it.
start_saver
# The X server merges pointer motions that queue up unhandled, so the moves are spaced a
# little: 21 distinct events, all well within the one second that counts them.
moves=()
for ((i = 1; i <= 21; i++)); do moves+=(mousemove $((100 + i * 7)) $((100 + i * 5)) sleep 0.02); done
xdotool "${moves[@]}"
check "21 mouse moves do not end the run" still_running 1
xdotool mousemove 400 300
check "the 22nd move ends the run" saver_ends

# A click ends the run.
start_saver
xdotool mousemove 300 300 click 1
check "a click ends the run" saver_ends

# Stretched mode: the scene covers the screen.
write_ini "center= 0" "gliskes= 5"
start_saver
check_soon "stretched: the scene reaches the corners" not_black 2 2
check_soon "stretched: the scene reaches the far corner" not_black $((SCREEN_W - 3)) $((SCREEN_H - 3))
stop_saver

# With a password: input opens the prompt; a wrong password is refused, Cancel returns to
# the animation, the right one (in any letter case) ends the run.
write_password_switch_on
write_ini "center= 1" "gliskes= 5" "Password=$(scramble Secret)"
start_saver
xdotool mousemove 200 200 click 1
check "with a password a click opens the prompt" wait_for_focus "Windows Screen Saver"
check "the run goes on behind the prompt" still_running 0.3
xdotool type --delay 20 "wrong"
xdotool key Return
check "a wrong password shows the message" wait_for_focus "Passwords"
check_soon "the message shows over the run" shows_dialog "Passwords"
xdotool key Return
check "Return closes the message" wait_for_no_window_titled "Passwords"
check "the prompt has the keyboard again" wait_for_focus "Windows Screen Saver"
xdotool type --delay 20 "sECRET"
xdotool key Return
check "the right password in another letter case ends the run" saver_ends

start_saver
xdotool mousemove 200 200 click 1
if wait_for_focus "Windows Screen Saver"; then
    # Cancel: at (2790, 630) twips with a size of 915 x 330, on an inside of 3840 x 1125.
    click_at_fraction "Windows Screen Saver" $((2790 + 915 / 2)) $((630 + 330 / 2)) 3840 1125
    check "Cancel closes the prompt" wait_for_no_window_titled "Windows Screen Saver"
    check "after Cancel the animation goes on" still_running 1
else
    fail "the prompt did not open for Cancel"
fi
stop_saver

[[ $E2E_FAILURES -eq 0 ]]
