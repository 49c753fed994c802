#!/usr/bin/env bash
# Runs a command on a private virtual X display of its own (Xvfb), then stops the display.
# Usage: with_xvfb.sh <command> [arguments...]
set -u
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
xvfb_stop_on_exit
xvfb_start 1280x1024x24 || exit 1
export QT_QPA_PLATFORM=xcb
"$@"
