#!/bin/sh
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM [ARGUMENT]...: runs a Windows console program
# under wine in the wine prefix PREFIX (an absolute path), without a display
# and without wine's own messages, so that the program's standard input,
# output and error are its own.
#
# The prefix is created on first use, and wine's background services are
# started before the program, with their output sent nowhere. Both happen
# under a lock (not held by the server and services it starts), once,
# however many programs start at the same time. A wine server that outlives
# each program by a minute keeps the services running between programs: the
# next one starts in a fraction of a second instead of seconds.
# `WINEPREFIX=PREFIX wineserver -k` ends it at once.
set -eu
WINEPREFIX=$1
shift
WINEDEBUG=-all
# No prompts to install wine's .NET and HTML components into a new prefix.
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
mkdir -p "$(dirname "$WINEPREFIX")"
flock -o "$WINEPREFIX.lock" sh -c '
    # Exit status 0: a new server was started (none was running).
    if wineserver -p60; then
        if [ -e "$WINEPREFIX/.created" ]; then
            wineboot
        else
            wineboot --init && touch "$WINEPREFIX/.created"
        fi
    fi' </dev/null >/dev/null 2>&1
exec wine "$@"
