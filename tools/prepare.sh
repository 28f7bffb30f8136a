# Sourced by ./run and ./test: installs the Debian packages the project needs
# that are missing, then configures and builds into build/.
# With CORVANEL_SANITIZE (a list -fsanitize takes, e.g. address,undefined)
# it also installs clang 16, its sanitizers' runtime and its symbolizer
# (which the sanitizers' reports are given by, so that each frame of a
# stack names its function, file and line), and a new build folder
# (build-clang-asan/ unless CORVANEL_BUILD_DIR names another) is
# configured with clang 16 and those sanitizers.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SANITIZE="${CORVANEL_SANITIZE:-}"
if [[ -n "$SANITIZE" ]]; then
  BUILD="${CORVANEL_BUILD_DIR:-$ROOT/build-clang-asan}"
else
  BUILD="${CORVANEL_BUILD_DIR:-$ROOT/build}"
fi

# The windows are laid out for the metrics of Arial, which fontconfig gives
# as Liberation Sans; with DejaVu Sans alone (a new machine) captions are cut.
PACKAGES=(
  g++ cmake ninja-build ccache mold pkg-config python3
  qt6-base-dev libxcb1-dev libsqlite3-dev libzip-dev libshp-dev libpq-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 postgresql postgresql-common openssl unzip fonts-dejavu-core fonts-liberation2 oxygen-icon-theme python3-xlrd poppler-utils
  qt6-translations-l10n
)
[[ -z "$SANITIZE" ]] || PACKAGES+=(clang-16 libclang-rt-16-dev llvm-16)

# Another package install (a new machine installing its updates, another
# terminal) holds apt's locks: apt-get waits for them, up to
# CORVANEL_ESPERA_APT seconds in all, saying so first. apt-get waits for
# dpkg's lock itself (DPkg::Lock::Timeout); the package lists' lock, which
# "apt-get update" takes, it does not wait for, so it is waited for here.
ESPERA_APT="${CORVANEL_ESPERA_APT:-600}"
if [[ ! "$ESPERA_APT" =~ ^[0-9]{1,6}$ ]]; then
  echo "CORVANEL_ESPERA_APT debe ser un número de segundos (se dio \"$ESPERA_APT\")." >&2
  exit 2
fi

# The process that holds the lock file $1, as "program, proceso number", or
# nothing: the kernel's list of locks names it (apt's locks are fcntl's,
# which flock neither takes nor sees).
quien_bloquea() {
  local d i pid
  d="$(stat -c %d "$1" 2>/dev/null)" || return 0
  i="$(stat -c %i "$1")"
  pid="$(awk -v f="$(printf '%02x:%02x:%s' $(((d >> 8) & 0xfff)) $(((d & 0xff) | ((d >> 12) & 0xfff00))) "$i")" \
    '$0 !~ /->/ { for (k = 2; k <= NF; ++k) if ($k == f) { print $(k - 1); exit } }' /proc/locks 2>/dev/null)"
  [[ -n "$pid" ]] && echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo '?'), proceso $pid"
  return 0
}

# apt-get with the given arguments (the first its command), waiting for
# the lock it takes; when the lock is still held at the end of the wait,
# says what to do and ends the script with apt-get's code.
apt_get() {
  local cerrojo=/var/lib/dpkg/lock-frontend fin=$((SECONDS + ESPERA_APT)) quien salida codigo=0
  [[ "$1" != update ]] || cerrojo=/var/lib/apt/lists/lock
  quien="$(quien_bloquea "$cerrojo")"
  if [[ -n "$quien" ]]; then
    echo "Otra instalación de paquetes ($quien) tiene tomado el gestor de paquetes;" \
      "se espera a que termine, hasta $ESPERA_APT segundos..."
    if [[ "$1" == update ]]; then
      while [[ -n "$(quien_bloquea "$cerrojo")" ]] && ((SECONDS < fin)); do sleep 1; done
    fi
  fi
  salida="$(mktemp)"
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout="$((fin > SECONDS ? fin - SECONDS : 0))" "$@" 2>&1 | tee "$salida" ||
    codigo="${PIPESTATUS[0]}"
  if ((codigo != 0)) && grep -q 'lock' "$salida"; then
    quien="$(quien_bloquea "$cerrojo")"
    echo "El gestor de paquetes siguió tomado por otra instalación${quien:+ ($quien)} durante" \
      "$ESPERA_APT segundos. Espere a que esa instalación termine (si espera una respuesta, désela o" \
      "termínela) y vuelva a ejecutar esta orden; con CORVANEL_ESPERA_APT=segundos se espera más." >&2
  fi
  rm -f "$salida"
  ((codigo == 0)) || exit "$codigo"
}

missing=()
for p in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Instalando paquetes que faltan: ${missing[*]}"
  SUDO=()
  [[ "$(id -u)" == 0 ]] || SUDO=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The symbolizer of clang 16 is named to the sanitizers' runtime, so that
# its reports are symbolized by it whatever PATH holds.
if [[ -n "$SANITIZE" ]]; then
  export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-16/bin/llvm-symbolizer}"
  export UBSAN_SYMBOLIZER_PATH="${UBSAN_SYMBOLIZER_PATH:-$ASAN_SYMBOLIZER_PATH}"
fi
# Under the thread sanitizer, what happens inside Qt (not built for it) is
# left out of its reports; the build's own generators run under it too.
if [[ ",$SANITIZE," == *,thread,* ]]; then
  export TSAN_OPTIONS="suppressions=$ROOT/tools/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
fi

# ccache keys on paths relative to the checkout, so that another clone of the
# project on the same machine (a second folder, CI's clone) reuses what the
# first compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

if [[ ! -f "$BUILD/build.ninja" ]]; then
  if [[ -n "$SANITIZE" ]]; then
    CC=clang-16 CXX=clang++-16 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVANEL_SANITIZE="$SANITIZE"
  else
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
fi
cmake --build "$BUILD" --parallel "${CORVANEL_JOBS:-$(nproc)}"
