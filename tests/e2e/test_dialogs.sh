#!/usr/bin/env bash
# The dialogs end to end on a virtual display: the settings dialog (/C and an empty command
# line) with its scroll bar, options and access keys; the change-password dialog from it and
# alone (/A), its two messages, and a password it sets asked for by a later full-screen run;
# the About box and the information box over it; the key normalisation following the active
# keyboard layout; and, under a window manager, title bars without a close button and the
# stacking of the modal chain.
# Usage: test_dialogs.sh <glisk>
set -u
source "$(dirname "$0")/lib.sh"
GLISK=$1

e2e_setup
start_xvfb || exit 1
INI="$GLISK_PREFIX/drive_c/Windows/glisksav.ini"
# Forms are laid out in twips: 15 to the pixel at the virtual display's 96 dots per inch.
TWIPS=15

PID=""
# Starts glisk with the given arguments in the background and waits for the window titled $1.
start_dialog() {
    local title=$1
    shift
    QT_QPA_PLATFORM=xcb "$GLISK" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
    PID=$!
    E2E_PIDS+=("$PID")
    wait_for_window_titled "$title"
}
# True when the process has ended within five seconds, with status 0.
ended() {
    local i
    for ((i = 0; i < 100; i++)); do
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID"
            return $?
        fi
        sleep 0.05
    done
    return 1
}
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
gone() {
    local i
    for ((i = 0; i < 50; i++)); do
        [[ -z $(window_of "$1") ]] && return 0
        sleep 0.1
    done
    return 1
}
# Clicks the middle of a control given in twips inside the window titled $1 (its client
# area, from the window's real geometry).
click_control() {
    local id X Y
    id=$(window_of "$1")
    X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((X + ($2 + $4 / 2) / TWIPS)) $((Y + ($3 + $5 / 2) / TWIPS)) click 1
}
# Clicks a point given in twips inside the window titled $1.
click_at() {
    local id X Y
    id=$(window_of "$1")
    X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((X + $2 / TWIPS)) $((Y + $3 / TWIPS)) click 1
}
ini_has() { grep -qxF "$1"$'\r' "$INI"; }
# The settings dialog's controls, in the twips of its client area.
click_right_arrow() { click_at "Glisk! Screen Saver" $((60 + 660 + 2655 - 120)) $((60 + 270 + 172)); }
click_centre_option() { click_at "Glisk! Screen Saver" $((60 + 270 + 120)) $((840 + 270 + 157)); }
click_settings_ok() { click_control "Glisk! Screen Saver" 2640 2760 1845 375; }
# The change-password dialog's.
type_passwords() {
    click_control "Change  Password" 1980 630 1605 330
    xdotool type --delay 20 "$1"
    click_control "Change  Password" 1980 1080 1605 315
    xdotool type --delay 20 "$2"
}
click_password_ok() { click_control "Change  Password" 4050 180 1095 330; }
click_password_cancel() { click_control "Change  Password" 4050 585 1095 330; }

# --- The settings dialog ---------------------------------------------------------------------
write_ini "center=0" "gliskes=5"
start_dialog "Glisk! Screen Saver" /C
check "/C opens \"Glisk! Screen Saver\"" test -n "$(window_of "Glisk! Screen Saver")"
check "the dialog carries the 32x32 icon" \
    bash -c "xprop -id $(window_of "Glisk! Screen Saver") _NET_WM_ICON | grep -q 'Icon (32 x 32)'"
# The focus is on "&Ok": Space clicks it.
xdotool key space
check "Space on the focused \"&Ok\" saves and ends the process" ended
check "\"&Ok\" writes all three settings" \
    bash -c "grep -qx $'center= 0\r' '$INI' && grep -qx $'gliskes= 5\r' '$INI' && grep -qx $'Password=\r' '$INI'"

write_ini "center=0" "gliskes=5"
start_dialog "Glisk! Screen Saver" /c
for _ in 1 2 3; do click_right_arrow; sleep 0.1; done
click_centre_option
sleep 0.2
check "nothing is saved before \"&Ok\"" ini_has "gliskes=5"
click_settings_ok
check "\"&Ok\" ends the process" ended
check "the scroll bar moved to 8 is saved as \" 8\"" ini_has "gliskes= 8"
check "\"Center in screen\" is saved as \" 1\"" ini_has "center= 1"

# A drag of the thumb: the count beside the bar does not follow it until the thumb is let go.
label_shot() { # <file>: the count's digits on screen
    local id X Y
    id=$(window_of "Glisk! Screen Saver")
    X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    import -window root -crop "31x23+$((X + (60 + 3420) / TWIPS))+$((Y + (60 + 270) / TWIPS))" \
        +repage "$E2E_TMP/$1.png"
}
same_shot() { [[ $(compare -metric AE "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" null: 2>&1 | cut -d' ' -f1) == 0 ]]; }
differs_from_shot() { ! same_shot "$@"; }
write_ini "center= 1" "gliskes= 5"
start_dialog "Glisk! Screen Saver" /C
sleep 0.3
label_shot before
id=$(window_of "Glisk! Screen Saver")
X=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
# The thumb at 5 of 1 to 10 sits a little left of the middle of the bar.
bar_x=$((X + (60 + 660) / TWIPS)) bar_y=$((Y + (60 + 270 + 172) / TWIPS)) bar_w=$((2655 / TWIPS))
xdotool mousemove $((bar_x + bar_w * 45 / 100)) "$bar_y" mousedown 1
for step in 55 65 75 85 92; do
    xdotool mousemove $((bar_x + bar_w * step / 100)) "$bar_y"
    sleep 0.05
done
sleep 0.3
label_shot dragging
check "while the thumb is dragged the count does not follow" same_shot before dragging
xdotool mouseup 1
sleep 0.3
label_shot released
check "the count follows once the thumb is let go" differs_from_shot before released
check "nothing is saved before \"&Ok\" after the drag" ini_has "gliskes= 5"
xdotool key alt+o
ended
check "the value the thumb was let go at is saved" ini_has "gliskes= 10"

start_dialog "Glisk! Screen Saver"
check "an empty command line opens the settings dialog" test -n "$(window_of "Glisk! Screen Saver")"
xdotool key alt+o
check "Alt+O clicks \"&Ok\"" ended

# A hand-edited count outside 1 to 10 and an unknown centre value: the dialog opens, "&Ok"
# writes the nearer bound and the centre value as it was.
write_ini "center=2" "gliskes=40000"
start_dialog "Glisk! Screen Saver" /C
check "a count of 40000 and centre 2 open the dialog" test -n "$(window_of "Glisk! Screen Saver")"
check "opening does not touch the file" ini_has "gliskes=40000"
xdotool key alt+o
ended
check "\"&Ok\" writes the count's nearer bound and centre 2" \
    bash -c "grep -qx $'gliskes= 10\r' '$INI' && grep -qx $'center= 2\r' '$INI'"

# A settings file that cannot be written: a directory in its place. "&Ok" ends the process as
# ever and the directory stays as it was.
rm -f "$INI"
mkdir -p "$INI"
touch "$INI/keep"
start_dialog "Glisk! Screen Saver" /C
xdotool key alt+o
check "an unwritable settings file: \"&Ok\" still ends the process" ended
check "an unwritable settings file: what is on disk stays" test -d "$INI" -a -e "$INI/keep"
rm -rf "$INI"
# A read-only folder (only meaningful when not running as root): the file keeps its content.
if [[ $(id -u) -ne 0 ]]; then
    write_ini "center= 0" "gliskes= 2"
    before=$(md5sum <"$INI")
    chmod 555 "$(dirname "$INI")"
    start_dialog "Glisk! Screen Saver" /C
    xdotool key alt+o
    check "a read-only folder: \"&Ok\" still ends the process" ended
    check "a read-only folder: the file is untouched" test "$(md5sum <"$INI")" = "$before"
    chmod 755 "$(dirname "$INI")"
fi

# --- About and the information box over it ------------------------------------------------
write_ini "center= 1" "gliskes= 3"
before=$(md5sum <"$INI")
start_dialog "Glisk! Screen Saver" /C
xdotool key alt+a
check "Alt+A opens \"About...\"" wait_for_window_titled "About..."
xdotool key alt+c
check "Alt+C opens \"Custom Programming\"" wait_for_window_titled "Custom Programming"
xdotool key alt+o
check "its \"&Ok\" closes the information box" gone "Custom Programming"
check "the About box is still open" test -n "$(window_of "About...")"
xdotool key alt+o
check "the About box's \"&Ok\" closes it" gone "About..."
check "the settings dialog is back" test -n "$(window_of "Glisk! Screen Saver")"
check "no setting changed on the way" test "$(md5sum <"$INI")" = "$before"
xdotool key alt+o
ended
check "the settings are saved as they were" \
    bash -c "grep -qx $'gliskes= 3\r' '$INI' && grep -qx $'center= 1\r' '$INI'"

# --- The change-password dialog ------------------------------------------------------------
# From the settings dialog, then asked for by a full-screen run with the password switch on.
mkdir -p "$GLISK_PREFIX"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"ScreenSaveUsePassword"=dword:00000001\r\n' \
    >"$GLISK_PREFIX/user.reg"
write_ini "center= 1" "gliskes= 4"
start_dialog "Glisk! Screen Saver" /C
xdotool key alt+p
check "Alt+P opens \"Change  Password\"" wait_for_window_titled "Change  Password"
type_passwords "fish" "FISH"
click_password_ok
check "OK closes the change-password dialog" gone "Change  Password"
check "its OK saves at once" ini_has "Password=$(scramble FISH)"
xdotool key alt+o
check "the settings dialog still ends on \"&Ok\"" ended
QT_QPA_PLATFORM=xcb "$GLISK" /S >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
PID=$!
E2E_PIDS+=("$PID")
wait_for_window_titled "vistaro running" && sleep 0.5
xdotool mousemove 300 300 click 1
check "a later /S asks for the password" wait_for_window_titled "Windows Screen Saver"
xdotool type --delay 20 "fish"
xdotool key Return
check "the password set in the dialog ends the run" ended
rm -f "$GLISK_PREFIX/user.reg"

# Alone (/A): a password stored in its scrambled form; Cancel stores nothing.
write_ini "center= 1" "gliskes= 5"
start_dialog "Change  Password" /A 1234
type_passwords "abc" "abc"
click_password_ok
check "/A: OK ends the process" ended
check "/A: the password is stored scrambled" ini_has "Password=$(scramble ABC)"
before=$(md5sum <"$INI")
start_dialog "Change  Password" /a
type_passwords "other" "other"
click_password_cancel
check "/A: Cancel ends the process" ended
check "/A: Cancel stores nothing" test "$(md5sum <"$INI")" = "$before"

# The two refusals, each with its title; the dialog stays open after each.
start_dialog "Change  Password" /A
type_passwords "abc" "abd"
click_password_ok
check "entries that differ: the message titled \"Microsoft Windows\"" \
    wait_for_window_titled "Microsoft Windows"
xdotool key Return
check "the message closes" gone "Microsoft Windows"
check "the dialog stays open" test -n "$(window_of "Change  Password")"
long=abcdefghijklmnopqrstuvwxyz
click_control "Change  Password" 1980 630 1605 330
xdotool key ctrl+a
xdotool type --delay 10 "$long"
click_control "Change  Password" 1980 1080 1605 315
xdotool key ctrl+a
xdotool type --delay 10 "$long"
click_password_ok
check "26 characters: the message titled \"Change Password\"" wait_for_window_titled "Change Password"
xdotool key Return
gone "Change Password"
click_password_cancel
ended
check "nothing was stored by the refusals" test "$(md5sum <"$INI")" = "$before"

# --- Key normalisation follows the active keyboard layout ----------------------------------
# "(" and "/" need Shift on a German layout, "#" does not; on a US layout "(" and "#" need it.
setxkbmap us
start_dialog "Change  Password" /A
type_passwords "a(/#" "a(/#"
click_password_ok
ended
check "US layout: \"a(/#\" is stored as \"A9/3\"" ini_has "Password=$(scramble 'A9/3')"
start_dialog "Change  Password" /A
type_passwords "a(/#" "a(/#"
setxkbmap de
sleep 0.3
click_password_ok
ended
check "German layout active at OK: \"a(/#\" is stored as \"A87#\"" ini_has "Password=$(scramble 'A87#')"
setxkbmap us

# --- Under a window manager ----------------------------------------------------------------
start_background openbox
for ((i = 0; i < 50; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
# The window's frame has a title bar, and the window asks for no close button and no window
# menu (Motif hints: functions without close, 0x20; decorations without the menu, 0x10).
# Openbox draws a close button all the same; managers that honour the hints leave it out.
titled_without_close() {
    local id extents hints functions decorations
    id=$(window_of "$1")
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | awk -F' = ' '{print $2}')
    hints=$(xprop -id "$id" _MOTIF_WM_HINTS | awk -F' = ' '{print $2}')
    functions=$(echo "$hints" | cut -d, -f2 | tr -d ' ')
    decorations=$(echo "$hints" | cut -d, -f3 | tr -d ' ')
    [[ -n $extents && $(echo "$extents" | cut -d, -f3 | tr -d ' ') -gt 0 && -n $functions ]] &&
        ((!(functions & 0x20) && !(decorations & 0x10) && (decorations & 0x8)))
}
# The windows titled in the arguments are stacked in this order, lowest first.
stacked_in_order() {
    local stacking previous=-1 title id at
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | awk -F'# ' '{print $2}' | tr -d ' ')
    for title in "$@"; do
        id=$(printf '0x%x' "$(window_of "$title")")
        at=$(echo "$stacking" | tr ',' '\n' | grep -n -i "^$id\$" | cut -d: -f1)
        [[ -n $at && $at -gt $previous ]] || return 1
        previous=$at
    done
}
write_ini "center= 1" "gliskes= 5"
start_dialog "Glisk! Screen Saver" /C
sleep 0.5
check "window manager: the settings dialog has a title bar and no close button" \
    titled_without_close "Glisk! Screen Saver"
xdotool key alt+a
wait_for_window_titled "About..." && sleep 0.3
xdotool key alt+c
wait_for_window_titled "Custom Programming" && sleep 0.3
check "window manager: the About box has a title bar and no close button" \
    titled_without_close "About..."
check "window manager: information box over About box over settings dialog" \
    stacked_in_order "Glisk! Screen Saver" "About..." "Custom Programming"
xdotool key alt+o
gone "Custom Programming"
xdotool key alt+o
gone "About..."
xdotool key alt+p
wait_for_window_titled "Change  Password" && sleep 0.3
check "window manager: the change-password dialog has a title bar and no close button" \
    titled_without_close "Change  Password"
check "window manager: the change-password dialog over the settings dialog" \
    stacked_in_order "Glisk! Screen Saver" "Change  Password"
click_password_cancel
gone "Change  Password"
xdotool key alt+o
check "window manager: the chain closes back to the end of the process" ended

[[ $E2E_FAILURES -eq 0 ]]
