#!/usr/bin/env bash
# Prepara este equipo como servidor de la base de datos de Corvanelo para
# trabajar en red: instala PostgreSQL, crea la base de datos, un grupo para
# los usuarios del programa y sus usuarios, y permite las conexiones desde
# la red local con contraseña (scram-sha-256). Se ejecuta una sola vez, como
# administrador:
#
#   sudo tools/servidor-postgresql.sh [--red 192.168.1.0/24] USUARIO...
#
# Cada USUARIO es el usuario de base de datos de una persona que usará el
# programa (se pide la contraseña de cada usuario nuevo). Puede volver a
# ejecutarse para agregar usuarios o redes: lo que ya existe se deja como
# está (un usuario que ya existe conserva su contraseña).
#
# Opciones:
#   --red RED        red local permitida (se puede repetir); por omisión, las
#                    redes IPv4 privadas a las que está conectado este equipo
#   --base NOMBRE    nombre de la base de datos (corvanelo)
#   --grupo NOMBRE   grupo de los usuarios del programa (corvanelo_usuarios)
#   --puerto N       puerto del servidor (5432)
#   --dueno NOMBRE   rol dueño de las tablas, sin inicio de sesión
#                    (corvanelo_dueno)
#   --administrador NOMBRE
#                    usuario administrador de la base (corvanelo_admin): el
#                    programa lo pide, sin guardarlo, para cambiar la
#                    estructura; se pide su contraseña al crearlo
# Para pruebas sobre un servidor ya en marcha (no instala ni reinicia nada):
#   --sin-instalar --host CARPETA_O_MAQUINA --hba ARCHIVO_PG_HBA
set -euo pipefail

BASE=corvanelo
GRUPO=corvanelo_usuarios
PUERTO=5432
REDES=()
USUARIOS=()
INSTALAR=1
HOST=
HBA=
DUENO=corvanelo_dueno
ADMIN=corvanelo_admin

error() { echo "servidor-postgresql: $*" >&2; exit 1; }

while (($#)); do
  case "$1" in
    --red) REDES+=("${2:?falta la red}"); shift 2 ;;
    --base) BASE="${2:?falta el nombre}"; shift 2 ;;
    --grupo) GRUPO="${2:?falta el nombre}"; shift 2 ;;
    --puerto) PUERTO="${2:?falta el puerto}"; shift 2 ;;
    --dueno) DUENO="${2:?falta el nombre}"; shift 2 ;;
    --administrador) ADMIN="${2:?falta el nombre}"; shift 2 ;;
    --sin-instalar) INSTALAR=0; shift ;;
    --host) HOST="${2:?falta el host}"; shift 2 ;;
    --hba) HBA="${2:?falta el archivo}"; shift 2 ;;
    -h|--help) sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) error "opción desconocida: $1" ;;
    *) USUARIOS+=("$1"); shift ;;
  esac
done

nombre_valido() { [[ "$1" =~ ^[a-z_][a-z0-9_]{0,62}$ ]]; }
nombre_valido "$BASE" || error "nombre de base no válido: $BASE (minúsculas, cifras y _)"
nombre_valido "$GRUPO" || error "nombre de grupo no válido: $GRUPO"
nombre_valido "$DUENO" || error "nombre de dueño no válido: $DUENO"
nombre_valido "$ADMIN" || error "nombre de administrador no válido: $ADMIN"
[[ "$PUERTO" =~ ^[0-9]{1,5}$ ]] && ((PUERTO >= 1 && PUERTO <= 65535)) || error "puerto no válido: $PUERTO"
for u in "${USUARIOS[@]}"; do
  nombre_valido "$u" || error "nombre de usuario no válido: $u (minúsculas, cifras y _)"
done
for r in "${REDES[@]}"; do
  [[ "$r" =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}/[0-9]{1,2}$ ]] || error "red no válida: $r (por ejemplo 192.168.1.0/24)"
done

if ((INSTALAR)); then
  [[ "$(id -u)" == 0 ]] || error "ejecútelo como administrador: sudo $0 $*"
  if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
    echo "Instalando PostgreSQL..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq postgresql
  fi
  VERSION="$(ls /etc/postgresql | sort -V | tail -n 1)"
  [[ -n "$VERSION" ]] || error "no se encontró la configuración de PostgreSQL en /etc/postgresql"
  HBA="/etc/postgresql/$VERSION/main/pg_hba.conf"
  PSQL=(runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 -p "$PUERTO")
else
  [[ -n "$HOST" && -n "$HBA" ]] || error "--sin-instalar necesita --host y --hba"
  PSQL=(psql -X -q -v ON_ERROR_STOP=1 -h "$HOST" -p "$PUERTO" -d postgres)
fi
[[ -f "$HBA" ]] || error "no existe $HBA"

# The server must be running before anything is asked of it.
if ! fallo="$("${PSQL[@]}" -c 'SELECT 1' 2>&1 >/dev/null)"; then
  if ((INSTALAR)); then
    error "el servidor PostgreSQL de este equipo no está en marcha o no responde ($fallo).
Inícielo con \"systemctl start postgresql\" (o, en un sistema sin systemd,
\"pg_ctlcluster $VERSION main start\") y vuelva a ejecutar este programa."
  fi
  error "el servidor PostgreSQL de $HOST (puerto $PUERTO) no responde ($fallo).
Inícielo y vuelva a ejecutar este programa."
fi

# Restarts or reloads the server: through systemd when it runs the system,
# else with the cluster's own tool. A failure is said, and the rest goes on.
servicio() {
  if [[ -d /run/systemd/system ]] && command -v systemctl >/dev/null; then
    systemctl "$1" postgresql && return 0
  elif command -v pg_ctlcluster >/dev/null; then
    pg_ctlcluster "$VERSION" main "$1" && return 0
  fi
  echo "servidor-postgresql: no se pudo hacer \"$1\" del servidor; hágalo a mano con \"pg_ctlcluster $VERSION main $1\" (o \"systemctl $1 postgresql\")." >&2
}

if ((${#REDES[@]} == 0)); then
  # The private IPv4 networks this computer is on.
  while read -r red; do
    [[ "$red" =~ ^(10\.|192\.168\.|172\.(1[6-9]|2[0-9]|3[01])\.) ]] && REDES+=("$red")
  done < <(ip -o -4 route show scope link 2>/dev/null | awk '{print $1}' | grep / || true)
fi

# Every name reaches SQL as a psql variable quoted by the server (:'x'),
# every password through standard input, never on a command line.
{
  printf '\\set base %s\n\\set grupo %s\n' "$BASE" "$GRUPO"
  cat <<'SQL'
SELECT format('CREATE ROLE %I NOLOGIN', :'grupo')
  WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'grupo') \gexec
SELECT format('CREATE DATABASE %I OWNER %I ENCODING ''UTF8'' TEMPLATE template0', :'base', :'grupo')
  WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = :'base') \gexec
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', :'base') \gexec
SELECT format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', :'base', :'grupo') \gexec
SQL
} | "${PSQL[@]}"

# A user that exists keeps its password: only its membership is made sure of.
existe_usuario() {
  printf '\\set usuario %s\nSELECT count(*) FROM pg_roles WHERE rolname = :'"'"'usuario'"'"';\n' "$1" |
    "${PSQL[@]}" -At | grep -qx 1
}

for u in "${USUARIOS[@]}"; do
  if existe_usuario "$u"; then
    echo "El usuario $u ya existe: se deja como está, con su contraseña."
    {
      printf '\\set usuario %s\n\\set grupo %s\n' "$u" "$GRUPO"
      echo "SELECT format('GRANT %I TO %I', :'grupo', :'usuario') WHERE NOT pg_has_role(:'usuario', :'grupo', 'MEMBER') \\gexec"
    } | "${PSQL[@]}"
    continue
  fi
  if [[ -t 0 ]]; then
    read -r -s -p "Contraseña para $u: " clave; echo
    read -r -s -p "Repítala: " otra; echo
    [[ "$clave" == "$otra" ]] || error "las contraseñas de $u no coinciden"
  else
    read -r clave || error "falta la contraseña de $u en la entrada"
  fi
  [[ -n "$clave" ]] || error "la contraseña de $u está vacía"
  {
    printf '\\set usuario %s\n\\set grupo %s\n' "$u" "$GRUPO"
    # psql takes the password as a variable from standard input.
    printf '\\set clave '\''%s'\''\n' "$(printf '%s' "$clave" | sed "s/\\\\/\\\\\\\\/g; s/'/\\\\'/g")"
    cat <<'SQL'
SET password_encryption = 'scram-sha-256';
SELECT format('CREATE ROLE %I LOGIN', :'usuario')
  WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'usuario') \gexec
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'usuario', :'clave') \gexec
SELECT format('GRANT %I TO %I', :'grupo', :'usuario') \gexec
SQL
  } | "${PSQL[@]}"
done

# A PC that goes silent inside a transaction does not hold the others: the
# server ends such a session of the program's users after two minutes (set
# on the database, since a group's own settings do not reach its members).
{
  printf '\\set base %s\n' "$BASE"
  echo "SELECT format('ALTER DATABASE %I SET idle_in_transaction_session_timeout = %L', :'base', '2min') \\gexec"
} | "${PSQL[@]}"
# ---- Structure and data rights. The database and its tables belong to
# the role $DUENO, which nobody logs in as; the program's users (the group)
# may read and write rows, never change the structure. The administrator
# $ADMIN, a login in $DUENO, is asked for by the program (never stored)
# when it changes the structure: a newer program's update, the move of a
# database to the server, a restore. Tables made earlier by the group pass
# to $DUENO. The group reaches no other database of this server.
existe_admin="$(printf '\\set admin %s\nSELECT count(*) FROM pg_roles WHERE rolname = :'"'"'admin'"'"';\n' "$ADMIN" |
  "${PSQL[@]}" -At)"
{
  printf '\\set base %s\n\\set grupo %s\n\\set dueno %s\n\\set admin %s\n' "$BASE" "$GRUPO" "$DUENO" "$ADMIN"
  cat <<'SQL'
SELECT format('CREATE ROLE %I NOLOGIN', :'dueno')
  WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'dueno') \gexec
SELECT format('ALTER DATABASE %I OWNER TO %I', :'base', :'dueno') \gexec
-- The group's rights on the database went with its ownership: given again.
SELECT format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I, %I', :'base', :'dueno', :'grupo') \gexec
SELECT format('REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC', datname)
  FROM pg_database WHERE datname IN ('postgres', 'template1') \gexec
SQL
  if [[ "$existe_admin" != 1 ]]; then
    if [[ -t 0 ]]; then
      read -r -s -p "Contraseña para el administrador $ADMIN: " clave; echo >&2
      read -r -s -p "Repítala: " otra; echo >&2
      [[ "$clave" == "$otra" ]] || error "las contraseñas de $ADMIN no coinciden"
    else
      read -r clave || error "falta la contraseña de $ADMIN en la entrada"
    fi
    [[ -n "$clave" ]] || error "la contraseña de $ADMIN está vacía"
    printf '\\set clave '\''%s'\''\n' "$(printf '%s' "$clave" | sed "s/\\\\/\\\\\\\\/g; s/'/\\\\'/g")"
    cat <<'SQL'
SET password_encryption = 'scram-sha-256';
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', :'admin', :'clave', :'dueno') \gexec
SQL
  fi
} | "${PSQL[@]}"
{
  printf '\\set grupo %s\n\\set dueno %s\n' "$GRUPO" "$DUENO"
  cat <<'SQL'
SET client_min_messages = warning;
SELECT format('REASSIGN OWNED BY %I TO %I', :'grupo', :'dueno') \gexec
SELECT format('ALTER SCHEMA public OWNER TO %I', :'dueno') \gexec
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
SELECT format('GRANT USAGE ON SCHEMA public TO %I', :'grupo') \gexec
SELECT format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %I', :'grupo') \gexec
SELECT format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %I', :'grupo') \gexec
SELECT format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %I',
              :'dueno', :'grupo') \gexec
SELECT format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO %I',
              :'dueno', :'grupo') \gexec
-- What the program's statements name (the program's ServerPreparationScript),
-- made by the owner: the users may not make them.
SELECT format('SET ROLE %I', :'dueno') \gexec
CREATE COLLATION IF NOT EXISTS es (provider = icu, locale = 'es-u-ks-level2', deterministic = false);
CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
DO $d$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'ifnull') THEN
    CREATE FUNCTION ifnull(anycompatible, anycompatible) RETURNS anycompatible
      LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'corvanel_aviso') THEN
    CREATE FUNCTION corvanel_aviso() RETURNS trigger LANGUAGE plpgsql AS
      $f$BEGIN PERFORM pg_notify('cambios', TG_TABLE_NAME); RETURN NULL; END$f$;
  END IF;
END$d$;
RESET ROLE;
SQL
} | "${PSQL[@]}" -d "$BASE"

# Connections to the program's database from the local networks, for the
# group's members (and the administrator) only, with their passwords.
cambios=0
for red in "${REDES[@]}"; do
  for quien in "$GRUPO" "$DUENO"; do
    linea="host    $BASE    +$quien    $red    scram-sha-256"
    if ! grep -qxF "$linea" "$HBA"; then
      printf '# Corvanelo: red local\n%s\n' "$linea" >> "$HBA"
      cambios=1
    fi
  done
done

if ((INSTALAR)); then
  listen="$("${PSQL[@]}" -At -c 'SHOW listen_addresses')"
  if [[ "$listen" != "*" ]]; then
    "${PSQL[@]}" -c "ALTER SYSTEM SET listen_addresses = '*'"
    echo "Reiniciando PostgreSQL para que escuche en la red..."
    servicio restart
  elif ((cambios)); then
    servicio reload
  fi
else
  "${PSQL[@]}" -c 'SELECT pg_reload_conf()' >/dev/null
fi

# Announcing the server on the local network (Avahi, DNS-SD), so that the
# program on the other computers finds it by itself: the service type
# _corvanelo._tcp, the server's port, and the database in the TXT record.
# CORVANEL_AVAHI_SERVICIOS names another folder for the service file (the
# tests: with --sin-instalar nothing is written unless it is set).
servicios="${CORVANEL_AVAHI_SERVICIOS:-}"
if ((INSTALAR)); then
  if ! dpkg-query -W -f='${Status}' avahi-daemon 2>/dev/null | grep -q "install ok installed"; then
    echo "Instalando Avahi para anunciar el servidor en la red local..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq avahi-daemon
  fi
  servicios="${servicios:-/etc/avahi/services}"
fi
if [[ -n "$servicios" ]]; then
  mkdir -p "$servicios"
  cat >"$servicios/corvanelo.service.tmp" <<EOT
<?xml version="1.0" standalone='no'?>
<!DOCTYPE service-group SYSTEM "avahi-service.dtd">
<!-- Corvanelo: el servidor de su base de datos, para los otros equipos. -->
<service-group>
  <name replace-wildcards="yes">Corvanelo en %h</name>
  <service>
    <type>_corvanelo._tcp</type>
    <port>$PUERTO</port>
    <txt-record>base=$BASE</txt-record>
  </service>
</service-group>
EOT
  chmod 644 "$servicios/corvanelo.service.tmp"
  mv -f "$servicios/corvanelo.service.tmp" "$servicios/corvanelo.service"
  if ((INSTALAR)); then
    systemctl enable --now avahi-daemon >/dev/null 2>&1 || true
    systemctl reload-or-restart avahi-daemon >/dev/null 2>&1 ||
      echo "Aviso: no se pudo recargar avahi-daemon; el anuncio empieza con su próximo arranque." >&2
  fi
  echo "Anunciado en la red local con Avahi ($servicios/corvanelo.service); si este equipo tiene un"
  echo "cortafuegos, permita también el puerto UDP 5353 (mDNS) desde la red local."
fi

maquina="$(hostname)"
cat <<EOT

Servidor listo: base de datos "$BASE" en la máquina "$maquina", puerto $PUERTO.
Usuarios del programa (grupo $GRUPO): ${USUARIOS[*]:-(ninguno nuevo)}
Redes permitidas: ${REDES[*]:-(ninguna: agréguela con --red)}

Qué falta hacer:
 1. En este equipo, abra Corvanelo y su "Asistente de configuración de red";
    elija "Usar en red" y luego "Este equipo es el servidor": el asistente
    comprueba el servidor y pasa a él la base de datos de este equipo.
 2. En cada uno de los otros equipos, el mismo asistente con
    "Este equipo es un cliente": escriba la máquina "$maquina", la base
    "$BASE", su usuario y su contraseña, y pruebe la conexión.
 3. Si este equipo tiene un cortafuegos, permita el puerto TCP $PUERTO desde
    la red local.
 4. Para otra persona: vuelva a ejecutar este programa con su usuario.
EOT
