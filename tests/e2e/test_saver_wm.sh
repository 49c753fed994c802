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
sleep 1

SAVER_PID=""
# True when most of the area of the window titled $1 shows the light grey of a dialog rather
# than the dark scene or black.
shows_dialog() {
    local id X Y WIDTH HEIGHT light
    id=$(xdotool search --name "^$1\$" | head -1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$E2E_TMP/dialog.png"
    light=$(convert "$E2E_TMP/dialog.png" -colorspace gray -threshold 70% -format '%[fx:mean]' info:)
    awk -v f="$light" 'BEGIN { exit !(f > 0.5) }'
}

mkdir -p "$GLISK_PREFIX"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"ScreenSaveUsePassword"=dword:00000001\r\n' \
    >"$GLISK_PREFIX/user.reg"
write_ini "center= 1" "gliskes= 5" "Password=$(scramble Secret)"

QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
SAVER_PID=$!
E2E_PIDS+=("$SAVER_PID")
wait_for_window_titled "vistaro running" && sleep 0.5
xdotool mousemove 200 200 click 1
check "with a password a click opens the prompt" wait_for_window_titled "Windows Screen Saver"
sleep 0.5
check "the prompt shows over the run window" shows_dialog "Windows Screen Saver"
xdotool type --delay 20 "secret"
xdotool key Return
ended=1
for ((i = 0; i < 30; i++)); do
    kill -0 "$SAVER_PID" 2>/dev/null || { ended=0; break; }
    sleep 0.05
done
check "the right password ends the run" test "$ended" -eq 0

# The window manager's close: the process ends by itself, with status 0.
write_ini "center= 1"
QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
SAVER_PID=$!
E2E_PIDS+=("$SAVER_PID")
wait_for_window_titled "vistaro running" && sleep 0.5
wmctrl -c "vistaro running"
status=running
for ((i = 0; i < 40; i++)); do
    if ! kill -0 "$SAVER_PID" 2>/dev/null; then
        wait "$SAVER_PID"
        status=$?
        break
    fi
    sleep 0.05
done
check "a close from the window manager ends the run (status $status)" test "$status" = 0

[[ $E2E_FAILURES -eq 0 ]]
