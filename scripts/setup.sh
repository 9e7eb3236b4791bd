#!/usr/bin/env bash
# Installs what the build needs, only when something is missing (so a second run is quick).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libudev-dev libcli11-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth trayer xdotool
  umockdev libumockdev-dev
  scdoc bash-completion lintian appstream desktop-file-utils
  libxcb1-dev libxcb-xkb-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
