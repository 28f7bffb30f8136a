#!/usr/bin/env bash
# The end of a test run's programs and cluster, whatever ends the run.
#   tools/test_watchdog.sh stop GROUP
#     ends the process group GROUP: asked first (TERM), forced (KILL) when
#     a program of it has not ended after ten seconds.
#   tools/test_watchdog.sh watch FOLDER
#     the watchdog of ./test, started in a session of its own with the
#     reading end of a pipe on its input whose writing end the run alone
#     holds. It reads lines: "group N" (the run's ctest runs in the process
#     group N), "group" (none runs), "fin" (the run has cleaned up itself:
#     it ends). At the end of its input without "fin" (the run was killed
#     outright) it stops the last group named and the cluster of FOLDER
#     (tools/test_server.sh). Signals that end a run it ignores.
set -euo pipefail

stop_group() {
  local group="$1" i
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$group" 2>/dev/null || true
}

case "${1:-}" in
  stop)
    stop_group "${2:?grupo}"
    ;;
  watch)
    trap '' INT TERM HUP QUIT
    folder="${2-}"
    group=""
    while read -r word value; do
      case "$word" in
        fin) exit 0 ;;
        group) group="$value" ;;
      esac
    done
    [[ -z "$group" ]] || stop_group "$group"
    [[ -z "$folder" ]] || "$(dirname "${BASH_SOURCE[0]}")/test_server.sh" stop "$folder"
    ;;
  *) echo "uso: $0 stop GRUPO | watch [CARPETA]" >&2; exit 2 ;;
esac
