#!/usr/bin/env bash
# Prepara este equipo como servidor de la base de datos de Corvanelo para
# trabajar en red: instala PostgreSQL, crea la base de datos, un grupo para
# los usuarios del programa y sus usuarios, y permite a ese grupo llegar solo
# a la base del programa: desde la red local, cifrado (SSL) y con contraseña
# (scram-sha-256), y en este equipo por su socket local con contraseña. Se
# ejecuta una sola vez, como administrador:
#
#   sudo tools/servidor-postgresql.sh [--red 192.168.1.0/24] USUARIO...
#   sudo tools/servidor-postgresql.sh --dejar-de-compartir [--forzar]
#
# Cada USUARIO es el usuario de base de datos de una persona que usará el
# programa (se pide la contraseña de cada usuario nuevo). Puede volver a
# ejecutarse para agregar usuarios o redes: lo que ya existe se deja como
# está (un usuario que ya existe conserva su contraseña).
#
# Opciones:
#   --red RED        red local permitida (se puede repetir); por omisión, las
#                    redes IPv4 privadas de las tarjetas de red de este equipo
#                    (no las de contenedores, máquinas virtuales ni VPN); las
#                    que permitió una ejecución anterior se conservan
#   --base NOMBRE    nombre de la base de datos (corvanelo)
#   --grupo NOMBRE   grupo de los usuarios del programa (corvanelo_usuarios)
#   --puerto N       puerto en que escucha el servidor: si es otro, se cambia
#                    y se reinicia el servidor; sin él, se deja el que tiene
#                    (5432 en una instalación nueva)
#   --dueno NOMBRE   rol dueño de las tablas, sin inicio de sesión
#                    (corvanelo_dueno)
#   --administrador NOMBRE
#                    usuario administrador de la base (corvanelo_admin): el
#                    programa lo pide, sin guardarlo, para cambiar la
#                    estructura; se pide su contraseña al crearlo
#   --certificado ARCHIVO --clave-certificado ARCHIVO
#                    certificado (PEM) y su clave privada con que el servidor
#                    cifra las conexiones; sin ellos, si el servidor aún no
#                    cifra, el certificado propio de Debian (paquete ssl-cert:
#                    /etc/ssl/certs/ssl-cert-snakeoil.pem); si ya cifra, se
#                    deja el suyo. Los equipos guardan la huella del
#                    certificado al configurar la conexión: si cambia, hay
#                    que volver a pasar por el asistente en cada uno.
#   --dejar-de-compartir
#                    deja de compartir la base con los otros equipos (se
#                    niega mientras el programa de otro equipo la tenga
#                    abierta, y los nombra): quita las reglas de acceso desde
#                    la red local (las anteriores quedan en
#                    pg_hba.conf.anterior) y el anuncio en la red (Avahi);
#                    la base, sus usuarios y el acceso desde este equipo
#                    quedan, para que su programa la traiga con "No usar en
#                    red". Sin usuarios. También se niega, y los nombra,
#                    si el programa de otros equipos tenía abierta la base
#                    y no volvió a conectarse (el servidor se reinició, o
#                    el programa terminó sin cerrarse), salvo con --forzar.
#   --forzar         con --dejar-de-compartir: sigue aunque haya equipos que
#                    no volvieron a conectarse, y borra su anotación (no
#                    sigue mientras otro equipo esté conectado)
# Para pruebas sobre un servidor ya en marcha (no instala ni reinicia nada):
#   --sin-instalar --host CARPETA_O_MAQUINA --hba ARCHIVO_PG_HBA
# con --puerto el puerto en que escucha, y, si hace falta, CORVANEL_REINICIAR
# (la orden que reinicia ese servidor tras cambiar su certificado) y
# CORVANEL_ESPERA_SERVIDOR (los segundos que se espera a que vuelva a
# responder; 60). CORVANEL_CLUSTER=VERSION/NOMBRE elige otro clúster de
# PostgreSQL de este equipo (el último instalado, "main", por omisión), y
# CORVANEL_SYS_NET otra carpeta de las tarjetas de red (/sys/class/net).
set -euo pipefail

BASE=corvanelo
GRUPO=corvanelo_usuarios
PUERTO=
REDES=()
USUARIOS=()
INSTALAR=1
HOST=
HBA=
DUENO=corvanelo_dueno
ADMIN=corvanelo_admin
CERTIFICADO=
CLAVE_CERTIFICADO=
DEJAR=0
FORZAR=0

error() { echo "servidor-postgresql: $*" >&2; exit 1; }

# The SQL the program's database needs (collations and functions), which the
# program carries too.
PREPARACION="$(dirname "$(readlink -f "$0")")/preparacion-servidor.sql"
[[ -r "$PREPARACION" ]] || error "falta $PREPARACION junto a este programa"

while (($#)); do
  case "$1" in
    --red) REDES+=("${2:?falta la red}"); shift 2 ;;
    --base) BASE="${2:?falta el nombre}"; shift 2 ;;
    --grupo) GRUPO="${2:?falta el nombre}"; shift 2 ;;
    --puerto) PUERTO="${2:?falta el puerto}"; shift 2 ;;
    --dueno) DUENO="${2:?falta el nombre}"; shift 2 ;;
    --administrador) ADMIN="${2:?falta el nombre}"; shift 2 ;;
    --certificado) CERTIFICADO="${2:?falta el archivo}"; shift 2 ;;
    --clave-certificado) CLAVE_CERTIFICADO="${2:?falta el archivo}"; shift 2 ;;
    --sin-instalar) INSTALAR=0; shift ;;
    --host) HOST="${2:?falta el host}"; shift 2 ;;
    --hba) HBA="${2:?falta el archivo}"; shift 2 ;;
    --dejar-de-compartir) DEJAR=1; shift ;;
    --forzar) FORZAR=1; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) error "opción desconocida: $1" ;;
    *) USUARIOS+=("$1"); shift ;;
  esac
done

nombre_valido() { [[ "$1" =~ ^[a-z_][a-z0-9_]{0,62}$ ]]; }
nombre_valido "$BASE" || error "nombre de base no válido: $BASE (minúsculas, cifras y _)"
nombre_valido "$GRUPO" || error "nombre de grupo no válido: $GRUPO"
nombre_valido "$DUENO" || error "nombre de dueño no válido: $DUENO"
nombre_valido "$ADMIN" || error "nombre de administrador no válido: $ADMIN"
[[ -z "$PUERTO" ]] || { [[ "$PUERTO" =~ ^[0-9]{1,5}$ ]] && ((10#$PUERTO >= 1 && 10#$PUERTO <= 65535)); } ||
  error "puerto no válido: $PUERTO"
[[ -z "$PUERTO" ]] || PUERTO=$((10#$PUERTO))
for u in "${USUARIOS[@]}"; do
  nombre_valido "$u" || error "nombre de usuario no válido: $u (minúsculas, cifras y _)"
done
((!DEJAR || ${#USUARIOS[@]} == 0)) || error "--dejar-de-compartir no lleva usuarios: ${USUARIOS[*]}"
((DEJAR || !FORZAR)) || error "--forzar solo va con --dejar-de-compartir"
red_valida() { [[ "$1" =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}/[0-9]{1,2}$ || "$1" =~ ^[0-9a-fA-F:]+/[0-9]{1,3}$ ]]; }
for r in "${REDES[@]}"; do
  red_valida "$r" || error "red no válida: $r (por ejemplo 192.168.1.0/24)"
done
if [[ -n "$CERTIFICADO$CLAVE_CERTIFICADO" ]]; then
  [[ -n "$CERTIFICADO" && -n "$CLAVE_CERTIFICADO" ]] || error "--certificado y --clave-certificado van juntos"
  for f in "$CERTIFICADO" "$CLAVE_CERTIFICADO"; do
    [[ -f "$f" ]] || error "no existe el archivo $f"
  done
  CERTIFICADO="$(readlink -f "$CERTIFICADO")"
  CLAVE_CERTIFICADO="$(readlink -f "$CLAVE_CERTIFICADO")"
fi

ESPERA_SERVIDOR="${CORVANEL_ESPERA_SERVIDOR:-60}"
[[ "$ESPERA_SERVIDOR" =~ ^[0-9]{1,4}$ ]] || error "CORVANEL_ESPERA_SERVIDOR no válido: $ESPERA_SERVIDOR"

if ((INSTALAR)); then
  [[ "$(id -u)" == 0 ]] || error "ejecútelo como administrador: sudo $0 $*"
  if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
    ((!DEJAR)) || error "PostgreSQL no está instalado en este equipo: no hay nada que dejar de compartir"
    echo "Instalando PostgreSQL..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq postgresql
  fi
  # The cluster of the program: Debian's "main" of the newest version.
  if [[ -n "${CORVANEL_CLUSTER:-}" ]]; then
    [[ "$CORVANEL_CLUSTER" =~ ^[0-9.]+/[A-Za-z0-9_.-]+$ ]] || error "CORVANEL_CLUSTER no válido: $CORVANEL_CLUSTER"
    VERSION="${CORVANEL_CLUSTER%/*}"
    CLUSTER="${CORVANEL_CLUSTER#*/}"
  else
    VERSION="$(ls /etc/postgresql | sort -V | tail -n 1)"
    CLUSTER=main
  fi
  [[ -n "$VERSION" && -d "/etc/postgresql/$VERSION/$CLUSTER" ]] ||
    error "no se encontró la configuración de PostgreSQL en /etc/postgresql/${VERSION:-VERSION}/$CLUSTER"
  HBA="/etc/postgresql/$VERSION/$CLUSTER/pg_hba.conf"
  # The port the server listens on (as its configuration says, that of
  # ALTER SYSTEM included): without --puerto it stays; with another, it is
  # changed below and the server restarted.
  PUERTO_SERVIDOR="$(pg_lsclusters -h "$VERSION" "$CLUSTER" 2>/dev/null | awk '{ print $3; exit }')"
  [[ "$PUERTO_SERVIDOR" =~ ^[0-9]{1,5}$ ]] || error "no se pudo saber el puerto del servidor $VERSION/$CLUSTER"
  ((!DEJAR)) || [[ -z "$PUERTO" || "$PUERTO" == "$PUERTO_SERVIDOR" ]] ||
    error "--dejar-de-compartir no cambia el puerto: el servidor escucha en el $PUERTO_SERVIDOR"
  PUERTO="${PUERTO:-$PUERTO_SERVIDOR}"
  psql_en() { PSQL=(runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 -p "$1"); }
  psql_en "$PUERTO_SERVIDOR"
else
  [[ -n "$HOST" && -n "$HBA" ]] || error "--sin-instalar necesita --host y --hba"
  PUERTO="${PUERTO:-5432}"
  PUERTO_SERVIDOR="$PUERTO"
  PSQL=(psql -X -q -v ON_ERROR_STOP=1 -h "$HOST" -p "$PUERTO" -d postgres)
fi
[[ -f "$HBA" ]] || error "no existe $HBA"

# The server must be running before anything is asked of it.
if ! fallo="$("${PSQL[@]}" -c 'SELECT 1' 2>&1 >/dev/null)"; then
  if ((INSTALAR)); then
    error "el servidor PostgreSQL $VERSION/$CLUSTER de este equipo (puerto $PUERTO_SERVIDOR) no está en marcha o no
responde ($fallo).
Inícielo con \"systemctl start postgresql@$VERSION-$CLUSTER\" (o, en un sistema sin systemd,
\"pg_ctlcluster $VERSION $CLUSTER start\") y vuelva a ejecutar este programa."
  fi
  error "el servidor PostgreSQL de $HOST (puerto $PUERTO) no responde ($fallo).
Inícielo y vuelva a ejecutar este programa."
fi
# A port that another server of this computer takes (or would take as it
# starts) would leave this one unable to start once moved there: refused
# before anything is changed.
if ((INSTALAR)) && [[ "$PUERTO" != "$PUERTO_SERVIDOR" ]]; then
  otro="$(pg_lsclusters -h 2>/dev/null | awk -v p="$PUERTO" -v v="$VERSION" -v c="$CLUSTER" \
    '$3 == p && ($1 != v || $2 != c) { print $1 "/" $2; exit }')"
  [[ -z "$otro" ]] || error "el puerto $PUERTO es el del servidor PostgreSQL $otro de este equipo: elija otro con --puerto."
  if command -v ss >/dev/null && [[ -n "$(ss -Hltn "sport = :$PUERTO" 2>/dev/null)" ]]; then
    error "otro programa de este equipo ya escucha en el puerto $PUERTO: elija otro con --puerto."
  fi
fi

# The key as the server checks it when it starts: a file that belongs to
# the server's user (the owner of its data folder; then with no access for
# anyone else, as 0600) or to root (then at most readable by its group, as
# 0640), and that the server's user can read. A key the server would
# refuse leaves it unable to start.
USUARIO_SERVIDOR=
comprobar_clave() {
  local clave="$1" uid modo
  [[ -f "$clave" ]] || error "la clave $clave no es un archivo"
  if [[ -z "$USUARIO_SERVIDOR" ]]; then
    USUARIO_SERVIDOR="$(stat -c %U "$("${PSQL[@]}" -At -c 'SHOW data_directory')")" ||
      error "no se pudo saber con qué usuario corre el servidor"
  fi
  read -r uid modo < <(stat -L -c '%u %a' "$clave")
  modo=$((8#$modo))
  if [[ "$uid" == "$(id -u "$USUARIO_SERVIDOR")" ]]; then
    ((modo & 8#077)) && error "la clave $clave tiene permisos $(printf '%04o' "$modo"): el servidor solo la acepta
sin acceso para el grupo ni para otros (chmod 600 $clave)."
  elif [[ "$uid" == 0 ]]; then
    ((modo & 8#037)) && error "la clave $clave tiene permisos $(printf '%04o' "$modo"): siendo de root, el servidor solo
la acepta legible a lo sumo por su grupo (chmod 640 $clave)."
  else
    error "la clave $clave debe pertenecer al usuario del servidor ($USUARIO_SERVIDOR) o a root
(chown $USUARIO_SERVIDOR $clave)."
  fi
  if [[ "$(id -un)" == "$USUARIO_SERVIDOR" ]]; then
    test -r "$clave"
  elif [[ "$(id -u)" == 0 ]]; then
    runuser -u "$USUARIO_SERVIDOR" -- test -r "$clave"
  fi || error "el servidor (usuario $USUARIO_SERVIDOR) no puede leer la clave $clave"
  return 0
}
# A key given is checked before anything is changed.
[[ -z "$CLAVE_CERTIFICADO" ]] || comprobar_clave "$CLAVE_CERTIFICADO"

# A psql command that sets the variable $1 to the text $2, quoted.
variable() { printf '\\set %s '\''%s'\''\n' "$1" "$(printf '%s' "$2" | sed "s/\\\\/\\\\\\\\/g; s/'/\\\\'/g")"; }

# Restarts or reloads the server: through systemd when it runs the system,
# else with the cluster's own tool (a server of the tests: its reload, or
# the restart CORVANEL_REINICIAR gives). A failure is said, and the rest goes
# on: whether the server answers again is checked after it.
servicio() {
  if ((!INSTALAR)); then
    if [[ "$1" == restart && -n "${CORVANEL_REINICIAR:-}" ]]; then
      bash -c "$CORVANEL_REINICIAR" && return 0
    else
      "${PSQL[@]}" -c 'SELECT pg_reload_conf()' >/dev/null && return 0
    fi
  elif [[ -d /run/systemd/system ]] && command -v systemctl >/dev/null; then
    systemctl "$1" "postgresql@$VERSION-$CLUSTER" && return 0
  elif command -v pg_ctlcluster >/dev/null; then
    pg_ctlcluster "$VERSION" "$CLUSTER" "$1" && return 0
  fi
  echo "servidor-postgresql: no se pudo hacer \"$1\" del servidor; hágalo a mano con \"pg_ctlcluster ${VERSION:-VERSION} ${CLUSTER:-main} $1\" (o \"systemctl $1 postgresql@${VERSION:-VERSION}-${CLUSTER:-main}\")." >&2
}

# Waits until the server answers again, at most ESPERA_SERVIDOR seconds.
responde() { "${PSQL[@]}" -c 'SELECT 1' >/dev/null 2>&1; }
esperar_servidor() {
  local i
  for ((i = 0; i < ESPERA_SERVIDOR; i++)); do
    responde && return 0
    sleep 1
  done
  responde
}

# ---- The block of access rules this script keeps at the top of
# pg_hba.conf, and how that file is replaced.
INICIO="# Corvanelo: inicio de las reglas de servidor-postgresql.sh (se rehacen al volver a ejecutarlo)"
FIN="# Corvanelo: fin de sus reglas"
# pg_hba.conf without that block (nor the unencrypted rule of the office
# network that older versions of this script wrote).
hba_sin_bloque() {
  awk -v i="$INICIO" -v f="$FIN" '
    $0 == i { dentro = 1; next }
    $0 == f { dentro = 0; next }
    dentro { next }
    $0 == "# Corvanelo: red local" { saltar = 1; next }
    saltar && $1 == "host" { saltar = 0; next }
    { saltar = 0; print }' "$HBA"
}
# Puts the text $1 in place of pg_hba.conf when it differs (false when it
# does not): written whole beside the file, with its owner and permissions,
# then put in its place in one step, so that a run cut short leaves the
# rules as they were. The rules before this run stay in pg_hba.conf.anterior.
escribir_hba() {
  [[ "$1" != "$(cat "$HBA")" ]] || return 1
  rm -f -- "$HBA".nuevo.*
  local temporal
  temporal="$(mktemp "$HBA.nuevo.XXXXXX")"
  chmod --reference="$HBA" "$temporal"
  [[ "$(id -u)" != 0 ]] || chown --reference="$HBA" "$temporal"
  printf '%s\n' "$1" >"$temporal"
  sync "$temporal" 2>/dev/null || true
  cp -p "$HBA" "$HBA.anterior"
  mv -f "$temporal" "$HBA"
}
# Has Avahi read its services again; false when it does not run here. $1
# says what follows a reload that failed.
recargar_avahi() {
  if [[ -d /run/systemd/system ]] && command -v systemctl >/dev/null; then
    systemctl reload-or-restart avahi-daemon >/dev/null 2>&1 ||
      echo "Aviso: no se pudo recargar avahi-daemon; $1." >&2
  elif avahi-daemon --check 2>/dev/null; then
    avahi-daemon --reload >/dev/null 2>&1 ||
      echo "Aviso: no se pudo recargar avahi-daemon; hágalo con \"avahi-daemon --reload\"." >&2
  else
    return 1
  fi
}
# The folder of Avahi's services (with --sin-instalar, only the one
# CORVANEL_AVAHI_SERVICIOS names: the tests').
servicios="${CORVANEL_AVAHI_SERVICIOS:-}"
((!INSTALAR)) || servicios="${servicios:-/etc/avahi/services}"

# ---- Stop sharing (--dejar-de-compartir): the other computers lose their
# way in, this one keeps it, and nothing is deleted.
if ((DEJAR)); then
  # Refused while the program of another computer has the database open:
  # it would go on working on the server until it closes, and then find
  # no way back. A session names itself "Corvanelo/COMPUTER/PID/ID", ID
  # that of the computer's installation (the program's version before
  # named none): one of this computer bears its ID, or, without one, its
  # name, and comes over its socket, the loopback or its own address.
  # Another computer of the same name is another all the same.
  maquina="$(hostname)"
  # This computer's installation ids, by the program's rule
  # (platform::InstallationId): twelve hexadecimal digits of a hash of the
  # machine id; on a system without one, the twelve random digits the
  # program made and keeps in its settings (section "Equipo", key
  # "Id_Instalacion") for each user it runs for. The machine id's files
  # may be named in CORVANEL_ARCHIVOS_ID_MAQUINA (the tests': none).
  ids_equipo=" "
  # The id of the machine id file $1, by the program's rule
  # (platform::InstallationIdOfMachineId; nothing when it holds none): its
  # first 64 bytes, blanks at both ends dropped (a blank or a zero byte
  # inside spoils it), in lower case, must be 32 hexadecimal digits.
  id_de_maquina() {
    local m
    m="$(head -c 64 "$1" 2>/dev/null | tr '\0A-F' 'xa-f'; echo x)" || return 0
    m="${m%x}"
    m="${m#"${m%%[![:space:]]*}"}"
    m="${m%"${m##*[![:space:]]}"}"
    [[ "$m" =~ ^[0-9a-f]{32}$ ]] || return 0
    printf 'Corvanelo:%s' "$m" | sha256sum | cut -c1-12
  }
  for f in ${CORVANEL_ARCHIVOS_ID_MAQUINA-/etc/machine-id /var/lib/dbus/machine-id}; do
    m="$(id_de_maquina "$f")"
    if [[ -n "$m" ]]; then
      ids_equipo+="$m "
      break
    fi
  done
  if [[ "$ids_equipo" == " " ]]; then
    # The program's settings file of each user of this computer, and of
    # the user who runs this.
    while IFS= read -r ajustes; do
      [[ -r "$ajustes" ]] || continue
      id="$(awk -F= '/^[[:space:]]*\[/ { seccion = tolower($0); gsub(/[[:space:]]/, "", seccion); next }
        seccion == "[equipo]" { clave = tolower($1); gsub(/[[:space:]]/, "", clave)
          if (clave == "id_instalacion") { valor = tolower($2); gsub(/[[:space:]"]/, "", valor) } }
        END { print valor }' "$ajustes" 2>/dev/null)" || true
      if [[ "$id" =~ ^[0-9a-f]{12}$ && "$ids_equipo" != *" $id "* ]]; then ids_equipo+="$id "; fi
    done < <({
      getent passwd | cut -d: -f6 | sed 's|$|/.config|'
      echo "${XDG_CONFIG_HOME:-$HOME/.config}"
    } | sed 's|$|/Corvanelo/Corvanelo.ini|' | sort -u)
  fi
  # Reads a session's name into equipo, proceso and instalacion (empty for
  # a name without the id); false for a name that is not the program's.
  leer_nombre() {
    [[ "$1" =~ ^Corvanelo/([^/]*)/([0-9]+)(/([^/]+))?$ ]] || return 1
    equipo="${BASH_REMATCH[1]}"
    proceso="${BASH_REMATCH[2]}"
    instalacion="${BASH_REMATCH[4]}"
  }
  # Whether a session's name (read) is of this computer.
  de_este_equipo() {
    if [[ -n "$instalacion" ]]; then
      [[ "$ids_equipo" == *" $instalacion "* ]]
    else
      [[ "$equipo" == "$maquina" ]]
    fi
  }
  # How a list names a program of another computer, as the program's own
  # lists do: its computer ("(sin nombre)" for none; a name that is not the
  # program's as it stands), its user ($2), installation, since when ($3,
  # "conectado desde las 10:42") and address ($4, when known).
  nombrar() {
    local equipo proceso instalacion
    leer_nombre "$1" || equipo="$1" instalacion=
    printf '%s (usuario %s, instalación %s, %s%s)' "${equipo:-(sin nombre)}" "${2:-desconocido}" \
      "${instalacion:-desconocida}" "$3" "${4:+, dirección $4}"
  }
  # The text of the SQL time $1 as the lists give it: "las 10:42" today,
  # else "el 17/12/26 a las 10:42" (the server's time zone, this computer's).
  cuando() {
    echo "CASE WHEN ($1)::date = current_date THEN 'las ' || to_char($1, 'HH24:MI') ELSE 'el ' ||
      to_char($1, 'DD/MM/YY') || ' a las ' || to_char($1, 'HH24:MI') END"
  }
  # Fields of psql's rows are parted by a character no name bears.
  separador=$'\x1f'
  propias=" $(ip -o addr show 2>/dev/null | awk '{ sub(/\/.*/, "", $4); printf "%s ", $4 }' || true) "
  # Each program connected once (a program has several connections), by its
  # name and user.
  sesiones="$({
    printf '\\set base %s\n' "$BASE"
    echo "SELECT application_name, coalesce(usename, ''), coalesce(host(min(client_addr)), ''),
      $(cuando 'min(backend_start)') FROM pg_stat_activity WHERE datname = :'base' AND
      application_name LIKE 'Corvanelo/%' GROUP BY 1, 2 ORDER BY 1, 2;"
  } | "${PSQL[@]}" -At -F "$separador")" || error "no se pudo saber quién está conectado a la base \"$BASE\""
  otros=""
  while IFS="$separador" read -r nombre usuario direccion desde; do
    [[ -n "$nombre" ]] || continue
    leer_nombre "$nombre" || equipo="$nombre" instalacion=x
    if de_este_equipo && [[ -z "$direccion" || "$direccion" == 127.* || "$direccion" == ::1 ||
          "$propias" == *" $direccion "* ]]; then
      continue
    fi
    otros+="
    $(nombrar "$nombre" "$usuario" "conectado desde $desde" "$direccion")"
  done <<<"$sesiones"
  [[ -z "$otros" ]] || error "el programa de estos equipos tiene abierta la base \"$BASE\":$otros
Ciérrelo en cada uno y vuelva a ejecutar este programa; no se cambió nada."

  # The program of another computer may have it open without being
  # connected (the server restarted since, and it connects again at its
  # next statement), or may have ended without closing: each connection of
  # the program records itself in the database (corvanel.sesiones, made by
  # preparacion-servidor.sql) as it starts, and the program deletes its
  # records as it closes. The programs recorded none of whose connections
  # runs (corvanel.sesiones_ausentes) are named, each name and user once;
  # with --forzar the script goes on and deletes their records. This
  # computer's (by its installation id) keep their way in; a record without
  # the id, of an earlier version, may be another computer's of this one's
  # name: named. A table of an earlier preparation (the script run since
  # makes it of today) records no connections: its records of a name that no
  # program connected bears are away.
  existe_base="$(printf '\\set base %s\nSELECT count(*) FROM pg_database WHERE datname = :'"'"'base'"'"';\n' "$BASE" |
    "${PSQL[@]}" -At)" || error "no se pudo saber si existe la base \"$BASE\""
  forma=""
  if [[ "$existe_base" == 1 ]]; then
    forma="$("${PSQL[@]}" -At -d "$BASE" -c "SELECT CASE WHEN to_regprocedure('corvanel.sesiones_ausentes()') IS NOT
      NULL THEN 'hoy' WHEN to_regclass('corvanel.sesiones') IS NOT NULL THEN 'anterior' END")" ||
      error "no se pudo saber qué equipos tenían abierta la base \"$BASE\""
  fi
  if [[ "$forma" == hoy ]]; then
    no_conectadas="SELECT nombre, usuario, desde FROM corvanel.sesiones_ausentes()"
  else
    no_conectadas="SELECT s.nombre, to_jsonb(s) ->> 'usuario' AS usuario, min(s.desde) AS desde FROM
      corvanel.sesiones s WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.datname = current_database()
      AND a.application_name = s.nombre) GROUP BY 1, 2"
  fi
  anotadas=""
  if [[ -n "$forma" ]]; then
    anotadas="$("${PSQL[@]}" -At -F "$separador" -d "$BASE" -c "SELECT a.nombre, coalesce(a.usuario, ''),
      $(cuando a.desde) FROM ($no_conectadas) a ORDER BY 1, 2")" ||
      error "no se pudo saber qué equipos tenían abierta la base \"$BASE\""
  fi
  ausentes=""
  olvidar=()
  while IFS="$separador" read -r nombre usuario desde; do
    [[ -n "$nombre$usuario$desde" ]] || continue
    ! leer_nombre "$nombre" || [[ -z "$instalacion" || "$ids_equipo" != *" $instalacion "* ]] || continue
    olvidar+=("$nombre" "$usuario")
    ausentes+="
    $(nombrar "$nombre" "$usuario" "programa abierto desde $desde")"
  done <<<"$anotadas"
  if [[ -n "$ausentes" ]] && ((!FORZAR)); then
    error "el programa de estos equipos tenía abierta la base \"$BASE\" y no volvió a conectarse desde entonces
(por ejemplo, porque el servidor se reinició):$ausentes
Si el programa sigue abierto en alguno de ellos, guarde allí lo que tenga escrito y ciérrelo: una vez
que este equipo deje de compartir la base, ese equipo ya no podrá guardar nada en ella. Luego, o si ya
no lo tienen abierto (lo cerraron, se apagaron o se cortó la luz), vuelva a ejecutar este programa
con --forzar. No se cambió nada."
  fi

  # The announcement goes first: no computer finds the server any more.
  anuncio="no estaba anunciado"
  if [[ -n "$servicios" && -e "$servicios/corvanelo.service" ]]; then
    rm -f -- "$servicios/corvanelo.service"
    anuncio="se quitó el anuncio ($servicios/corvanelo.service)"
    ((!INSTALAR)) || recargar_avahi "deja de anunciarse con su próximo arranque" || true
  fi

  # The block keeps the socket's rules, the loopback's and the refusals;
  # the rules of the office networks go.
  quitadas=()
  bloque=()
  while IFS= read -r linea; do
    read -r tipo _ _ red _ <<<"$linea"
    if [[ ( "$tipo" == hostssl || "$tipo" == host ) && "$red" != all && "$red" != 127.0.0.1/32 && "$red" != ::1/128 ]]; then
      [[ " ${quitadas[*]} " == *" $red "* ]] || quitadas+=("$red")
      continue
    fi
    bloque+=("$linea")
  done < <(awk -v i="$INICIO" -v f="$FIN" '$0 == i { dentro = 1; next } $0 == f { dentro = 0; next } dentro' "$HBA")
  nuevo_hba="$(
    echo "$INICIO"
    ((${#bloque[@]} == 0)) || printf '%s\n' "${bloque[@]}"
    echo "$FIN"
    hba_sin_bloque
  )"
  if ((${#bloque[@]} == 0)); then
    reglas="no había reglas suyas en $HBA"
  elif escribir_hba "$nuevo_hba"; then
    reglas="se quitaron de $HBA las reglas de las redes ${quitadas[*]:-(ninguna)}; las de antes quedan en $HBA.anterior"
  else
    reglas="$HBA no tenía reglas para otras redes"
  fi
  servicio reload

  # The records of the programs not back go once no other computer can
  # come in (each only while it is still not connected).
  anotaciones=""
  if ((${#olvidar[@]})); then
    if {
      echo "BEGIN;"
      for ((i = 0; i < ${#olvidar[@]}; i += 2)); do
        variable nombre "${olvidar[i]}"
        variable usuario "${olvidar[i + 1]}"
        echo "DELETE FROM corvanel.sesiones s WHERE s.nombre = :'nombre' AND
          coalesce(to_jsonb(s) ->> 'usuario', '') = :'usuario' AND (s.nombre, coalesce(to_jsonb(s) ->> 'usuario', ''))
          IN (SELECT a.nombre, coalesce(a.usuario, '') FROM ($no_conectadas) a);"
      done
      echo "COMMIT;"
    } | "${PSQL[@]}" -d "$BASE"; then
      anotaciones="
 - Se borró que el programa seguía abierto en:$ausentes"
    else
      anotaciones="
 - No se pudo borrar que el programa seguía abierto en:$ausentes
   (\"No usar en red\" volverá a preguntar por ellos)."
    fi
  fi

  cat <<EOT

Se dejó de compartir la base de datos "$BASE" de la máquina "$maquina":
 - Acceso desde la red local: $reglas.
 - Anuncio en la red local (Avahi): $anuncio.$anotaciones
 - La base de datos "$BASE", sus usuarios y el acceso desde este equipo
   quedan como estaban.

Qué falta hacer:
 1. En este equipo, abra Corvanelo y su "Asistente de configuración de red";
    elija "No usar en red": el programa trae a este equipo la base de datos
    del servidor (con el usuario administrador $ADMIN, si se lo pide) y
    vuelve a trabajar con su propio archivo.
 2. Los otros equipos ya no llegan a este servidor: en cada uno, elija "No
    usar en red" en el mismo asistente (trabajará con su propio archivo) o
    escriba otro servidor.
 3. Para volver a compartirla, ejecute otra vez este programa con los
    usuarios, sin --dejar-de-compartir.
EOT
  exit 0
fi

# A password, from the terminal (twice, unseen) or one line of the input,
# exactly as typed: spaces at its ends, backslashes and quotes included.
leer_clave() {
  local quien="$1" otra
  if [[ -t 0 ]]; then
    IFS= read -r -s -p "Contraseña para $quien: " clave; echo >&2
    IFS= read -r -s -p "Repítala: " otra; echo >&2
    [[ "$clave" == "$otra" ]] || error "las contraseñas de $quien no coinciden"
  else
    IFS= read -r clave || error "falta la contraseña de $quien en la entrada"
  fi
  [[ -n "$clave" ]] || error "la contraseña de $quien está vacía"
}

# What the server stores of a password (a SCRAM-SHA-256 verifier, RFC 5802
# and 7677), made here from the password on standard input: the server then
# receives the verifier alone, and no log of its statements can hold the
# password. The password is normalised as the server normalises it
# (SASLprep, RFC 4013): text that is ASCII, not UTF-8 or holds a character
# SASLprep prohibits is taken as it is.
verificador_scram() {
  perl -e '
    use strict; use warnings;
    use Digest::SHA qw(hmac_sha256 sha256);
    use Encode qw(decode encode);
    use MIME::Base64 qw(encode_base64);
    use Unicode::Normalize qw(NFKC);
    binmode STDIN;
    my $clave = do { local $/; <STDIN> };
    if ($clave =~ /[^\x00-\x7f]/) {
      my $texto = eval { decode("UTF-8", $clave, Encode::FB_CROAK | Encode::LEAVE_SRC) };
      if (defined $texto) {
        $texto =~ s/[\x{a0}\x{1680}\x{2000}-\x{200b}\x{202f}\x{205f}\x{3000}]/ /g;
        $texto =~ s/[\x{ad}\x{34f}\x{1806}\x{180b}-\x{180d}\x{200c}\x{200d}\x{2060}\x{fe00}-\x{fe0f}\x{feff}]//g;
        $texto = NFKC($texto);
        my $prohibido = qr/[\x{0}-\x{1f}\x{7f}-\x{a0}\x{340}\x{341}\x{6dd}\x{70f}\x{1680}\x{180e}\x{2000}-\x{200f}\x{2028}-\x{202f}\x{205f}-\x{2063}\x{206a}-\x{206f}\x{2ff0}-\x{2ffb}\x{3000}\x{d800}-\x{dfff}\x{e000}-\x{f8ff}\x{fdd0}-\x{fdef}\x{fff9}-\x{ffff}\x{1d173}-\x{1d17a}\x{e0001}\x{e0020}-\x{e007f}\x{f0000}-\x{10ffff}]|\p{Cn}|[\x{1fffe}\x{1ffff}\x{2fffe}\x{2ffff}\x{3fffe}\x{3ffff}\x{4fffe}\x{4ffff}\x{5fffe}\x{5ffff}\x{6fffe}\x{6ffff}\x{7fffe}\x{7ffff}\x{8fffe}\x{8ffff}\x{9fffe}\x{9ffff}\x{afffe}\x{affff}\x{bfffe}\x{bffff}\x{cfffe}\x{cffff}\x{dfffe}\x{dffff}\x{efffe}\x{effff}]/;
        my $bidi_mal = $texto =~ /[\p{Bidi_Class:R}\p{Bidi_Class:AL}]/ &&
          ($texto =~ /\p{Bidi_Class:L}/ || $texto !~ /^[\p{Bidi_Class:R}\p{Bidi_Class:AL}]/ ||
           $texto !~ /[\p{Bidi_Class:R}\p{Bidi_Class:AL}]$/);
        $clave = encode("UTF-8", $texto) if length($texto) && $texto !~ $prohibido && !$bidi_mal;
      }
    }
    open(my $azar, "<:raw", "/dev/urandom") or die "/dev/urandom: $!\n";
    read($azar, my $sal, 16) == 16 or die "/dev/urandom\n";
    my $u = hmac_sha256($sal . pack("N", 1), $clave);
    my $salada = $u;
    for (2 .. 4096) { $u = hmac_sha256($u, $clave); $salada ^= $u; }
    my $b64 = sub { encode_base64($_[0], "") };
    print "SCRAM-SHA-256\$4096:", $b64->($sal), "\$", $b64->(sha256(hmac_sha256("Client Key", $salada))), ":",
      $b64->(hmac_sha256("Server Key", $salada)), "\n";
  '
}

# ---- This computer's own network cards: an interface with a device of its
# own (/sys/class/net/IF/device: a PCI or USB card, Wi-Fi included), or a
# bridge, bond or VLAN over one. The interfaces of containers, virtual
# machines and VPNs (docker0, virbr0, veth*, tun0, wg0...) have none: their
# networks are not the office's.
SYS_NET="${CORVANEL_SYS_NET:-/sys/class/net}"
es_tarjeta() {
  local abajo
  [[ -e "$SYS_NET/$1/device" ]] && return 0
  (("${2:-0}" < 4)) || return 1
  for abajo in "$SYS_NET/$1"/lower_* "$SYS_NET/$1"/brif/*; do
    [[ -e "$abajo" ]] || continue
    abajo="${abajo##*/}"
    es_tarjeta "${abajo#lower_}" $((${2:-0} + 1)) && return 0
  done
  return 1
}
# The private IPv4 addresses of those cards: "address/prefix interface", a
# line each.
direcciones_de_tarjetas() {
  local _n interfaz _inet direccion _resto
  while read -r _n interfaz _inet direccion _resto; do
    interfaz="${interfaz%%@*}"
    [[ "$direccion" =~ ^(10\.|192\.168\.|172\.(1[6-9]|2[0-9]|3[01])\.)[0-9.]+/[0-9]+$ ]] || continue
    ! es_tarjeta "$interfaz" || echo "$direccion $interfaz"
  done < <(ip -o -4 addr show scope global 2>/dev/null || true)
}
# The network of an address with its prefix: 192.168.1.7/24 is in
# 192.168.1.0/24.
red_de() {
  local a b c d n="${1#*/}" x
  IFS=. read -r a b c d <<<"${1%/*}"
  x=$(((a << 24 | b << 16 | c << 8 | d) & (n == 0 ? 0 : 0xffffffff << (32 - n) & 0xffffffff)))
  echo "$((x >> 24 & 255)).$((x >> 16 & 255)).$((x >> 8 & 255)).$((x & 255))/$n"
}
tarjetas=()
while read -r t; do tarjetas+=("$t"); done < <(direcciones_de_tarjetas)

if ((${#REDES[@]} == 0)); then
  # The networks of this computer's own cards.
  halladas=""
  for t in "${tarjetas[@]}"; do
    red="$(red_de "${t% *}")"
    [[ " ${REDES[*]} " == *" $red "* ]] || REDES+=("$red")
    halladas+="${halladas:+, }$red (${t#* })"
  done
  if [[ -n "$halladas" ]]; then
    echo "Se permiten las redes de las tarjetas de red de este equipo: $halladas."
  else
    echo "Las tarjetas de red de este equipo no tienen ninguna red privada IPv4 que permitir."
  fi
  echo "Para permitir otras (o solo algunas), vuelva a ejecutar este programa con --red RED por cada una
(por ejemplo --red 192.168.1.0/24); las que permitió una ejecución anterior se conservan, y
--dejar-de-compartir las quita."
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

NUEVOS=()
for u in "${USUARIOS[@]}"; do
  if existe_usuario "$u"; then
    echo "El usuario $u ya existe: se deja como está, con su contraseña."
    {
      printf '\\set usuario %s\n\\set grupo %s\n' "$u" "$GRUPO"
      echo "SELECT format('GRANT %I TO %I', :'grupo', :'usuario') WHERE NOT pg_has_role(:'usuario', :'grupo', 'MEMBER') \\gexec"
    } | "${PSQL[@]}"
    continue
  fi
  leer_clave "$u"
  verificador="$(printf '%s' "$clave" | verificador_scram)" || error "no se pudo cifrar la contraseña de $u"
  clave=
  {
    printf '\\set usuario %s\n\\set grupo %s\n' "$u" "$GRUPO"
    variable verificador "$verificador"
    cat <<'SQL'
SELECT format('CREATE ROLE %I LOGIN', :'usuario')
  WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'usuario') \gexec
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'usuario', :'verificador') \gexec
SELECT format('GRANT %I TO %I', :'grupo', :'usuario') \gexec
SQL
  } | "${PSQL[@]}"
  NUEVOS+=("$u")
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
    leer_clave "el administrador $ADMIN"
    verificador="$(printf '%s' "$clave" | verificador_scram)" || error "no se pudo cifrar la contraseña de $ADMIN"
    clave=
    variable verificador "$verificador"
    cat <<'SQL'
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', :'admin', :'verificador', :'dueno') \gexec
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
-- What the program's statements name, made by the owner: the users may
-- not make them.
SELECT format('SET ROLE %I', :'dueno') \gexec
SQL
  cat "$PREPARACION"
  cat <<'SQL'
RESET ROLE;
SQL
} | "${PSQL[@]}" -d "$BASE"

# ---- Encryption. The server encrypts connections with the certificate
# given, else with Debian's own (ssl-cert) when it does not encrypt yet; a
# server that already encrypts keeps its certificate.
cambios=0
reiniciar=0
SNAKEOIL_CERT=/etc/ssl/certs/ssl-cert-snakeoil.pem
SNAKEOIL_CLAVE=/etc/ssl/private/ssl-cert-snakeoil.key
cifrado="$("${PSQL[@]}" -At -c 'SHOW ssl')"
if [[ -z "$CERTIFICADO" && "$cifrado" != on ]]; then
  if ((INSTALAR)); then
    if ! dpkg-query -W -f='${Status}' ssl-cert 2>/dev/null | grep -q "install ok installed"; then
      echo "Instalando ssl-cert para cifrar las conexiones..."
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ssl-cert
    fi
    [[ -f "$SNAKEOIL_CLAVE" ]] || make-ssl-cert generate-default-snakeoil
    # The server reads the key through the group ssl-cert; a server that
    # was not in it gets it at its next start.
    if ! id -nG postgres | tr ' ' '\n' | grep -qx ssl-cert; then
      usermod -a -G ssl-cert postgres
      reiniciar=1
    fi
  fi
  [[ -f "$SNAKEOIL_CERT" ]] || error "el servidor no cifra las conexiones y no hay certificado en $SNAKEOIL_CERT:
instale el paquete ssl-cert o indique --certificado y --clave-certificado."
  CERTIFICADO="$SNAKEOIL_CERT"
  CLAVE_CERTIFICADO="$SNAKEOIL_CLAVE"
fi
if [[ -n "$CERTIFICADO" ]]; then
  comprobar_clave "$CLAVE_CERTIFICADO"
  {
    variable certificado "$CERTIFICADO"
    variable clave "$CLAVE_CERTIFICADO"
    cat <<'SQL'
SELECT format('ALTER SYSTEM SET ssl_cert_file = %L', :'certificado') \gexec
SELECT format('ALTER SYSTEM SET ssl_key_file = %L', :'clave') \gexec
ALTER SYSTEM SET ssl = on;
SQL
  } | "${PSQL[@]}"
  cambios=1
  # A server of the tests restarts only when told how.
  ((INSTALAR)) || [[ -z "${CORVANEL_REINICIAR:-}" ]] || reiniciar=1
  echo "El servidor cifra las conexiones con el certificado $CERTIFICADO."
else
  echo "El servidor ya cifra las conexiones: se deja su certificado."
fi

# ---- Access rules. One block at the top of pg_hba.conf, made again at each
# run, lets the group (and the owner's administrator) into the program's
# database only: over the network encrypted (hostssl) from the local
# networks and this computer, over the local socket with the password;
# everything else of theirs is refused, whatever the rules below it allow.
# What an earlier run let in is kept (the unencrypted "host" rules of older
# versions of this script become "hostssl" ones).
permitidas=()
agregar() {
  local linea="$1" l
  for l in "${permitidas[@]}"; do [[ "$l" == "$linea" ]] && return 0; done
  permitidas+=("$linea")
}
while read -r tipo base quien resto; do
  [[ -n "${tipo:-}" ]] || continue
  nombre_valido "$base" && [[ "$quien" =~ ^\+[a-z_][a-z0-9_]{0,62}$ ]] || continue
  if [[ "$tipo" == local ]]; then
    agregar "local    $base    $quien    scram-sha-256"
  else
    red="${resto%% *}"
    red_valida "$red" && agregar "hostssl    $base    $quien    $red    scram-sha-256"
  fi
done < <(awk -v i="$INICIO" -v f="$FIN" '
  $0 == i { dentro = 1; next }
  $0 == f { dentro = 0; next }
  dentro && ($1 == "hostssl" || $1 == "local") && $NF == "scram-sha-256" { print }
  anterior == "# Corvanelo: red local" && $1 == "host" { print }
  { anterior = $0 }' "$HBA")
for quien in "$GRUPO" "$DUENO"; do
  agregar "local    $BASE    +$quien    scram-sha-256"
  for red in 127.0.0.1/32 ::1/128 "${REDES[@]}"; do
    agregar "hostssl    $BASE    +$quien    $red    scram-sha-256"
  done
done
resto_hba="$(hba_sin_bloque)"
nuevo_hba="$(
  echo "$INICIO"
  printf '%s\n' "${permitidas[@]}"
  for quien in "$GRUPO" "$DUENO"; do
    echo "local    all    +$quien    reject"
    echo "host    all    +$quien    all    reject"
  done
  echo "$FIN"
  printf '%s\n' "$resto_hba"
)"
escribir_hba "$nuevo_hba" && cambios=1
REDES=()
for l in "${permitidas[@]}"; do
  [[ "$l" == hostssl* ]] && read -r _ _ _ red _ <<<"$l" && [[ " ${REDES[*]} " != *" $red "* ]] && REDES+=("$red")
done

razon="escuche en la red y cifre las conexiones"
if ((INSTALAR)); then
  listen="$("${PSQL[@]}" -At -c 'SHOW listen_addresses')"
  if [[ "$listen" != "*" ]]; then
    "${PSQL[@]}" -c "ALTER SYSTEM SET listen_addresses = '*'"
    reiniciar=1
  fi
  # The port asked for (a number, checked above), as the server's own
  # setting: Debian's tools (pg_lsclusters, pg_ctlcluster) read it there too.
  if [[ "$PUERTO" != "$PUERTO_SERVIDOR" ]]; then
    "${PSQL[@]}" -c "ALTER SYSTEM SET port = $PUERTO"
    reiniciar=1
    razon="escuche en la red en el puerto $PUERTO (hasta ahora, el $PUERTO_SERVIDOR) y cifre las conexiones"
  fi
fi
if ((reiniciar)); then
  echo "Reiniciando PostgreSQL para que $razon..."
  servicio restart
  if ((INSTALAR)) && [[ "$PUERTO" != "$PUERTO_SERVIDOR" ]]; then
    PUERTO_SERVIDOR="$PUERTO"
    psql_en "$PUERTO"
  fi
  esperar_servidor || error "PostgreSQL no volvió a responder tras reiniciarlo (puerto $PUERTO): el servidor no está listo.
Revise su registro (\"journalctl -u postgresql@${VERSION:-VERSION}-${CLUSTER:-main}\" o /var/log/postgresql/), corrija lo que diga y vuelva
a ejecutar este programa."
elif ((cambios)) || ((!INSTALAR)); then
  servicio reload
fi

# Announcing the server on the local network (Avahi, DNS-SD), so that the
# program on the other computers finds it by itself: the service type
# _corvanelo._tcp, the server's port, and the database in the TXT record.
# CORVANEL_AVAHI_SERVICIOS names another folder for the service file (the
# tests: with --sin-instalar nothing is written unless it is set).
if ((INSTALAR)); then
  if ! dpkg-query -W -f='${Status}' avahi-daemon 2>/dev/null | grep -q "install ok installed"; then
    echo "Instalando Avahi para anunciar el servidor en la red local..."
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq avahi-daemon
  fi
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
    if [[ -d /run/systemd/system ]] && command -v systemctl >/dev/null; then
      systemctl enable --now avahi-daemon >/dev/null 2>&1 || true
    fi
    recargar_avahi "el anuncio empieza con su próximo arranque" || {
      # No service manager starts it on this computer.
      echo "Aviso: Avahi no está en marcha y en este equipo nada lo inicia. Inícielo, como administrador, con
\"avahi-daemon -D\" (y cada vez que se encienda el equipo); mientras no corra, los otros equipos no encuentran
este servidor por sí solos: escriba su dirección en el asistente." >&2
    }
  fi
  echo "Anunciado en la red local con Avahi ($servicios/corvanelo.service); si este equipo tiene un"
  echo "cortafuegos, permita también el puerto UDP 5353 (mDNS) desde la red local."
fi

# The fingerprint the other PCs record of the certificate, for the
# administrator to compare.
certificado_en_uso="$CERTIFICADO"
if [[ -z "$certificado_en_uso" ]]; then
  certificado_en_uso="$("${PSQL[@]}" -At -c 'SHOW ssl_cert_file')"
  [[ "$certificado_en_uso" == /* ]] ||
    certificado_en_uso="$("${PSQL[@]}" -At -c 'SHOW data_directory')/$certificado_en_uso"
fi
huella="$(openssl x509 -noout -fingerprint -sha256 -in "$certificado_en_uso" 2>/dev/null | sed 's/^[^=]*=//' || true)"

maquina="$(hostname)"
# The addresses of this computer's own cards on private IPv4 networks: an
# office's network may not resolve the computer's name.
direcciones=()
for t in "${tarjetas[@]}"; do direcciones+=("${t%%/*}"); done
if ((${#direcciones[@]})); then
  donde="la máquina \"$maquina\" (o, si ese nombre no se encuentra en la red, su dirección:
    ${direcciones[*]})"
else
  donde="la máquina \"$maquina\""
fi
# A database that already holds the program's tables was moved here by an
# earlier run's wizard: a run for a new user does not ask for it again.
if [[ "$(printf "SELECT to_regclass('public.valores_configuracion') IS NOT NULL;\n" |
  "${PSQL[@]}" -At -d "$BASE" 2>/dev/null)" == t ]]; then
  paso_servidor=' 1. La base de datos de este equipo ya está en el servidor: no hace falta volver
    a pasarla. Este equipo sigue trabajando en ella.'
else
  paso_servidor=' 1. En este equipo, abra Corvanelo y su "Asistente de configuración de red";
    elija "Usar en red" y luego "Este equipo es el servidor": el asistente
    comprueba el servidor y pasa a él la base de datos de este equipo.'
fi
cat <<EOT

Servidor listo: base de datos "$BASE" en la máquina "$maquina"${direcciones[*]:+ (${direcciones[*]})}, puerto $PUERTO.
Usuarios nuevos del programa (grupo $GRUPO): ${NUEVOS[*]:-(ninguno)}
Redes permitidas (conexiones cifradas): ${REDES[*]:-(ninguna: agréguela con --red)}
Huella SHA-256 del certificado del servidor: ${huella:-(no se pudo leer)}

Qué falta hacer:
$paso_servidor
 2. En cada uno de los otros equipos, el mismo asistente con
    "Este equipo es un cliente": escriba $donde,
    la base "$BASE", su usuario y su contraseña, y pruebe la conexión.
 3. Si este equipo tiene un cortafuegos, permita el puerto TCP $PUERTO desde
    la red local.
 4. Para otra persona: vuelva a ejecutar este programa con su usuario.
EOT
