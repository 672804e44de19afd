#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quelvo needs.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libgl-dev libvulkan-dev
    qt6-serialport-dev qt6-multimedia-dev
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin speech-dispatcher-espeak-ng
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-server firebird3.0-utils
    fonts-liberation fonts-liberation2 fonts-dejavu-core
    libhunspell-dev hunspell-pt-br
    libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev
    xvfb xauth poppler-utils libbenchmark-dev clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    SUDO=(sudo -E)
fi

# The server package asks for a SYSDBA password. The Debian service only binds to
# localhost; Quelvo's tests use their own private server, so this value matters little,
# but it must never be asked interactively.
SYSDBA_PW="${QUELVO_DEBIAN_SYSDBA_PASSWORD:-$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')}"
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password ${SYSDBA_PW}" | "${SUDO[@]}" debconf-set-selections
echo "firebird3.0-server shared/firebird/sysdba_password/new_password password ${SYSDBA_PW}" | "${SUDO[@]}" debconf-set-selections
echo "firebird3.0-server shared/firebird/enabled boolean false" | "${SUDO[@]}" debconf-set-selections 2>/dev/null || true

export DEBIAN_FRONTEND=noninteractive
echo "Instalando pacotes: ${missing[*]}"
"${SUDO[@]}" apt-get update -q || echo "apt-get update falhou; tentando com as listas existentes"
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
