#!/usr/bin/env bash
# The full-screen run under a window manager, where stacking is the manager's: the unlock
# prompt shows over the always-on-top run window and the run ends with the right password;
# a close request from the manager ends the run cleanly.
# Usage: test_saver_wm.sh <glisk>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1

e2e_setup
start_xvfb || exit 1
start_background openbox
if ! wait_for_wm; then
    fail "the window manager did not start"
    exit 1
fi

write_password_switch_on
write_ini "center= 1" "gliskes= 5" "Password=$(scramble Secret)"
check "the run's window appears and takes the keyboard" start_saver
xdotool mousemove 200 200 click 1
check "with a password a click opens the prompt" wait_for_focus "Windows Screen Saver"
check_soon "the prompt shows over the run window" shows_dialog "Windows Screen Saver"
xdotool type --delay 20 "secret"
xdotool key Return
check "the right password ends the run" saver_ends

# The window manager's close: the process ends by itself, with status 0.
write_ini "center= 1"
start_saver
if wait_until "$E2E_WAIT" wm_manages "vistaro running"; then
    wmctrl -c "vistaro running"
    check "a close from the window manager ends the run" saver_ends
    [[ $SAVER_STATUS == 0 ]] || echo "       | status $SAVER_STATUS" >&2
else
    fail "the window manager did not take the run window"
fi

[[ $E2E_FAILURES -eq 0 ]]
