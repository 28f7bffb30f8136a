#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, on a Unix socket in a folder
# of its own and on the loopback address 127.0.0.1 at the same port. As a
# server of the program's users is, it encrypts connections (with a
# certificate of its own, made at start) and takes TCP connections only
# encrypted ("hostssl") and with a password (scram-sha-256, which the
# program's connections over TCP require to bind the login to the link): the
# superuser's is made at start, and printed with the other variables.
#   tools/test_server.sh start FOLDER [PORT]   prints the variables to export
#   tools/test_server.sh stop FOLDER
# Run as root, the cluster belongs to the "postgres" user. Being thrown away,
# it keeps nothing safe over a crash (no fsync, no waits for commits, no full
# pages) and runs no autovacuum or JIT, which would only cost the run CPU.
set -euo pipefail

command="${1:?start o stop}"
folder="${2:?carpeta}"
port="${3:-54371}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
[[ -x "$bin/initdb" ]] || { echo "No está instalado el servidor PostgreSQL." >&2; exit 1; }

as_owner() {
  if [[ "$(id -u)" == 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$command" in
  start)
    mkdir -p "$folder"
    [[ "$(id -u)" == 0 ]] && chown postgres: "$folder"
    as_owner "$bin/initdb" -D "$folder/data" --auth-local=trust --auth-host=scram-sha-256 -U postgres -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1
    as_owner openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
      -subj /CN=corvanel-pruebas -keyout "$folder/data/server.key" -out "$folder/data/server.crt" >>"$folder/initdb.log" 2>&1
    as_owner chmod 600 "$folder/data/server.key"
    as_owner sed -i -E 's/^host([[:space:]])/hostssl\1/' "$folder/data/pg_hba.conf"
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -s \
      -o "-k $folder -p $port -c listen_addresses=127.0.0.1 -c ssl=on -c fsync=off -c max_connections=100 \
         -c autovacuum=off -c jit=off -c synchronous_commit=off -c full_page_writes=off" start
    as_owner "$bin/createdb" -h "$folder" -p "$port" -U postgres corvanel_pruebas
    password="$(openssl rand -hex 16)"
    echo "ALTER ROLE postgres PASSWORD '$password'" |
      as_owner "$bin/psql" -q -h "$folder" -p "$port" -U postgres -d postgres >/dev/null
    echo "export CORVANEL_TEST_PGHOST=$folder CORVANEL_TEST_PGPORT=$port CORVANEL_TEST_PGUSER=postgres" \
      "CORVANEL_TEST_PGPASSWORD=$password"
    ;;
  stop)
    [[ -d "$folder/data" ]] && as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w -s stop || true
    rm -rf "$folder"
    ;;
  *) echo "uso: $0 start|stop CARPETA [PUERTO]" >&2; exit 2 ;;
esac
