#!/usr/bin/env bash
# Sets up, builds, starts the demo server and the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
port="${QUORVELLE_DEMO_PORT:-8765}"
build/bin/fixture-server --dir tests/fixtures/demo --port "$port" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 0.3
QUORVELLE_SERVER_URL="http://127.0.0.1:$port" build/bin/quorvelle_wms "$@"
