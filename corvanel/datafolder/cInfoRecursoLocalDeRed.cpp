/*
 * Looks up one share among Samba's user shares by running `net usershare info` and reading its
 * text. GetInfo clears the old values, settles name and machine, then fills the fields from the
 * matching block; the accessors hold that result until the next query.
 */
#include "corvanel/datafolder/cInfoRecursoLocalDeRed.h"

#include "common/platform/run_program.h"
#include "corvanel/datafolder/MRed.h"

QString cInfoRecursoLocalDeRed::strType() const {
  switch (type_) {
    case 0: return QStringLiteral("Disk Drive");
    case 1: return QStringLiteral("Print Queue");
    case 2: return QStringLiteral("Communication device");
    case 3: return QStringLiteral("Interprocess communication (IPC)");
    // The special bit alone as a signed number; combined with another type, as in -2147483645, it
    // falls to the default.
    case -2147483648L: return QStringLiteral("Special share");
    default: return QStringLiteral("Error: Unknown");
  }
}

void cInfoRecursoLocalDeRed::Initialize() {
  Limpiar();
  path_.clear();
  maxUses_ = 0;
  currentUses_ = 0;
  remark_.clear();
  type_ = 0;
}

void cInfoRecursoLocalDeRed::GetInfo(const QString& recurso) {
  Initialize();
  QString nombre;
  if (!Leer_Argumento(recurso, &nombre)) return;
  // An empty machine means a bare share name, taken as this computer's.
  if (!Maquina().isEmpty() && !MRed::Es_Este_Equipo(Maquina())) {
    Fijar_Estado(Red_Estados::kEquipoNoEncontrado);
    return;
  }
  const platform::ProgramRun corrida =
      platform::RunProgram(QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("info"), nombre});
  if (const long estado = Red_Estados::Estado_De(corrida)) {
    Fijar_Estado(estado);
    return;
  }
  // One block per share: "[name]" and then "key=value" lines.
  bool enRecurso = false;
  bool hallado = false;
  for (const QString& linea : corrida.output.split(u'\n')) {
    if (linea.startsWith(u'[') && linea.endsWith(u']')) {
      // The next header ends the block, so a later section cannot overwrite the values.
      if (hallado) break;
      const QString seccion = linea.mid(1, linea.size() - 2);
      enRecurso = seccion.compare(nombre, Qt::CaseInsensitive) == 0;
      if (enRecurso) {
        hallado = true;
        netName_ = seccion;
      }
      continue;
    }
    if (!enRecurso) continue;
    const qsizetype igual = linea.indexOf(u'=');
    if (igual < 0) continue;
    const QString clave = linea.left(igual);
    // Split at the first "=" only: "path=/srv/a=b" gives "/srv/a=b".
    const QString valor = linea.mid(igual + 1);
    if (clave == QLatin1String("path")) {
      path_ = valor;
    } else if (clave == QLatin1String("comment")) {
      remark_ = valor;
    }
  }
  if (!hallado) {
    Fijar_Estado(Red_Estados::kRecursoNoEncontrado);
    return;
  }
  // Set only on success; after a failure the limit stays 0.
  maxUses_ = -1;
  Fijar_Estado(0);
}
