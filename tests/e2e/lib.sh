# Helpers for the end-to-end tests: a private virtual X display, a private prefix folder, the
# program run with a time limit, and bounded waits for what a test needs (a window, its focus,
# a window manager, a pixel). Source it, then call e2e_setup and start_xvfb.
#
# Nothing here sleeps for a fixed time to let something happen: every wait polls for its
# condition and gives up after E2E_WAIT seconds (20 by default), so a busy machine only makes
# a test slower, not wrong.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

E2E_TMP=""
E2E_PIDS=()
E2E_FAILURES=0
E2E_WAIT=${E2E_WAIT:-20}

e2e_setup() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/glisk-e2e-XXXXXX")
    export GLISK_PREFIX="$E2E_TMP/prefix"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    E2E_PIDS=()
    xvfb_stop
    [[ -n $E2E_TMP ]] && rm -rf "$E2E_TMP"
}

# The display every test uses: 1280x1024 in 24-bit colour.
start_xvfb() {
    XVFB_LOG="$E2E_TMP/xvfb.log" xvfb_start 1280x1024x24
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds (status 0) or the
# seconds have passed (status 1).
wait_until() {
    local limit=$1 end
    shift
    end=$(($(date +%s%N) + $(awk -v s="$limit" 'BEGIN { printf "%d", s * 1e9 }')))
    while :; do
        "$@" && return 0
        (($(date +%s%N) >= end)) && return 1
        sleep 0.05
    done
}

# The id of the first viewable top-level window with exactly this title; status 1 if none.
window_titled() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [[ -n $id ]] && echo "$id"
}
has_window_titled() { window_titled "$1" >/dev/null; }
no_window_titled() { ! has_window_titled "$1"; }
window_count_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Waits for a viewable window with exactly this title.
wait_for_window_titled() { wait_until "$E2E_WAIT" has_window_titled "$1"; }
wait_for_no_window_titled() { wait_until "$E2E_WAIT" no_window_titled "$1"; }

# The keyboard focus is on the window titled $1 (keys typed now reach it).
has_focus() {
    local id
    id=$(window_titled "$1") || return 1
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$id" ]]
}
wait_for_focus() { wait_until "$E2E_WAIT" has_focus "$1"; }

# A window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window whose own
# property of that name names itself.
wm_ready() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [[ -n $id ]] || return 1
    [[ $(xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}') == "$id" ]]
}
wait_for_wm() { wait_until "$E2E_WAIT" wm_ready; }

# The window manager lists the window titled $1 among its clients.
wm_manages() { wmctrl -l 2>/dev/null | grep -q " $1\$"; }

# X, Y, WIDTH and HEIGHT of the inside of the window titled $1, from xwininfo.
window_geometry() {
    local id
    id=$(window_titled "$1") || return 1
    eval "$(xwininfo -id "$id" | awk '
        /Absolute upper-left X:/ {print "X=" $NF}
        /Absolute upper-left Y:/ {print "Y=" $NF}
        /Width:/ {print "WIDTH=" $NF}
        /Height:/ {print "HEIGHT=" $NF}')"
}

# Clicks the point of the window titled $1 that lies at ($2, $3) of an inside of ($4, $5), in
# whatever unit the form uses: the place follows from the window's real size.
click_at_fraction() {
    local X Y WIDTH HEIGHT
    window_geometry "$1" || return 1
    xdotool mousemove $((X + WIDTH * $2 / $4)) $((Y + HEIGHT * $3 / $5)) click 1
}

# The colour of one pixel of the screen as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
not_black() {
    local colour
    colour=$(pixel "$1" "$2")
    [[ -n $colour && $colour != "0,0,0" ]]
}
is_black() { [[ $(pixel "$1" "$2") == "0,0,0" ]]; }

# True when most of the window titled $1 shows the light grey of a dialog, as it does when
# it is on top and drawn, rather than the dark scene or black.
shows_dialog() {
    local X Y WIDTH HEIGHT light
    window_geometry "$1" || return 1
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$E2E_TMP/dialog.png" 2>/dev/null ||
        return 1
    light=$(convert "$E2E_TMP/dialog.png" -colorspace gray -threshold 70% -format '%[fx:mean]' info:)
    awk -v f="$light" 'BEGIN { exit !(f > 0.5) }'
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
# The run ended by itself, with status 0, before its time limit.
ended_by_itself() { [[ $RUN_STATUS -eq 0 ]]; }

# Starts a command in the background for the rest of the test (stopped at cleanup).
start_background() {
    "$@" >"$E2E_TMP/background-${#E2E_PIDS[@]}.log" 2>&1 &
    E2E_PIDS+=($!)
}

# The full-screen run in the background: "glisk /S", SAVER_PID its process. Returns once
# its window is viewable and has the keyboard focus, so that input reaches it.
SAVER_PID=""
start_saver() {
    QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    SAVER_PID=$!
    E2E_PIDS+=("$SAVER_PID")
    wait_for_window_titled "vistaro running" && wait_for_focus "vistaro running"
}
saver_ended() { ! kill -0 "$SAVER_PID" 2>/dev/null; }
# True when the run has ended within E2E_WAIT seconds with status 0; SAVER_STATUS holds its
# status ("running" if it did not end).
saver_ends() {
    SAVER_STATUS=running
    wait_until "$E2E_WAIT" saver_ended || return 1
    wait "$SAVER_PID"
    SAVER_STATUS=$?
    [[ $SAVER_STATUS -eq 0 ]]
}
# True when the run is still going on after the given seconds: the one fixed wait, since
# there is no event to wait for when nothing should happen. On a slow machine the input may
# not have been handled yet, so only a failure of this check tells something.
still_running() {
    sleep "${1:-1}"
    kill -0 "$SAVER_PID" 2>/dev/null
}
stop_saver() {
    kill "$SAVER_PID" 2>/dev/null
    wait "$SAVER_PID" 2>/dev/null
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

# The user hive in the prefix with the screen saver's password switch on.
write_password_switch_on() {
    mkdir -p "$GLISK_PREFIX"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"ScreenSaveUsePassword"=dword:00000001\r\n' \
        >"$GLISK_PREFIX/user.reg"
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
# check_soon NAME COMMAND...: passes once COMMAND succeeds within E2E_WAIT seconds.
check_soon() {
    local name=$1
    shift
    check "$name" wait_until "$E2E_WAIT" "$@"
}
