/*
 * Keeps the path and the open database that the export window works on, and leads an uncaught
 * run-time error to the program's end. Proteger catches the error, Terminar_Con_Error reports it,
 * and Terminar_Programa either hands the code to a replacement or closes the database and leaves
 * the event loop.
 */
#include "trasvasa/ModuloExportadorBase.h"

#include <QCoreApplication>
#include <cstdio>

#include "common/controls/ventana_espera_red.h"
#include "common/dao/server.h"
#include "common/platform/dialogs.h"
#include "common/platform/single_instance.h"

namespace Trasvasa {
namespace ModuloExportadorBase {

QString Ruta_Base;
dao::Database Base_Origen;

namespace {

Fin_Programa& Fin() {
  static Fin_Programa fin;
  return fin;
}

}  // namespace

void Preparar_Servidores() {
  dao::SetCertificateCheck(&dao::CheckPinnedCertificate);
  frmEspera_Red::Instalar();
}

void Abrir_Base_Datos() {
  Base_Origen = dao::DefaultWorkspace().OpenDatabase(Ruta_Base, false, true);
}

void Cerrar_Base() {
  if (!Base_Origen.IsNothing() && Base_Origen.IsOpen()) Base_Origen.Close();
}

QString Nombre_Instancia() { return platform::SingleInstance::NameFor(QString::fromLatin1(kTitulo)); }

void Terminar_Con_Error(const vb::RuntimeError& error) {
  const QString texto = QStringLiteral("Se ha producido el error '%1' en tiempo de ejecución:\n\n%2")
                            .arg(error.Number())
                            .arg(error.Description());
  // Written before the message box, which waits for the user.
  std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
  vb::MsgBox(texto, vb::vbCritical | vb::vbOKOnly, QString::fromLatin1(kTitulo));
  Terminar_Programa(1);
}

// Catches vb::RuntimeError alone; another exception type passes through to the caller.
void Proteger(const std::function<void()>& manejador) {
  try {
    manejador();
  } catch (const vb::RuntimeError& e) {
    Terminar_Con_Error(e);
  }
}

// Passing an empty function brings the default ending back.
Fin_Programa Reemplazar_Fin_Programa(Fin_Programa fin) {
  Fin_Programa anterior = std::move(Fin());
  Fin() = std::move(fin);
  return anterior;
}

void Terminar_Programa(int codigo) {
  // A replacement takes over the whole ending: the database is not closed here.
  if (Fin()) {
    Fin()(codigo);
    return;
  }
  Cerrar_Base();
  // exit() returns, so the caller's remaining code still runs.
  QCoreApplication::exit(codigo);
}

}  // namespace ModuloExportadorBase

namespace Funciones {

bool Activar_Instancia_Anterior(const QString& nombre) { return platform::SingleInstance::NotifyRunning(nombre); }

}  // namespace Funciones

}  // namespace Trasvasa
