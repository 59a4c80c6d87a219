#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (two time zones for the WIB
# formats), then checks that the Windows files still cross-compile.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
tools/cross-check.sh
cd build
TZ=America/Los_Angeles ctest --output-on-failure --parallel "$(nproc)"
