#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds, and runs every test: the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash Tools/install-deps.sh
jobs=$(nproc)
for preset in dev asan; do
	echo "== $preset: configure and build"
	cmake --preset "$preset" >/dev/null
	cmake --build --preset "$preset" -j "$jobs"
	echo "== $preset: tests"
	ctest --preset "$preset"
done
