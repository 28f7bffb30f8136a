#include <QApplication>

#include "common/dao/server.h"
#include "common/platform/event_guard.h"
#include "common/platform/fixed_windows.h"
#include "common/platform/qt_translations.h"
#include "common/platform/vb_error.h"
#include "trasvasa/ModuloExportadorBase.h"
#include "trasvasa/frmExportador_Base.h"

int main(int argc, char** argv) {
  // No variable of the environment steers a connection to a server.
  dao::IgnoreClientEnvironment();
  platform::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(Trasvasa::kTitulo));
  // What escapes an event handler is reported and ends the program in order.
  platform::SetUnhandledErrorHandler(&Trasvasa::ModuloExportadorBase::Terminar_Con_Error);
  platform::KeepFixedDialogsWithoutMinMaxButtons();
  platform::LoadQtTranslations();
  Trasvasa::ModuloExportadorBase::Preparar_Servidores();
  Trasvasa::frmExportador_Base ventana;
  try {
    if (!ventana.Form_Load(QCoreApplication::arguments().mid(1))) return 0;
  } catch (const vb::RuntimeError& e) {
    Trasvasa::ModuloExportadorBase::Terminar_Con_Error(e);
    return 1;
  }
  ventana.showMaximized();
  const int codigo = QApplication::exec();
  Trasvasa::ModuloExportadorBase::Cerrar_Base();
  return codigo;
}
