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
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The symbolizer of clang 16 is named to the sanitizers' runtime, so that
# its reports are symbolized by it whatever PATH holds.
if [[ -n "$SANITIZE" ]]; then
  export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-16/bin/llvm-symbolizer}"
  export UBSAN_SYMBOLIZER_PATH="${UBSAN_SYMBOLIZER_PATH:-$ASAN_SYMBOLIZER_PATH}"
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
