#!/usr/bin/env bash
# Runs every test program alone, its tests shuffled and repeated, with a few
# fixed seeds: a test that passes only after (or before) another, or only
# on a fast machine, fails here. Not part of ./test (it is slow).
#
#   tools/tests_sueltos.sh [PROGRAM...]     (default: every test program of ctest)
#
# Each run of a program (program, pass, seed) gets an empty folder of its own
# as working folder, HOME, TMPDIR and XDG folders. The file pass runs every
# program; the server pass runs the programs labelled "servidor" in ctest
# again with CORVANEL_TEST_ENGINE=postgresql, against a throwaway cluster the
# script starts (tools/test_server.sh) when the PostgreSQL server is
# installed. Variables:
#   CORVANEL_SEEDS             the seeds (default "11 29 47"); their number is
#                              the number of runs of each program per pass
#   CORVANEL_REPEAT            rounds of each run (--gtest_repeat, default 3)
#   CORVANEL_JOBS              runs at the same time (default: the cores / 2)
#   CORVANEL_PROGRAM_TIMEOUT   seconds a run may take before it is killed and
#                              reported as a hang (default 1800, or the
#                              program's own limit of LIMITES below)
#   CORVANEL_TEST_SERVER=0     leaves the server pass out
#   CORVANEL_TEST_PGPORT       the cluster's port (default 54372)
#   CORVANEL_BUILD_DIR         the build folder (default build/)
#   CORVANEL_SUELTOS_DIR       where the runs' folders and logs go (default: a
#                              new folder under /tmp, kept when a run failed)
# Exits 0 when every run passed and left its temporary folder empty;
# otherwise names each failing test with its program, pass, seed and round
# (and each run that left files behind), and exits 1.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${CORVANEL_BUILD_DIR:-$ROOT/build}"
read -r -a SEEDS <<<"${CORVANEL_SEEDS:-11 29 47}"
REPEAT="${CORVANEL_REPEAT:-3}"
JOBS="${CORVANEL_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}"
# Programs a round of which takes long by its nature, with their own limit
# (unless CORVANEL_PROGRAM_TIMEOUT is given): test_datafolder starts a
# throwaway cluster of its own and runs the server set-up script on it for
# a dozen of its tests, moves and restores farms of 150,000 rows through a
# link slowed as a network is, and brings each of twenty databases to the
# server and back; ctest runs it as four shards. With 8 programs at a time
# on 4 cores, one round of it took a quarter of an hour, three 45 minutes.
declare -A LIMITES=([test_datafolder]=5400)
limite_de() { echo "${CORVANEL_PROGRAM_TIMEOUT:-${LIMITES[$1]:-1800}}"; }
OUT="${CORVANEL_SUELTOS_DIR:-$(mktemp -d /tmp/sueltos.XXXXXX)}"
mkdir -p "$OUT"
# Run as root, the throwaway cluster runs as "postgres", which must reach its
# folder inside this one (mktemp makes it for its owner alone).
[[ "$(id -u)" == 0 ]] && chmod o+x "$OUT"

[[ -d "$BUILD" ]] || { echo "No existe la carpeta de compilación $BUILD (./test la crea)." >&2; exit 2; }

# The test programs of ctest, and those labelled "servidor", one a line.
listas="$(cd "$BUILD" && ctest --show-only=json-v1 2>/dev/null | python3 -c '
import json, os, sys
todos, servidor = [], []
for t in json.load(sys.stdin).get("tests", []):
    orden = t.get("command") or []
    if not orden: continue
    programa = os.path.basename(orden[0])
    if not programa.startswith("test_"): continue
    etiquetas = [v for p in t.get("properties", []) if p.get("name") == "LABELS" for v in p.get("value", [])]
    lista = servidor if "servidor" in etiquetas else todos
    if programa not in lista: lista.append(programa)
print(" ".join(todos)); print(" ".join(servidor))
')" || { echo "ctest no pudo listar las pruebas de $BUILD." >&2; exit 2; }
read -r -a PROGRAMAS <<<"$(sed -n 1p <<<"$listas")"
read -r -a PROGRAMAS_SERVIDOR <<<"$(sed -n 2p <<<"$listas")"
if (($#)); then
  elegidos=("$@")
  filtrar() { local p e; for p in "$@"; do for e in "${elegidos[@]}"; do [[ "$p" == "$e" ]] && echo "$p"; done; done; }
  mapfile -t PROGRAMAS < <(filtrar "${PROGRAMAS[@]}")
  mapfile -t PROGRAMAS_SERVIDOR < <(filtrar "${PROGRAMAS_SERVIDOR[@]}")
fi
for p in "${PROGRAMAS[@]}"; do
  [[ -x "$BUILD/bin/$p" ]] || { echo "Falta $BUILD/bin/$p: compile antes (./test o ninja -C build)." >&2; exit 2; }
done

servidor=0
parar_servidor() { ((servidor)) && "$ROOT/tools/test_server.sh" stop "$OUT/pg"; servidor=0; }
if [[ "${CORVANEL_TEST_SERVER:-1}" != 0 && ${#PROGRAMAS_SERVIDOR[@]} -gt 0 ]]; then
  if ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
    if variables="$("$ROOT/tools/test_server.sh" start "$OUT/pg" "${CORVANEL_TEST_PGPORT:-54372}")"; then
      eval "$variables"
      export CORVANEL_TEST_PGHOST CORVANEL_TEST_PGPORT CORVANEL_TEST_PGUSER CORVANEL_TEST_PGPASSWORD
      trap 'parar_servidor' EXIT
      servidor=1
    else
      echo "No se pudo iniciar el servidor de pruebas: la pasada del servidor queda fuera." >&2
    fi
  else
    echo "No está instalado el servidor PostgreSQL: la pasada del servidor queda fuera." >&2
  fi
fi

# One run: program $1 on pass $2 ("archivo" or "servidor") with seed $3. Its
# verdict goes to its folder's "resultado": one line per failure, none when
# it passed.
correr() {
  local programa="$1" pasada="$2" semilla="$3"
  local carpeta="$OUT/$pasada-$programa-$semilla"
  rm -rf "$carpeta"
  mkdir -p "$carpeta"/{trabajo,home,tmp,config,data,cache,runtime}
  chmod 700 "$carpeta/runtime"
  local motor=()
  [[ "$pasada" == servidor ]] && motor=(CORVANEL_TEST_ENGINE=postgresql)
  local inicio=$SECONDS codigo=0 limite
  limite=$(limite_de "$programa")
  (cd "$carpeta/trabajo" &&
    env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u CORVANEL_TEST_KEEP_XDG \
      HOME="$carpeta/home" TMPDIR="$carpeta/tmp" XDG_CONFIG_HOME="$carpeta/config" \
      XDG_DATA_HOME="$carpeta/data" XDG_CACHE_HOME="$carpeta/cache" XDG_RUNTIME_DIR="$carpeta/runtime" \
      QT_QPA_PLATFORM=offscreen "${motor[@]}" \
      timeout -s KILL "$limite" stdbuf -oL -eL "$BUILD/bin/$programa" \
      --gtest_shuffle --gtest_random_seed="$semilla" --gtest_repeat="$REPEAT" --gtest_color=no \
      >"$carpeta/salida.log" 2>&1) || codigo=$?
  python3 - "$carpeta/salida.log" "$codigo" "$REPEAT" "$programa" "$pasada" "$semilla" "$limite" \
    >"$carpeta/resultado" <<'EOF'
import re, sys
registro, codigo, rondas = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
programa, pasada, semilla, limite = sys.argv[4:8]
ronda, corriendo, fallas, completas = 1, None, [], 0
for linea in open(registro, errors="replace"):
    m = re.match(r"Repeating all tests \(iteration (\d+)\)", linea)
    if m: ronda = int(m.group(1))
    m = re.match(r"\[ RUN      \] (\S+)", linea)
    if m: corriendo = m.group(1)
    m = re.match(r"\[  FAILED  \] (\S+) \(\d+ ms\)", linea)
    if m: fallas.append(f"{m.group(1)} (ronda {ronda})")
    if re.match(r"\[       OK \] |\[  FAILED  \] \S+ \(|\[  SKIPPED \] \S+ \(", linea): corriendo = None
    if re.match(r"\[==========\] \d+ tests? from \d+ test suites? ran", linea): completas += 1
donde = f"{programa} [{pasada}, semilla {semilla}]"
for f in dict.fromkeys(fallas): print(f"{donde}: {f}")
en = f" en {corriendo} (ronda {ronda})" if corriendo else ""
if codigo == 137 or codigo == 124: print(f"{donde}: colgado{en}: no terminó en {limite} s")
elif codigo > 128: print(f"{donde}: terminó por la señal {codigo - 128}{en}")
elif completas < rondas: print(f"{donde}: terminó antes de tiempo (código {codigo}){en}")
elif codigo != 0 and not fallas: print(f"{donde}: terminó con el código {codigo}")
EOF
  # A run leaves nothing behind in its temporary folder, not even from a
  # child process it killed.
  local restos
  restos=$(cd "$carpeta/tmp" && ls -A | head -5 | tr '\n' ' ')
  [[ -n "$restos" ]] && echo "$programa [$pasada, semilla $semilla]: dejó en su carpeta temporal: $restos" >>"$carpeta/resultado"
  local fallas
  fallas=$(wc -l <"$carpeta/resultado")
  if ((fallas)); then
    echo "FALLA  $programa [$pasada, semilla $semilla] $((SECONDS - inicio)) s ($fallas)"
  else
    echo "bien   $programa [$pasada, semilla $semilla] $((SECONDS - inicio)) s"
  fi
}

trabajos=()
for semilla in "${SEEDS[@]}"; do
  for p in "${PROGRAMAS[@]}"; do trabajos+=("$p archivo $semilla"); done
  if ((servidor)); then
    for p in "${PROGRAMAS_SERVIDOR[@]}"; do trabajos+=("$p servidor $semilla"); done
  fi
done

echo "Programas: ${#PROGRAMAS[@]} (${#PROGRAMAS_SERVIDOR[@]} también en el servidor$( ((servidor)) || echo ': pasada fuera'));" \
     "semillas: ${SEEDS[*]}; rondas: $REPEAT; a la vez: $JOBS; carpeta: $OUT"
inicio=$SECONDS
activos=0
for t in "${trabajos[@]}"; do
  read -r programa pasada semilla <<<"$t"
  if ((activos >= JOBS)); then
    wait -n
    activos=$((activos - 1))
  fi
  correr "$programa" "$pasada" "$semilla" &
  activos=$((activos + 1))
done
wait

fallas=()
for t in "${trabajos[@]}"; do
  read -r programa pasada semilla <<<"$t"
  while IFS= read -r linea; do fallas+=("$linea"); done <"$OUT/$pasada-$programa-$semilla/resultado"
done
minutos=$(( (SECONDS - inicio) / 60 )); segundos=$(( (SECONDS - inicio) % 60 ))
echo
echo "${#trabajos[@]} corridas de ${#PROGRAMAS[@]} programas en ${minutos} min ${segundos} s; fallas: ${#fallas[@]}."
if ((${#fallas[@]})); then
  printf '  %s\n' "${fallas[@]}"
  echo "Los registros quedan en $OUT (salida.log de cada corrida)."
  parar_servidor
  exit 1
fi
parar_servidor
[[ -n "${CORVANEL_SUELTOS_DIR:-}" ]] || rm -rf "$OUT"
exit 0
