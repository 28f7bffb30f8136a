// The main window's commands that do their own work: leaving, switching the
// computer off, starting the table export program, the web page, the
// bull-register update from a file, running a user-defined report and the
// About box; and the opening of a window from a command, which the commands
// of the other windows use.

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>

#include "common/controls/common_dialog_control.h"
#include "common/platform/dialogs.h"
#include "common/platform/power_off.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/mainwindow/archivo_toros.h"
#include "corvanel/mainwindow/frmAcerca_De.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/semen/frmMensaje.h"
#include "corvanel/semen/frmSemen.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"
#include "corvanel/semen/padron_toros.h"

namespace {

// Waits until a window is hidden (not only minimised), closed or
// destroyed, and notes whether a close reached it meanwhile.
class Espera_Ventana : public QObject {
 public:
  explicit Espera_Ventana(QWidget& ventana) : ventana_(&ventana) {
    ventana.installEventFilter(this);
    connect(&ventana, &QObject::destroyed, &bucle_, &QEventLoop::quit);
  }
  ~Espera_Ventana() override {
    if (ventana_) ventana_->removeEventFilter(this);
  }
  void Esperar() {
    if (ventana_ && ventana_->isVisible()) bucle_.exec();
  }
  bool Cerrada() const { return cerrada_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto != ventana_) return false;
    if (evento->type() == QEvent::Close) cerrada_ = true;
    if (evento->type() == QEvent::Hide && !ventana_->isVisible()) bucle_.quit();
    return false;
  }

 private:
  QPointer<QWidget> ventana_;
  QEventLoop bucle_;
  bool cerrada_ = false;
};

}  // namespace

void frmMenu::Abrir_Modal(QWidget& ventana, int variantes) {
  const bool puntero = !(variantes & kModal_Sin_Puntero);
  const bool pantalla = (variantes & kModal_Puntero_Pantalla) != 0;
  if (puntero) {
    if (pantalla) {
      Pantalla::Fijar_Puntero(Qt::WaitCursor);
    } else {
      setCursor(Qt::WaitCursor);
    }
  }
  if (variantes & kModal_Deshabilitar) setEnabled(false);

  QPointer<QWidget> guarda(&ventana);
  bool cerrada = false;
  {
    Espera_Ventana espera(ventana);
    ventana.setWindowModality(Qt::ApplicationModal);
    ventana.show();
    espera.Esperar();
    cerrada = espera.Cerrada();
  }
  // The unload of a window that only hid itself: its close handler runs.
  // A window that closed itself is not unloaded twice.
  if (guarda && !cerrada && !(variantes & kModal_Se_Descarga)) {
    if (guarda->isVisible()) {
      guarda->close();
    } else {
      QCloseEvent cierre;
      QCoreApplication::sendEvent(guarda, &cierre);
    }
  }

  if (variantes & kModal_Deshabilitar) setEnabled(true);
  if (puntero) {
    if (pantalla) {
      Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    } else {
      unsetCursor();
    }
  }
}

void frmMenu::Salir_Click() { close(); }

void frmMenu::Menu_Ayuda_Click() {}  // designed empty

void frmMenu::Cerrar_Windows_Click() {
  if (vb::MsgBox(QStringLiteral("¿Desea salir del programa y apagra la computadora?"), vb::vbQuestion | vb::vbYesNo) !=
      vb::vbYes)
    return;
  // The session ends first; the window is gone from here on.
  close();
  if (!platform::RequestPowerOff())
    vb::MsgBox(QStringLiteral("No se puede salir de windows"), vb::vbExclamation | vb::vbOKOnly);
}

void frmMenu::mnuExportarDatos_Click() {
  // The database and the flag that hands over to a copy already running;
  // the program reads them as they are, no shell in between.
  const QString programa = platform::ProgramFolder() + QStringLiteral("/trasvasa");
  if (!platform::StartProgram(programa, {Ruta_Base_Datos, QStringLiteral("1")}))
    vb::MsgBox(QStringLiteral("No se pudo iniciar el programa de exportación de datos (%1).").arg(programa),
               vb::vbExclamation | vb::vbOKOnly);
}

void frmMenu::PaginaEnInternet_Click() { platform::OpenDocument(QStringLiteral("https://") + Direccion_Web); }

void frmMenu::Actualizar_Padron_Toros_Click() {
  Caja_Dialogo->setDefaultExt(QStringLiteral(".dbf"));
  Caja_Dialogo->setDialogTitle(QStringLiteral("Seleccionar archivo comprimido de toros"));
  Caja_Dialogo->setInitDir(platform::SpecialFolder(platform::csidl::Profile));
  Caja_Dialogo->setFileName(QString::fromLatin1(Archivo_Toros::kNombre_Tabla));
  Caja_Dialogo->setFilter(QStringLiteral("Base de Datos (*.dbf)| *.dbf"));
  Caja_Dialogo->setFlags(6156);  // the file and its path must exist; read-only box hidden
  Caja_Dialogo->setCancelError(true);
  Caja_Dialogo->ShowOpen();
  if (Caja_Dialogo->Cancelled()) return;

  try {
    QString detalle;
    if (!Archivo_Toros::Actualizar(
            Caja_Dialogo->FileName(), Funciones::Carpeta_Datos(),
            [this](const QString& tabla) { Abrir_Archivo_Toros(tabla); }, &detalle))
      vb::MsgBox(detalle.isEmpty() ? QString::fromUtf8(Archivo_Toros::kMensaje_Problema) : detalle,
                 vb::vbCritical | vb::vbOKOnly);
  } catch (const vb::RuntimeError& e) {
    // An error of the import.
    if (Ganchos_Sesion.Error_No_Controlado) Ganchos_Sesion.Error_No_Controlado(e);
  }
}

void frmMenu::Abrir_Archivo_Toros(const QString& ruta) {
  // An empty file shows nothing and changes nothing.
  if (Padron_Toros::Tabla_DBF(ruta).Filas() == 0) return;
  // The data tree keeps the register open for its look-ups; it lets it go
  // while the import writes, and reads the new register afterwards.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->T_Aux_Toros = dao::Recordset();
  struct Al_Salir {
    ~Al_Salir() {
      Rs_Toros = dao::Recordset();
    }
  } cerrar;
  CL_Rutinas::Abrir_Toros();
  try {
    frmMensaje mensaje(this);
    mensaje.Tipo_Mensaje = 2;
    mensaje.Importar(ruta, Base_Toros);
  } catch (const vb::RuntimeError& e) {
    if (ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarToros();
    // A file that cannot be read all through: the register is as it was.
    if (e.Number() != vb::err::FileNotFoundDb) throw;
    vb::MsgBox(QString::fromUtf8(Padron_Toros::kMensaje_Problema), vb::vbCritical | vb::vbOKOnly);
    return;
  }
  vb::MsgBox(QString::fromUtf8(Padron_Toros::kPadron_Actualizado), vb::vbOKOnly);
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarToros();
}

void frmMenu::mnuListadoPersonal_Click(int Index) {
  Generar_Listado_Personal(vb::CLng(vb::Val(mnuListadoPersonal.at(Index)->data().toString())));
}

void frmMenu::AcercaDelPrograma_Click() {
  setEnabled(false);
  QPointer<frmAcerca_De> acerca = new frmAcerca_De;
  {
    QEventLoop espera;
    connect(acerca, &frmAcerca_De::Descargada, &espera, &QEventLoop::quit);
    connect(acerca, &QObject::destroyed, &espera, &QEventLoop::quit);
    acerca->show();
    if (acerca && !acerca->Descargado) espera.exec();
  }
  delete acerca.data();
  setEnabled(true);
  activateWindow();
  setFocus();
}

void frmMenu::Stock_Semen_Click() {
  frmSemen ventana(this);
  Abrir_Modal(ventana);
}

void frmMenu::Consultar_Padron_Toros_Click() {
  frmSeleccionar_Toro ventana;
  ventana.No_Stock = true;
  ventana.Botón_Salir = true;
  ventana.Mostrar();
}
