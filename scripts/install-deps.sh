#!/usr/bin/env bash
# Installs the Debian 12 packages Velmora needs to build, test and run.
# Idempotent: packages already present are skipped, and apt-get runs only
# when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-webengine-dev qt6-webengine-dev-tools
  libqscintilla2-qt6-dev
  libpcre2-dev libbenchmark-dev
  qt6-qpa-plugins qt6-svg-dev
  xvfb xauth
  clang-format
  shared-mime-info xdg-utils
  # the link checker: test certificates, and the peer its benchmark runs
  openssl linkchecker
  # export: the PDF outline, the TeX that is compiled in the tests, the peer
  # its benchmark runs
  libqpdf-dev qpdf
  texlive-latex-base texlive-lang-cyrillic cm-super-minimal
  highlight
  # the transfer coders' tests compare with uuencode and uudecode
  sharutils
  # spelling: the library and the Russian and English dictionaries
  libhunspell-dev hunspell-ru hunspell-en-us
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
