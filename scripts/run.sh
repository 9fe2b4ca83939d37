#!/usr/bin/env bash
# Sets everything up, builds, and starts the client.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR=${KV_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/KIRAVO" "$@"
