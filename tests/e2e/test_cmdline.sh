#!/usr/bin/env bash
# The command line end to end: switches that start nothing end at once with no window, every
# start writes one trace record when tracing is on, no display gives one clear line, and a
# second full-screen start while one is running ends at once.
# Usage: test_cmdline.sh <glisk> [x11_titled_window helper program]
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1
TITLED_WINDOW=${2:-$(dirname "$1")/tests/e2e/x11_titled_window}
SKIPPED=0

e2e_setup
start_xvfb || exit 1

# /C, /A and an empty command line open their dialogs (test_dialogs.sh); /P with a number that
# names no window starts nothing.
for args in "/x" "/" "x" "-s" " /s" "/P 1234"; do
    run_glisk "$args"
    check "\"$args\" ends by itself with status 0 (status $RUN_STATUS, ${RUN_SECONDS}s)" \
        ended_by_itself
done

# Tracing on: each start adds exactly one four-line record, whatever its switch.
write_ini "ErrorTrace=ON"
starts=0
for args in "/x" "/q" "/p 5"; do
    run_glisk "$args"
    starts=$((starts + 1))
    records=$(grep -c '^Starting vstro52' "$(trace_log)" 2>/dev/null || true)
    lines=$(wc -l <"$(trace_log)" 2>/dev/null || echo 0)
    check "\"$args\" appends one trace record ($records records, $lines lines)" \
        test "$records" = "$starts" -a "$lines" = $((starts * 4))
done
write_ini "ErrorTrace=OFF"

# No display: one clear line, status 1.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$GLISK" /s \
    >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr"
RUN_STATUS=$?
check "no display: status 1 (got $RUN_STATUS)" test "$RUN_STATUS" -eq 1
check "no display: one clear line" \
    test "$(cat "$E2E_TMP/stderr")" = "glisk: no X display (set DISPLAY)"

# Single instance: a window of another program titled "vistaro running" stands for a run
# that is going on; a second /s ends at once and leaves it alone.
if [[ -x $TITLED_WINDOW ]]; then
    start_background "$TITLED_WINDOW" "vistaro running"
    if wait_for_window_titled "vistaro running"; then
        run_glisk /s
        check "/s while a run is going on ends by itself (status $RUN_STATUS, ${RUN_SECONDS}s)" \
            ended_by_itself
        check "/s leaves the running window alone" has_window_titled "vistaro running"
    else
        fail "the helper window \"vistaro running\" did not appear"
    fi
else
    echo "skip - single instance: no helper client at $TITLED_WINDOW"
    SKIPPED=1
fi

if ((E2E_FAILURES > 0)); then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
fi
((SKIPPED)) && exit 77
exit 0
