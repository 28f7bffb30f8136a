/*
 * Takes the process from its start to a visible main window, or decides that it is to end at once.
 * Main gives way to a copy already working; otherwise it marks itself as running, listens for
 * later starts and termination requests, settles the country, shows the start-up picture and
 * leaves creating and showing the main window to Abrir_Ventana_Principal. The running mark must be
 * read before it is written, or a copy that listens without working would pass for a working one.
 * The main window is looked up by name among the open windows, so no lasting pointer to it is kept
 * here.
 */
#include "corvanel/startup/entrada.h"

#include <QApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "common/platform/dialogs.h"
#include "common/platform/locale_settings.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/single_instance.h"
#include "common/platform/termination_request.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/startup/frmInicial.h"
#include "corvanel/startup/mRegVie.h"
#include "corvanel/startup/sesion.h"

namespace CL_Rutinas {
namespace {

using namespace Claves_Registro;
const QString kEstado = QStringLiteral("Estado_");
const QString kNombreMenu = QStringLiteral("frmMenu");

// Set and cleared only by Main; Inicio_En_Curso reads it.
bool iniciando = false;

// Lets the message loop run for `ms` milliseconds.
void Esperar(int ms) {
  // A nested loop keeps windows painting and answering during the wait, so other event handlers
  // can run before this returns.
  QEventLoop espera;
  QTimer::singleShot(ms, &espera, &QEventLoop::quit);
  espera.exec();
}

}  // namespace

bool Inicio_En_Curso() { return iniciando; }

bool Iniciar_Controles_Comunes() { return true; }

bool Otra_Copia_Trabajando(const QString& nombre) {
  // Both conditions are needed: the stored 1 outlives a run that ended abruptly, and a copy may
  // still listen although it no longer works.
  return platform::SingleInstance::IsRunning(nombre) && vb::GetSettingLong(kInicio, kProgramaCorriendo, 0) == 1;
}

void Determinar_Pais() {
  Codigo_Pais = vb::GetSettingLong(kInternacional, kPais, kPaisSinElegir);
  if (Codigo_Pais == kPaisSinElegir) Codigo_Pais = platform::CountryDialCode();
}

void Escuchar_Otras_Copias() {
  // One server serves the whole process. A repeated call does nothing while it listens, and
  // otherwise tries again with the same object. It is a child of qApp, so the QApplication must
  // exist before the first call.
  static platform::SingleInstance* servidor = nullptr;
  if (servidor && servidor->IsListening()) return;
  if (!servidor) servidor = new platform::SingleInstance(platform::SingleInstance::DefaultName(), qApp);
  // Another copy may hold the name (it runs but is not working); this copy
  // then goes without answering.
  servidor->Listen([] {
    // The main window may not be loaded yet, for instance while only the start-up picture shows;
    // the first visible window then takes its place.
    QWidget* ventana = Ventana_Principal();
    if (!ventana) {
      const QList<QWidget*> abiertas = platform::OpenWindows();
      for (QWidget* w : abiertas) {
        if (w->isVisible()) {
          ventana = w;
          break;
        }
      }
    }
    platform::SingleInstance::BringToFront(ventana);
  });
}

Rutinas::Ubicacion_Ventana Ubicacion_Predeterminada_Menu() {
  const QRect pantalla = Pantalla::Geometria();
  // Pixels are turned into twips, the unit of the stored place. A 1920 x 1080 screen at 15 twips
  // per pixel is 28800 x 16200, which gives left 1440, top 810, width 20160 and height 11340.
  const double ancho = pantalla.width() * platform::TwipsPerPixelX();
  const double alto = pantalla.height() * platform::TwipsPerPixelY();
  return {{ancho / 20, alto / 20, ancho * 0.7, alto * 0.7}, 2};
}

Rutinas::Ubicacion_Ventana Leer_Ubicacion_Menu() {
  return Rutinas::Leer_Ubicacion_Ventana(kNombreMenu, kEstado, Ubicacion_Predeterminada_Menu());
}

void Guardar_Ubicacion_Menu(const Rutinas::Ubicacion_Ventana& ubicacion) {
  Rutinas::Guardar_Ubicacion_Ventana(kNombreMenu, kEstado, ubicacion);
}

frmMenu* Crear_Ventana_Principal() {
  // The session hooks are connected first, so they are in place when the constructor and Form_Load
  // run.
  Sesion::Conectar_Ganchos();
  auto* menu = new frmMenu;
  // Qt deletes the window once it accepts a close, so a caller must not rely on the returned
  // pointer after that.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  try {
    menu->Form_Load();
  } catch (...) {
    // A window whose load failed is removed before the error goes on, so a retry starts from a new
    // one.
    delete menu;
    throw;
  }
  return menu;
}

void Ubicar_Ventana_Principal(frmMenu* menu) { Rutinas::Aplicar_Ubicacion_Ventana(menu, Leer_Ubicacion_Menu()); }

void Mostrar_Ventana_Principal(frmMenu* menu) { menu->show(); }

frmMenu* Ventana_Principal() { return qobject_cast<frmMenu*>(platform::FindOpenWindow(kNombreMenu)); }

bool Abrir_Ventana_Principal(const std::function<void()>& crearYUbicar, const std::function<void()>& mostrar,
                             int esperaMs) {
  int reintentos = 0;
  bool ubicada = false;
  for (;;) {
    try {
      if (!ubicada) {
        // Set before the call: if creating or placing fails, crearYUbicar is not run again, and
        // mostrar has to cope with a window that was never created.
        ubicada = true;
        crearYUbicar();
      }
      mostrar();
      return true;
    } catch (const vb::RuntimeError& e) {
      if (e.Number() != kErrorInicioVentana) throw;
      // Nine errors are waited out and the tenth gives up. With the default wait that is 9 x 3456
      // ms, about 31 seconds of waiting before the message.
      if (++reintentos >= 10) {
        vb::MsgBox(QStringLiteral("No se pudo iniciar el programa, espere un momento y vuelva a intentarlo"),
                   vb::vbExclamation | vb::vbOKOnly);
        return false;
      }
      Esperar(esperaMs);
    }
  }
}

bool Main(const QString& lineaComando) {
  iniciando = true;
  // The guard clears the flag on each way out, early returns and exceptions included.
  const auto fin = qScopeGuard([] { iniciando = false; });
  Iniciar_Controles_Comunes();

  Direccion_Web = QStringLiteral("www.corvanelo.example");
  Version_Base_Requerida = 3.00;
  Hora_Inicio = vb::Now();

  const QString nombreCopia = platform::SingleInstance::DefaultName();
  if (Otra_Copia_Trabajando(nombreCopia)) {
    // The answer is not looked at: this start ends whether or not the other copy replied.
    Funciones::Activar_Instancia_Anterior(nombreCopia);
    return false;
  }
  vb::SaveSetting(kInicio, kProgramaCorriendo, QStringLiteral("1"));
  Escuchar_Otras_Copias();
  // A shutdown or the end of the desktop session closes the program as its
  // own "Salir del Programa" does.
  platform::OnTerminationRequest(&Sesion::Atender_Pedido_Terminacion);

  Determinar_Pais();

  if (!Funciones::EsWinVistaOMas()) {
    if (vb::GetSettingLong(kInicio, QStringLiteral("Check_V"), 0) == 0) {
      // The mark is stored before the clean-up runs, so the clean-up is tried once and not
      // repeated at later starts, even if it fails.
      vb::SaveSetting(kInicio, QStringLiteral("Check_V"), QStringLiteral("1"));
      mRegVie::Eliminar_Desinstalaciones_Viejas();
    }
  }

  Configurar_Pais();

  frmInicial::Mostrar();
  // Gives the picture a chance to paint before the main window's load keeps this thread busy.
  QCoreApplication::processEvents();

  // The window is created and placed once; a failed showing is retried.
  frmMenu* menu = nullptr;
  const bool abierta = Abrir_Ventana_Principal(
      [&menu] {
        menu = Crear_Ventana_Principal();
        Ubicar_Ventana_Principal(menu);
      },
      [&menu] {
        // menu is still null when creation threw in the first step; the window is then created
        // here, without being placed from its saved values.
        if (!menu) menu = Crear_Ventana_Principal();
        Mostrar_Ventana_Principal(menu);
      });
  // A session abandoned at once (its window already closed) leaves nothing to run.
  if (!abierta) return false;
  // Asks the open windows instead of menu, which may already point to a deleted window after a
  // close. With no open windows the answer is false.
  const QList<QWidget*> ventanas = platform::OpenWindows();
  return std::any_of(ventanas.begin(), ventanas.end(), [](const QWidget* w) { return w->isVisible(); });
}

}  // namespace CL_Rutinas

namespace Funciones {

bool Activar_Instancia_Anterior(const QString& nombre) { return platform::SingleInstance::NotifyRunning(nombre); }

}  // namespace Funciones
