#!/bin/bash
# What a screen reader reads of the program over the accessibility bus, end to end: a private
# session bus, and in it (leitor.py) a virtual X server, the accessibility bus, the program
# and an AT-SPI client. Exits 77 (skipped) only when one of those tools is not installed.
# Usage: leitor.sh PROGRAM
set -u
programa="$1"
aqui="$(cd "$(dirname "$0")" && pwd)"

falta() {
  echo "leitor.sh: $1 not installed; skipped" >&2
  exit 77
}
command -v dbus-run-session >/dev/null || falta dbus-run-session
command -v Xvfb >/dev/null || falta Xvfb
lancador=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher \
         /usr/lib/at-spi2/at-spi-bus-launcher "$(command -v at-spi-bus-launcher || true)"; do
  if [ -n "$l" ] && [ -x "$l" ]; then lancador="$l"; break; fi
done
[ -n "$lancador" ] || falta at-spi-bus-launcher
# The client needs the system's pyatspi, which a python3 of its own may lack.
python=""
for p in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -n "$p" ] && "$p" -c 'import pyatspi' 2>/dev/null; then python="$p"; break; fi
done
[ -n "$python" ] || falta "python3 with pyatspi (python3-pyatspi)"

# Nothing of the user's session: settings, runtime files and buses are private to the run.
casa="$(mktemp -d)"
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/run" && chmod 700 "$casa/run"
export HOME="$casa" XDG_CONFIG_HOME="$casa/config" XDG_RUNTIME_DIR="$casa/run"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
# Whatever happens, the run ends: timeout stops it after 90 s.
timeout -k 5 90 dbus-run-session -- \
  "$python" "$aqui/leitor.py" "$lancador" "$programa" "$aqui/programa.asm"
rc=$?
[ $rc -eq 124 ] && echo "leitor.sh: timed out" >&2
exit $rc
