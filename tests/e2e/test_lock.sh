#!/usr/bin/env bash
# The full-screen run as a lock, end to end on a virtual display, tried the way another client
# on the display could: close requests (from any client, and from a window manager), a
# keyboard another client holds when the run starts, input other clients send, starts made at
# the same moment, a display that does not open; and the keys and buttons a user may try.
# Usage: test_lock.sh <glisk> <x11_lock_probe> <x11_titled_window>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1
PROBE=$2
TITLED_WINDOW=$3
PAIRS=${GLISK_LOCK_PAIRS:-50}

e2e_setup
start_xvfb || exit 1

# wait_until <seconds> <command...>: polls the command until it holds or the time is up.
wait_until() {
    local limit=$1 i steps
    shift
    steps=$(awk -v s="$limit" 'BEGIN { print int(s * 20) }')
    for ((i = 0; i <= steps; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

SAVER_PID=""
SAVER_STATUS=""
# start_saver [VAR=value...]: "glisk /S" in the background; waits for its window.
start_saver() {
    env QT_QPA_PLATFORM=xcb "$@" "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    SAVER_PID=$!
    E2E_PIDS+=("$SAVER_PID")
    SAVER_STATUS=""
    wait_for_window_titled "vistaro running" && handled_so_far "$(window_of "vistaro running")"
}
alive() { kill -0 "$SAVER_PID" 2>/dev/null; }
gone() { ! alive; }
# True when the run's process has ended with status 0 within the seconds given.
ended_within() {
    wait_until "$1" gone || return 1
    wait "$SAVER_PID"
    SAVER_STATUS=$?
    [[ $SAVER_STATUS -eq 0 ]]
}
# A negative needs a window of observation: the process is still there all through it.
stays_running() {
    ! wait_until "${1:-1}" gone
}
stop_saver() {
    kill "$SAVER_PID" 2>/dev/null
    wait "$SAVER_PID" 2>/dev/null
}
# Mapped windows only: the toolkit makes a window anew when it first shows it, and the one
# made before stays unmapped until it goes.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
windows_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
shown() { [[ $(windows_titled "$1") -gt 0 ]]; }
wait_for_window_titled() { wait_until 10 shown "$1"; }
no_window_titled() { [[ $(windows_titled "$1") -eq 0 ]]; }
# The run's client has handled every event that reached the window before this.
handled_so_far() { "$PROBE" ping "$1" >/dev/null; }
in_log() { grep -q "$2" "$1" 2>/dev/null; }

with_password() {
    mkdir -p "$GLISK_PREFIX"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"ScreenSaveUsePassword"=dword:00000001\r\n' \
        >"$GLISK_PREFIX/user.reg"
    write_ini "center= 1" "gliskes= 5" "Password=$(scramble Secret)"
}
without_password() {
    rm -f "$GLISK_PREFIX/user.reg"
    write_ini "center= 1" "gliskes= 5"
}
# Opens the prompt with a click and types the password into it.
unlock() {
    if no_window_titled "Windows Screen Saver"; then
        xdotool mousemove 200 200 click 1
        wait_for_window_titled "Windows Screen Saver" || return 1
    fi
    xdotool type --delay 20 "secret"
    xdotool key Return
}

# --- A close request from any client -------------------------------------------------------
without_password
start_saver
"$PROBE" close "$(window_of "vistaro running")"
check "no password: a close request ends the run through the tick" \
    ended_within 15

with_password
start_saver
run=$(window_of "vistaro running")
"$PROBE" close "$run"
check "password: a close request opens the prompt" wait_for_window_titled "Windows Screen Saver"
"$PROBE" close "$(window_of "Windows Screen Saver")"
check "password: a close request to the prompt closes it" \
    wait_until 10 no_window_titled "Windows Screen Saver"
handled_so_far "$run"
check "password: the run goes on once the prompt has closed" stays_running 1
check "password: no prompt comes back by itself" no_window_titled "Windows Screen Saver"
# Close requests while the prompt is open are input the tick leaves alone meanwhile.
for ((i = 0; i < 4; i++)); do "$PROBE" close "$run"; done
wait_for_window_titled "Windows Screen Saver"
handled_so_far "$run"
check "password: more close requests leave the run and one prompt" \
    test "$(windows_titled "Windows Screen Saver")" -eq 1 -a "$(windows_titled "vistaro running")" -eq 1
check "password: the run goes on after the close requests" alive
unlock
check "password: the right password still ends the run" ended_within 15
stop_saver

# --- Input that other clients send ---------------------------------------------------------
# The probe sends with XSendEvent. (xdotool's "key --window" falls back to XTEST, that is to
# typing on the keyboard, when the window it is given has the focus, as the run's has.)
without_password
start_saver
run=$(window_of "vistaro running")
"$PROBE" send-keys "$run" a Return space
"$PROBE" send-click "$run" 1
"$PROBE" send-click "$run" 3
xdotool click --window "$run" 1
handled_so_far "$run"
check "sent keys and clicks to the run's window do not end it" stays_running 1
xdotool key a
check "a key from the keyboard (XTEST) still ends the run" ended_within 15

with_password
start_saver
run=$(window_of "vistaro running")
"$PROBE" send-keys "$run" a
"$PROBE" send-click "$run" 1
handled_so_far "$run"
check "sent input to the run's window does not open the prompt" stays_running 1
check "no prompt opened" no_window_titled "Windows Screen Saver"
xdotool mousemove 200 200 click 1
if wait_for_window_titled "Windows Screen Saver"; then
    prompt=$(window_of "Windows Screen Saver")
    # Sent: the whole password with Return, which would unlock; then all of it but its last
    # letter, which the letter typed for real would complete.
    "$PROBE" send-keys "$prompt" s e c r e t Return
    handled_so_far "$prompt"
    check "sent keys to the prompt do not unlock" stays_running 1
    "$PROBE" send-keys "$prompt" s e c r e
    handled_so_far "$prompt"
    xdotool type --delay 20 "t"
    xdotool key Return
    check "sent keys never reached the prompt's box (the real t alone is wrong)" \
        wait_for_window_titled "Passwords"
    check "the run goes on" alive
    xdotool key Return
    wait_until 10 no_window_titled "Passwords"
    unlock
    check "the password typed for real ends the run" ended_within 15
else
    fail "the prompt did not open on a click"
fi
stop_saver

# --- A keyboard another client holds at the start ------------------------------------------
without_password
"$PROBE" hold-keyboard 2 >"$E2E_TMP/probe.log" 2>&1 &
probe_pid=$!
E2E_PIDS+=("$probe_pid")
if wait_until 10 in_log "$E2E_TMP/probe.log" "^grabbed"; then
    start_saver QT_LOGGING_RULES="glisk.win32=true"
    check "the run starts while another client holds the keyboard" alive
    wait_until 15 in_log "$E2E_TMP/probe.log" "^held\|^never"
    held_ms=$(sed -n 's/^held \([0-9]*\)$/\1/p' "$E2E_TMP/probe.log")
    echo "     keyboard and pointer held ${held_ms:-never} ms after the other client let go"
    # Two ticks of 67 ms, and room for a busy machine.
    check "both grabs are held within two ticks of the release (${held_ms:-never} ms)" \
        test -n "$held_ms" -a "${held_ms:-99999}" -le $((2 * 67 + 200))
    refusals=$(grep -c "keyboard grab refused" "$E2E_TMP/stderr")
    check "the refusal is logged once ($refusals)" test "$refusals" -eq 1
    wait_until 10 in_log "$E2E_TMP/probe.log" "^focused"
    xdotool key a b c Return space
    handled_so_far "$(window_of "vistaro running")"
    xdotool mousemove 600 500 click 1
    check "a click ends the run" ended_within 15
    # Keys after the run reach the other client's window (under the pointer, as the focus
    # went back to the root with the run's window): the first one it sees is this one.
    xdotool mousemove 50 50 key z
    check "the other client's window gets keys once the run is over" \
        wait_until 10 in_log "$E2E_TMP/probe.log" "^key"
    check "no key typed during the run reached the other client's window" \
        test "$(grep -c '^key' "$E2E_TMP/probe.log")" -eq 1
else
    fail "the probe could not grab the keyboard"
fi
kill "$probe_pid" 2>/dev/null
wait "$probe_pid" 2>/dev/null

# --- Keys and buttons a user tries ---------------------------------------------------------
# Clicks on the scene in the middle of the screen (the picture box), and on the black border
# around it (the form itself).
without_password
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
for input in "$((screen_w / 2)) $((screen_h / 2)) click 3" "$((screen_w / 2)) $((screen_h / 2)) click 2" \
    "5 5 click 3" "5 5 click 2" "5 5 key ctrl+bracketleft" "5 5 key ctrl+backslash" \
    "5 5 key ctrl+bracketright"; do
    start_saver
    # shellcheck disable=SC2086
    xdotool mousemove $input
    check "at $input: ends the run" ended_within 15
    stop_saver
done
start_saver
xdotool key ctrl+1 ctrl+F1
xdotool click 4 click 5
handled_so_far "$(window_of "vistaro running")"
check "Ctrl+1, Ctrl+F1 and the wheel do not end the run" stays_running 1
stop_saver

# --- Single instance -----------------------------------------------------------------------
start_background "$TITLED_WINDOW" "vistaro running"
if wait_for_window_titled "vistaro running"; then
    run_glisk /S
    check "another program's window titled \"vistaro running\" blocks a start (status $RUN_STATUS)" \
        test "$RUN_STATUS" -eq 0 -a "$(windows_titled "vistaro running")" -eq 1
else
    fail "the titled window did not appear"
fi
kill "${E2E_PIDS[-1]}" 2>/dev/null
wait "${E2E_PIDS[-1]}" 2>/dev/null
wait_until 10 no_window_titled "vistaro running"

# Pairs started at the same moment: exactly one of each pair runs, the other ends at once.
one_run() {
    local running=0
    kill -0 "$A" 2>/dev/null && running=$((running + 1))
    kill -0 "$B" 2>/dev/null && running=$((running + 1))
    [[ $running -eq 1 && $(windows_titled "vistaro running") -eq 1 ]]
}
good_pairs=0
for ((pair = 1; pair <= PAIRS; pair++)); do
    QT_QPA_PLATFORM=xcb "$GLISK" /S >/dev/null 2>"$E2E_TMP/a.err" &
    A=$!
    QT_QPA_PLATFORM=xcb "$GLISK" /S >/dev/null 2>"$E2E_TMP/b.err" &
    B=$!
    if wait_until 30 one_run; then
        if kill -0 "$A" 2>/dev/null; then loser=$B winner=$A; else loser=$A winner=$B; fi
        wait "$loser"
        loser_status=$?
        if [[ $loser_status -eq 0 ]]; then
            good_pairs=$((good_pairs + 1))
        else
            echo "     pair $pair: the second start ended with status $loser_status" >&2
            if [[ $loser == "$A" ]]; then cat "$E2E_TMP/a.err"; else cat "$E2E_TMP/b.err"; fi |
                head -5 | sed 's/^/       | /' >&2
        fi
    else
        echo "     pair $pair: $(windows_titled "vistaro running") windows" >&2
        winner=$A
        kill "$B" 2>/dev/null
        wait "$B" 2>/dev/null
    fi
    kill "$winner" 2>/dev/null
    wait "$winner" 2>/dev/null
    wait_until 10 no_window_titled "vistaro running"
done
check "$good_pairs of $PAIRS simultaneous pairs give exactly one run" test "$good_pairs" -eq "$PAIRS"

# --- A display that does not open ----------------------------------------------------------
n=97
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
for platform in xcb ""; do
    env -u WAYLAND_DISPLAY DISPLAY=":$n" QT_QPA_PLATFORM="$platform" timeout 30 "$GLISK" /S \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr"
    status=$?
    check "DISPLAY=:$n (platform \"$platform\"): status 1 (got $status)" test "$status" -eq 1
    check "DISPLAY=:$n (platform \"$platform\"): one line" \
        test "$(cat "$E2E_TMP/stderr")" = "glisk: cannot open display :$n"
done

# --- Under a window manager: its close ------------------------------------------------------
stop_xvfb
start_xvfb || exit 1
start_background openbox
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if wait_until 10 wm_ready; then
    with_password
    start_saver
    wmctrl -c "vistaro running"
    check "window manager, password: its close opens the prompt" \
        wait_for_window_titled "Windows Screen Saver"
    wmctrl -c "vistaro running"
    handled_so_far "$(window_of "vistaro running")"
    check "window manager, password: the run goes on" alive
    unlock
    check "window manager, password: the right password ends the run" ended_within 15
    stop_saver

    without_password
    start_saver
    wmctrl -c "vistaro running"
    check "window manager, no password: its close ends the run" \
        ended_within 15
    stop_saver
else
    fail "the window manager did not come up"
fi

[[ $E2E_FAILURES -eq 0 ]]
