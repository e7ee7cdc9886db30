#!/usr/bin/env bash
# Installs what the build needs from Debian's packages; does nothing when everything is there.
set -euo pipefail

packages=(
	cmake ninja-build pkg-config g++ clang libclang-rt-dev
	libgtest-dev libgmock-dev libbenchmark-dev
	libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev openssl
	nlohmann-json3-dev rapidjson-dev
)

missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
