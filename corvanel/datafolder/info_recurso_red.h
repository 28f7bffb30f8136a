#pragma once
// What the two share-information classes have in common: the outcome of
// their last query (status, and number and English text of the failure),
// the share's name and server, and the reading of the share path they are
// given. Paths are written with "/" where the network of the other system
// wrote "\": "//machine/share/folder".
//
// Statuses keep the numbers of that network's calls, so that every caller
// tells the same cases apart: 0 success, 5 access denied, 50 the tool is not
// installed, 53 the machine does not answer, 123 a name that is not a
// share's, 2310 no such share; a tool that fails in another way gives its
// exit code.

#include <QString>

namespace platform {
struct ProgramRun;
}

namespace Red_Estados {
constexpr long kAccesoDenegado = 5;
constexpr long kNoDisponible = 50;
constexpr long kEquipoNoEncontrado = 53;
constexpr long kNombreInvalido = 123;
constexpr long kRecursoNoEncontrado = 2310;

// The status of one run of a network tool: 50 when it could not start, 53
// when it ran out of time, 5 when it reports a refused access, its exit
// code when it failed otherwise, 0 when it succeeded.
long Estado_De(const platform::ProgramRun& corrida);
}  // namespace Red_Estados

class Info_Recurso_Red {
 public:
  // Status of the last query.
  long NET_API_STATUS() const { return status_; }
  // Text of the last failure; empty when there was none.
  QString strLastError() const { return lastErrorText_; }
  // Number of the last failure; 0 = success.
  long nLastError() const { return lastError_; }
  // The share's name as the query returned it.
  QString strNetName() const { return netName_; }
  // Server part of the last query's argument, "//" included; empty when
  // the argument named none.
  QString strServer() const { return server_; }

 protected:
  // Reads the argument of GetInfo: leading blanks dropped; "//machine/share"
  // (anything below the share ignored) or a share of this computer, with or
  // without one leading "/". False, with 123 and its text, for a machine
  // without a share or a name holding a drive's colon. On success `recurso`
  // is the share name and strServer is set.
  bool Leer_Argumento(const QString& argumento, QString* recurso);
  // The machine of strServer (without "//"); empty for this computer.
  QString Maquina() const;
  // Records the status of a query: 0 clears the failure, any other
  // status becomes the failure with its text.
  void Fijar_Estado(long estado);
  void Limpiar();

  QString netName_;

 private:
  long status_ = 0;
  long lastError_ = 0;
  QString lastErrorText_;
  QString server_;
};
