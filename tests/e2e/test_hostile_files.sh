#!/usr/bin/env bash
# Files that are not what they should be must not stop a full-screen run: a FIFO at the
# settings file's, the hive's or the trace log's path, and a hive with one very deep key. In
# each case the run's window shows promptly and a click ends the process normally. A trace log
# the program makes is the user's alone (0600).
# Usage: test_hostile_files.sh <glisk>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1

e2e_setup
start_xvfb || exit 1

SAVER_PID=""
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts "glisk /S" and is true when its window shows within the given milliseconds.
saver_shows_within() {
    local limit=$1 start
    start=$(now_ms)
    QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    SAVER_PID=$!
    E2E_PIDS+=("$SAVER_PID")
    while (($(now_ms) - start <= limit)); do
        xdotool search --name '^vistaro running$' >/dev/null 2>&1 && return 0
        kill -0 "$SAVER_PID" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Clicks the run's window (once it is mapped) until the process has ended, within five
# seconds; true when it ended with status 0.
click_ends_normally() {
    local i
    for ((i = 0; i < 50; i++)); do
        if ! kill -0 "$SAVER_PID" 2>/dev/null; then
            wait "$SAVER_PID"
            return $?
        fi
        xdotool search --onlyvisible --name '^vistaro running$' >/dev/null 2>&1 &&
            xdotool mousemove 300 300 click 1 2>/dev/null
        sleep 0.1
    done
    kill "$SAVER_PID" 2>/dev/null
    wait "$SAVER_PID" 2>/dev/null
    return 1
}

fresh_prefix() {
    rm -rf "$GLISK_PREFIX"
    mkdir -p "$GLISK_PREFIX/drive_c/Windows"
}

# A FIFO at each of the three paths.
fresh_prefix
mkfifo "$GLISK_PREFIX/drive_c/Windows/glisksav.ini"
check "FIFO at the settings file: the window shows within 2 s" saver_shows_within 2000
check "FIFO at the settings file: a click ends the process normally" click_ends_normally

fresh_prefix
mkfifo "$GLISK_PREFIX/user.reg"
check "FIFO at the hive: the window shows within 2 s" saver_shows_within 2000
check "FIFO at the hive: a click ends the process normally" click_ends_normally

fresh_prefix
write_ini "ErrorTrace=ON"
mkfifo "$(trace_log)"
check "FIFO at the trace log: the window shows within 2 s" saver_shows_within 2000
check "FIFO at the trace log: a click ends the process normally" click_ends_normally
check "FIFO at the trace log: it stays a FIFO" test -p "$(trace_log)"

# A 160 KB hive whose one key is nested 81,920 deep.
fresh_prefix
{
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\a'
    head -c 81920 /dev/zero | tr '\0' 'a' | sed 's/a/\\a/g'
    printf ']\r\n"Deep"=dword:00000001\r\n'
} >"$GLISK_PREFIX/user.reg"
check "deep hive: the file is over 160 KB" test "$(stat -c %s "$GLISK_PREFIX/user.reg")" -gt 163840
check "deep hive: the window shows within 1 s" saver_shows_within 1000
check "deep hive: a click ends the process normally" click_ends_normally

# The trace log the program makes.
fresh_prefix
write_ini "ErrorTrace=ON"
umask 022
check "tracing: the window shows" saver_shows_within 5000
check "tracing: a click ends the process normally" click_ends_normally
check "tracing: the trace log is made with mode 0600" test "$(stat -c %a "$(trace_log)")" = 600

[[ $E2E_FAILURES -eq 0 ]]
