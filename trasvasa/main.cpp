#include <QApplication>

#include "common/dao/server.h"
#include "common/platform/alt_keys.h"
#include "common/platform/event_guard.h"
#include "common/platform/file_system.h"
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
  platform::KeepAltKeysFromTyping();
  platform::LoadQtTranslations();
  Trasvasa::ModuloExportadorBase::Preparar_Servidores();
  Trasvasa::frmExportador_Base ventana;
  try {
    // The database's path as the bytes the system handed over, whatever
    // encoding its folders' names are in.
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argc > 1 && !argumentos.isEmpty()) argumentos[0] = platform::PathFromBytes(QByteArray(argv[1]));
    if (!ventana.Form_Load(argumentos)) return 0;
  } catch (const vb::RuntimeError& e) {
    Trasvasa::ModuloExportadorBase::Terminar_Con_Error(e);
    return 1;
  }
  ventana.showMaximized();
  const int codigo = QApplication::exec();
  Trasvasa::ModuloExportadorBase::Cerrar_Base();
  return codigo;
}
