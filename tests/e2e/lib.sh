# Helpers for the end-to-end tests: a private virtual X display, a private prefix folder and
# a way to run the program with a time limit. Source it, then call e2e_setup.

E2E_TMP=""
XVFB_PID=""
E2E_PIDS=()
E2E_FAILURES=0

e2e_setup() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/glisk-e2e-XXXXXX")
    export GLISK_PREFIX="$E2E_TMP/prefix"
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    E2E_PIDS=()
    stop_xvfb
    [[ -n $E2E_TMP ]] && rm -rf "$E2E_TMP"
}

# Starts Xvfb on the first free display number from 100 + $$ % 100 upward and exports
# DISPLAY. A number taken by someone else between the check and the start is skipped too.
start_xvfb() {
    local n=$((100 + $$ % 100)) tries i
    for ((tries = 0; tries < 100; tries++, n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -nolisten tcp -screen 0 1280x1024x24 >"$E2E_TMP/xvfb-$n.log" 2>&1 &
        XVFB_PID=$!
        for ((i = 0; i < 100; i++)); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            if xdpyinfo -display ":$n" >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    echo "could not start Xvfb" >&2
    return 1
}

stop_xvfb() {
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
}

# Runs the program ($GLISK) on the X display with the given arguments and a time limit
# (GLISK_TIMEOUT seconds, 30 by default). Sets RUN_STATUS (124 when the limit was hit) and
# RUN_SECONDS; its output is in $E2E_TMP/stdout and $E2E_TMP/stderr.
run_glisk() {
    local start=$SECONDS
    QT_QPA_PLATFORM=xcb timeout "${GLISK_TIMEOUT:-30}" "$GLISK" "$@" \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr"
    RUN_STATUS=$?
    RUN_SECONDS=$((SECONDS - start))
}

# Starts a command in the background for the rest of the test (stopped at cleanup).
start_background() {
    "$@" >"$E2E_TMP/background-${#E2E_PIDS[@]}.log" 2>&1 &
    E2E_PIDS+=($!)
}

# Waits up to five seconds for a top-level window with exactly this title.
wait_for_window_titled() {
    local i
    for ((i = 0; i < 50; i++)); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The settings file in the prefix, with the given key lines in the program's section.
write_ini() {
    local dir="$GLISK_PREFIX/drive_c/Windows" line
    mkdir -p "$dir"
    {
        printf '[Screen Saver.Glisk! (c) Orvane Software]\r\n'
        for line in "$@"; do printf '%s\r\n' "$line"; done
    } >"$dir/glisksav.ini"
}

# A password in the settings file's stored form, under the default key.
scramble() {
    local text=$1 key=kuVTe out="" n c k x
    for ((n = 1; n <= ${#text}; n++)); do
        c=$(printf '%d' "'${text:n-1:1}")
        k=$(printf '%d' "'${key:n%5:1}")
        x=$((c ^ k))
        out+=$(printf "\\$(printf '%03o' $((122 - x / 16)))\\$(printf '%03o' $((97 + x % 16)))")
    done
    printf '%s' "$out"
}

trace_log() { echo "$GLISK_PREFIX/drive_c/vstro52.log"; }

pass() { echo "ok   - $1"; }
fail() {
    echo "FAIL - $1" >&2
    if [[ -s $E2E_TMP/stderr ]]; then
        sed 's/^/       | /' "$E2E_TMP/stderr" | head -20 >&2
    fi
    E2E_FAILURES=$((E2E_FAILURES + 1))
}
check() {
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}
