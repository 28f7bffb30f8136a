/*
 * Turns the outcome of a network tool, or a malformed share path, into the numeric statuses and
 * English texts that share queries report. Estado_De classifies a finished or failed run,
 * Leer_Argumento splits the path, and Fijar_Estado records a status with its text.
 */
#include "corvanel/datafolder/info_recurso_red.h"

#include "common/platform/run_program.h"

namespace Red_Estados {

// The order matters: the exit code means something only once the tool has started and finished.
// Both output streams are searched, since either may carry the refusal.
long Estado_De(const platform::ProgramRun& corrida) {
  if (!corrida.started) return kNoDisponible;
  if (!corrida.finished) return kEquipoNoEncontrado;
  if (corrida.exitCode == 0) return 0;
  const QString textos = corrida.output + u'\n' + corrida.errors;
  if (textos.contains(QLatin1String("denied"), Qt::CaseInsensitive) ||
      textos.contains(QLatin1String("NT_STATUS_LOGON_FAILURE")))
    return kAccesoDenegado;
  return corrida.exitCode;
}

}  // namespace Red_Estados

// For "//equipo/datos/sub", server_ becomes "//equipo" and `recurso` "datos". On failure `recurso`
// is left untouched.
bool Info_Recurso_Red::Leer_Argumento(const QString& argumento, QString* recurso) {
  QString resto = argumento;
  while (!resto.isEmpty() && resto.front() == u' ') resto.remove(0, 1);
  if (resto.startsWith(QLatin1String("//"))) {
    // The search starts after the two leading slashes, so it finds the end of the machine name.
    const qsizetype barra = resto.indexOf(u'/', 2);
    if (barra < 0) {
      lastError_ = Red_Estados::kNombreInvalido;
      lastErrorText_ = QStringLiteral("Need share name not server name.");
      return false;
    }
    server_ = resto.left(barra);
    resto = resto.mid(barra + 1);
  }
  if (resto.startsWith(u'/')) resto.remove(0, 1);
  const qsizetype barra = resto.indexOf(u'/');
  if (barra >= 0) resto.truncate(barra);
  if (resto.contains(u':')) {
    lastError_ = Red_Estados::kNombreInvalido;
    lastErrorText_ = QStringLiteral("Drive letter specified for share name.");
    return false;
  }
  *recurso = resto;
  return true;
}

// Skips the "//"; an empty server_ gives an empty name.
QString Info_Recurso_Red::Maquina() const { return server_.mid(2); }

// A status without its own case keeps its number in the text: 53 gives "NetShareGetInfo: Unknown
// 53".
void Info_Recurso_Red::Fijar_Estado(long estado) {
  status_ = estado;
  if (estado == 0) return;
  lastError_ = estado;
  switch (estado) {
    case 5: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_ACCESS_DENIED"); break;
    case 8: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_NOT_ENOUGH_MEMORY"); break;
    case 87: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_INVALID_PARAMETER"); break;
    case 123: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_INVALID_NAME"); break;
    case 124: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_INVALID_LEVEL"); break;
    case 234: lastErrorText_ = QStringLiteral("NetShareGetInfo: ERROR_MORE_DATA"); break;
    case 2310: lastErrorText_ = QStringLiteral("NetShareGetInfo: NERR_NetNameNotFound"); break;
    default: lastErrorText_ = QStringLiteral("NetShareGetInfo: Unknown ") + QString::number(estado);
  }
}

// Needed between queries: Leer_Argumento sets server_ only when the path names a machine, so an
// earlier one would otherwise remain.
void Info_Recurso_Red::Limpiar() {
  lastError_ = 0;
  lastErrorText_.clear();
  server_.clear();
  netName_.clear();
}
