# A private virtual X display (Xvfb) for the tests, scripts/run and bench/measure-run.
# Source it, then:
#   xvfb_start [WxHxDEPTH]   starts Xvfb on the first free display number, waits until it
#                            answers and exports DISPLAY; XVFB_PID is its process.
#   xvfb_stop                stops it (safe to call twice); call it from your EXIT trap, or
#                            use xvfb_stop_on_exit when the script has no trap of its own.
# Works under "set -euo pipefail".
# XVFB_LOG names a file for the server's messages (default: none kept).

XVFB_PID=""

# The server itself takes the first display number that has neither a lock file nor a
# socket and writes it to the given descriptor once it accepts connections, so parallel
# starts never race for one number.
xvfb_start() {
    local screen=${1:-1280x1024x24} numberfile n="" i
    numberfile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display-XXXXXX") || return 1
    # -noreset: by default the server resets when its last client leaves, and refuses
    # connections meanwhile; a program started just then would find no display.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" \
        3>"$numberfile" >"${XVFB_LOG:-/dev/null}" 2>&1 &
    XVFB_PID=$!
    # Up to 20 seconds: a busy machine can be slow to start a server.
    for ((i = 0; i < 200; i++)); do
        kill -0 "$XVFB_PID" 2>/dev/null || break
        if IFS= read -r n <"$numberfile" && [[ $n =~ ^[0-9]+$ ]]; then
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                rm -f "$numberfile"
                export DISPLAY=":$n"
                return 0
            fi
        fi
        sleep 0.1
    done
    rm -f "$numberfile"
    echo "could not start Xvfb${XVFB_LOG:+ (see $XVFB_LOG)}" >&2
    xvfb_stop
    return 1
}

xvfb_stop() {
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
    return 0
}

# Stops the display when the script ends, also by a signal.
xvfb_stop_on_exit() {
    trap xvfb_stop EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
