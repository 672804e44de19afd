#!/usr/bin/env bash
# Prepares the QuelvoMax home folder with an embedded database and starts the program.
# The database is created by the program itself on its first start when it is missing.
set -euo pipefail
BUILD_DIR="${1:-build}"
shift || true
cd "$(dirname "$0")/.."

# --empty: a new database without the demonstration practice.
DEMO=1
ARGS=()
for a in "$@"; do
    if [ "$a" = "--empty" ]; then DEMO=0; else ARGS+=("$a"); fi
done

HOME_DIR="${QUELVO_HOME:-$HOME/QuelvoMax}"
# The home folder and the settings written here are for their owner only (created so).
mkdir -p "$(dirname "$HOME_DIR")"
(umask 077 && mkdir -p "$HOME_DIR/Arquivo" "$HOME_DIR/Tabelas" "$HOME_DIR/Fotos" "$HOME_DIR/Logotipos" "$HOME_DIR/AV")
chmod 700 "$HOME_DIR"
if [ ! -f "$HOME_DIR/Quelvo.ini" ]; then
    # BANCO_NOVO=S: the file is new, so the program may create the database it names without
    # asking (it takes the mark away once the database exists).
    (umask 077 && printf '[DATABASE]\r\nCAMINHO=%s\r\nUSUARIO=SYSDBA\r\nPASSWORD=\r\nBANCO_NOVO=S\r\n' \
        "$HOME_DIR/Arquivo/QUELVOMAX.FDB" > "$HOME_DIR/Quelvo.ini")
    echo "Criado $HOME_DIR/Quelvo.ini (banco de dados embutido em $HOME_DIR/Arquivo/QUELVOMAX.FDB)"
fi

DATABASE="$HOME_DIR/Arquivo/QUELVOMAX.FDB"
if [ "$DEMO" = 1 ] && [ ! -e "$DATABASE" ] && grep -q "^CAMINHO=$DATABASE" "$HOME_DIR/Quelvo.ini"; then
    echo "Criando a clínica de demonstração em $DATABASE (make run EMPTY=1 cria um banco vazio)"
    "$BUILD_DIR/tools/datagen/quelvo-datagen" --database "$DATABASE" --size small
fi

QUELVO="$BUILD_DIR/src/app/quelvo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Sem tela gráfica (DISPLAY não definido): o programa roda numa tela virtual (xvfb-run)."
    exec xvfb-run -a "$QUELVO" --home "$HOME_DIR" "${ARGS[@]}"
fi
exec "$QUELVO" --home "$HOME_DIR" "${ARGS[@]}"
