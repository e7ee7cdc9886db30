#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the game and plays the demo session.
# Arguments are passed to the game (see: bash Tools/play.sh -help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash Tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target KorvanthadeGame
exec build/dev/Korvanthade/Binaries/Linux/Korvanthade "$@"
