#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev libimgui-dev libspdlog-dev libcli11-dev
  libgtest-dev libbenchmark-dev zlib1g-dev
  xvfb xauth libgl1-mesa-dri
  fonts-dejavu-core
  build-essential cmake pkg-config
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
