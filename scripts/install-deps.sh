#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools \
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools \
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts \
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-dialogs \
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qttest \
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qt5compat-graphicaleffects \
  qt6-qpa-plugins libqt6svg6-dev libgl-dev libxkbcommon-dev \
  libsqlite3-dev sqlite3 libhidapi-dev libserialport-dev libcurl4-openssl-dev libssl-dev \
  nlohmann-json3-dev libspdlog-dev libfmt-dev libxlsxwriter-dev zlib1g-dev libminizip-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-dejavu-core fontconfig xdg-user-dirs unzip poppler-utils
