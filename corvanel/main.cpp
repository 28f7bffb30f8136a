#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "common/platform/alt_keys.h"
#include "common/platform/dialogs.h"
#include "common/dao/server.h"
#include "common/platform/event_guard.h"
#include "common/platform/fixed_windows.h"
#include "common/platform/heap_setup.h"
#include "common/platform/qt_translations.h"
#include "common/platform/vb_error.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/sesion.h"

namespace {

// The report of an error that nothing handled; the program then ends.
int Informar_Error_No_Controlado(const QString& texto) {
  std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
  vb::MsgBox(texto, vb::vbCritical | vb::vbOKOnly);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // No variable of the environment steers a connection to a server.
  dao::IgnoreClientEnvironment();
  platform::PrepareHeapForLargeTrees();
  platform::GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanel"));
  // What escapes an event handler goes to the central reporter and ends the
  // program in order.
  platform::SetUnhandledErrorHandler(&Sesion::Error_No_Controlado);
  platform::KeepFixedDialogsWithoutMinMaxButtons();
  platform::KeepAltKeysFromTyping();
  platform::LoadQtTranslations();
  try {
    const QString lineaComando = QCoreApplication::arguments().mid(1).join(u' ');
    if (!CL_Rutinas::Main(lineaComando)) return 0;
  } catch (const vb::RuntimeError& e) {
    return Informar_Error_No_Controlado(QStringLiteral("Se ha producido el error '%1' en tiempo de ejecución:\n\n%2")
                                            .arg(e.Number())
                                            .arg(e.Description()));
  } catch (const std::exception& e) {
    return Informar_Error_No_Controlado(QString::fromLocal8Bit(e.what()));
  }
  return QApplication::exec();
}
