#!/usr/bin/env bash
# Runs a command on a private virtual X display of its own (Xvfb), then stops the display.
# Usage: with_xvfb.sh <command> [arguments...]
set -u
source "$(dirname "$0")/../e2e/lib.sh"
e2e_setup
start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb
"$@"
