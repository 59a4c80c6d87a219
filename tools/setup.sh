#!/usr/bin/env bash
# Installs what the build and the tests need, by package name; does nothing
# when it is all there. Fonts and icons come from the npm registry into .deps/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  nlohmann-json3-dev libcpp-httplib-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libjpeg62-turbo-dev
  mingw-w64
  nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A machine that has node and npm from elsewhere needs no Debian ones.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
todo=()
for p in "${missing[@]}"; do [ -n "$p" ] && todo+=("$p"); done
if [ ${#todo[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${todo[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${todo[@]}" >/dev/null
fi

if [ ! -f .deps/node_modules/@tabler/icons/package.json ] ||
   [ ! -f .deps/node_modules/@ibm/plex-sans/package.json ] ||
   [ ! -f .deps/node_modules/@ibm/plex-mono/package.json ]; then
  echo "setup: installing fonts and icons from npm"
  mkdir -p .deps
  (cd .deps && [ -f package.json ] || echo '{"private":true}' > package.json
   npm install --silent --no-audit --no-fund @ibm/plex-sans@1.1.0 @ibm/plex-mono@1.1.0 @tabler/icons@3.35.0 >/dev/null) ||
    echo "setup: fonts and icons unavailable; the client falls back to system faces"
fi
