/*
 * Finds a share in the list that `smbclient` prints for a machine, and keeps the name as that
 * machine spells it. With no machine given, it asks this computer by its own name.
 */
#include "corvanel/datafolder/cInfoRecursoRemotoDeRed.h"

#include "common/platform/run_program.h"
#include "corvanel/datafolder/MRed.h"

void cInfoRecursoRemotoDeRed::GetInfo(const QString& recurso) {
  Initialize();
  QString nombre;
  if (!Leer_Argumento(recurso, &nombre)) return;
  const QString maquina = Maquina().isEmpty() ? MRed::Nombre_Equipo() : Maquina();
  const platform::ProgramRun corrida = platform::RunProgram(
      QStringLiteral("smbclient"), {QStringLiteral("-N"), QStringLiteral("-g"), QStringLiteral("-L"), QStringLiteral("//") + maquina});
  // One share a line: "type|name|remark".
  for (const QString& linea : corrida.output.split(u'\n')) {
    // A line without "|" yields one field and is skipped.
    const QStringList campos = linea.split(u'|');
    if (campos.size() >= 2 && campos[1].compare(nombre, Qt::CaseInsensitive) == 0) {
      netName_ = campos[1];
      Fijar_Estado(0);
      return;
    }
  }
  // Reached only without a match: a clean run means the share is missing, and statuses other than
  // denied or unavailable become machine not found.
  const long estado = Red_Estados::Estado_De(corrida);
  Fijar_Estado(estado == 0 ? Red_Estados::kRecursoNoEncontrado
               : estado == Red_Estados::kAccesoDenegado || estado == Red_Estados::kNoDisponible
                   ? estado
                   : Red_Estados::kEquipoNoEncontrado);
}
