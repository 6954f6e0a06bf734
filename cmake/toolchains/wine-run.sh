#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENT]...: runs a Windows console program
# under wine with the wine prefix PREFIX, without a display and without
# wine's own messages, so that the program's standard output and error are
# its own. The prefix is created on first use, once even when several
# programs start at the same time (the creation's messages are dropped).
set -eu
WINEPREFIX=$1
shift
WINEDEBUG=-all
# No prompts to install wine's .NET and HTML components into a new prefix.
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ ! -e "$WINEPREFIX/.created" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    flock "$WINEPREFIX.lock" sh -c \
        '[ -e "$WINEPREFIX/.created" ] || { wineboot --init </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.created"; }'
fi
exec wine "$@"
