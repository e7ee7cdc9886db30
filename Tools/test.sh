#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds, and runs every test: the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then a minute of fuzzing the JSON decoding.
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

echo "== fuzz: configure and build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz: JSON decoding, 60 seconds"
# The fuzzer adds what it finds to its corpus; it works on a copy so that the committed seeds stay as they are.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp Tests/Fuzz/Corpus/JsonDecode/* "$corpus"/
mkdir -p build/fuzz/artifacts
# Any crash, leak or timeout makes the fuzzer exit non-zero and leaves the input in build/fuzz/artifacts.
build/fuzz/Korvanthade/Binaries/Linux/JsonDecodeFuzzer "$corpus" -max_total_time=60 -timeout=10 \
	-rss_limit_mb=2048 -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1
