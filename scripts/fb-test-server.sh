#!/usr/bin/env bash
# A private Firebird 3 server on loopback for the test suite: its own configuration root,
# port, security database and SYSDBA password; started and stopped by its own pid.
#
#   scripts/fb-test-server.sh start   prints the environment for the tests (eval it)
#   scripts/fb-test-server.sh stop
#
# QUELVO_FB_PORT (default 30550) chooses the first port tried; QUELVO_TEST_SYSDBA_PASSWORD
# sets the SYSDBA password (default: random, kept in the root folder, mode 0600).
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
ROOT_BASE="${QUELVO_FB_ROOT_BASE:-/tmp/quelvo-fbserver-$(id -u)}"
STATE_FILE="${QUELVO_FB_STATE:-${ROOT_BASE}.state}"

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
    local port="${QUELVO_FB_PORT:-30550}"
    while port_in_use "$port"; do port=$((port + 1)); done
    local root="${ROOT_BASE}-${port}"
    rm -rf "$root"
    mkdir -p "$root/intl" "$root/lock" "$root/data"
    cp "$FB_LIB/firebird.msg" "$root/"
    cp -L "$FB_LIB/intl/libfbintl.so" "$FB_LIB/intl/fbintl.conf" "$root/intl/"
    cp -L "$FB_LIB/plugins.conf" "$root/"
    ln -s "$FB_LIB/plugins" "$root/plugins"
    ln -s "$FB_LIB/lib" "$root/lib" 2>/dev/null || true
    ln -s "$FB_LIB/UDF" "$root/UDF" 2>/dev/null || true
    cat > "$root/firebird.conf" <<CONF
RemoteServicePort = ${port}
RemoteBindAddress = 127.0.0.1
SecurityDatabase = ${root}/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
IpcName = quelvo_fb_${port}
CONF
    : > "$root/databases.conf"

    local pw="${QUELVO_TEST_SYSDBA_PASSWORD:-$(head -c 9 /dev/urandom | od -An -tx1 | tr -d ' \n')}"
    printf '%s' "$pw" > "$root/sysdba.password"
    chmod 600 "$root/sysdba.password"

    # Security database made through the embedded engine with this root's configuration.
    FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" isql-fb -q -user SYSDBA >/dev/null <<SQL
CREATE DATABASE '${root}/security3.fdb';
CREATE USER SYSDBA PASSWORD '${pw}' USING PLUGIN Srp;
COMMIT;
SQL
    chown -R firebird:firebird "$root"
    chown root:root "$root/sysdba.password"

    setpriv --reuid=firebird --regid=firebird --init-groups \
        env -i PATH=/usr/bin:/bin FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" /usr/sbin/firebird \
        >"$root/server.log" 2>&1 &
    local pid=$!
    echo "$pid $port $root" > "$STATE_FILE"
    for _ in $(seq 1 100); do
        if port_in_use "$port"; then
            echo "export QUELVO_TEST_SERVER=127.0.0.1/${port}"
            echo "export QUELVO_TEST_SERVER_DIR=${root}/data"
            echo "export QUELVO_TEST_SYSDBA_PASSWORD=${pw}"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "O servidor Firebird de testes não iniciou:" >&2
    cat "$root/server.log" >&2 || true
    return 1
}

stop() {
    [ -f "$STATE_FILE" ] || return 0
    read -r pid port root < "$STATE_FILE"
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$STATE_FILE"
    [ -n "${root:-}" ] && rm -rf "$root"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    *) echo "uso: $0 start|stop" >&2; exit 2 ;;
esac
