#!/usr/bin/env bash
# Prints the versions of the outside programs and libraries the tests talk to, so that a
# failure on another machine is easy to read.
pkg() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo "not installed"; }
echo "== peers the tests use (Debian package versions)"
printf '%-12s %s\n' \
  pymodbus  "$(pkg python3-pymodbus) (serial-asyncio $(pkg python3-serial-asyncio))" \
  libmodbus "$(pkg libmodbus5)" \
  pyftpdlib "$(pkg python3-pyftpdlib)" \
  socat     "$(pkg socat)" \
  7z        "$(pkg p7zip-full)" \
  unzip     "$(pkg unzip)" \
  python3   "$(pkg python3)" \
  numpy     "$(pkg python3-numpy), scipy $(pkg python3-scipy)" \
  graphviz  "$(pkg graphviz) (libgvc6 $(pkg libgvc6))" \
  clang     "$(pkg clang-16)"
