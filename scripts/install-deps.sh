#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, and only those that are
# missing: a machine that has them all is left alone (no apt-get at all).
#   install-deps.sh          what building and running the program needs
#   install-deps.sh --tests  the same, plus what the tests need
#   install-deps.sh --bench  the same, plus what the benchmarks need
#   install-deps.sh --fuzz   the same, plus clang 16 and its sanitizer and fuzzer runtimes
set -euo pipefail

packages=(
  build-essential cmake ninja-build mold pkg-config ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qt5compat-graphicaleffects
  qml6-module-qt-labs-folderlistmodel
  qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libsqlite3-dev libhidapi-dev libserialport-dev libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libxlsxwriter-dev zlib1g-dev libminizip-dev
  fonts-dejavu-core fonts-liberation fontconfig xdg-user-dirs qt6-translations-l10n
)
if [ "${1:-}" = "--tests" ]; then
  # GoogleTest; the report checks read PDFs and XLSX files back.
  packages+=(libgtest-dev libgmock-dev poppler-utils unzip)
elif [ "${1:-}" = "--bench" ]; then
  # Google Benchmark, a virtual X server for the idle and memory measurements,
  # a pointer for the memory measurement's click and sqlite3 for its database.
  packages+=(libbenchmark-dev xvfb xauth xdotool sqlite3)
elif [ "${1:-}" = "--fuzz" ]; then
  # libFuzzer, ASan and UBSan come with clang's runtime libraries.
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
