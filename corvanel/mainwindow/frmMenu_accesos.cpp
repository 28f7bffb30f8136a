// The desktop shortcuts of the main window: loading them from the settings
// store, creating them through the wizard, dragging them with snapping to
// the grid, renaming, deleting, their properties, and opening them.

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/accesos_directos.h"
#include "corvanel/mainwindow/frmElementos_Menu.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/frmPropiedades_Acceso.h"
#include "corvanel/mainwindow/iconos_accesos.h"

using namespace Medidas_Twips;
namespace AD = Accesos_Directos;

namespace {

// Keeps the desktop icons in step with the settings store, where a shortcut is one value stored
// under its target, and turns mouse events into opening, moving or editing.
// Cargar_Accesos_Directos rebuilds the icons from the store; creating, renaming and deleting write
// the store first and then run it. Icono and lblIcono run in parallel, so one index means one
// shortcut. The property named here holds the target on an icon, but the drag state on a caption:
// "M" once moved, "NM" after a press or a drop. Screen positions are in twips, stored ones are
// divided by Escala_Pantalla.
const char* const kTag = "Tag";
// Side of the square picture in pixels, whereas positions are handled in twips.
constexpr int kLadoIcono = 32;
// The widest a caption grows before it wraps, in pixels.
constexpr int kAnchoEtiqueta = 96;

QString Seccion() { return QString::fromLatin1(AD::kSeccion); }
QString No_Encontrado() { return QString::fromLatin1(AD::kNo_Encontrado); }

// Sizes the caption to its wrapped text plus a small margin. It measures with the label's current
// font and text, so both must be set before the call.
void Ajustar_Etiqueta(QLabel* etiqueta) {
  const QRect caja = etiqueta->fontMetrics().boundingRect(QRect(0, 0, kAnchoEtiqueta, 1000),
                                                         Qt::AlignHCenter | Qt::TextWordWrap, etiqueta->text());
  etiqueta->resize(caja.width() + 4, caja.height() + 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

void frmMenu::Crear_Elementos_Icono(int indice) {
  // Element 0 must already exist: its parent, name, font and palette are the pattern for the
  // others. Both arrays grow together, and picture and caption both get the event filter, so
  // either can be pressed or dragged.
  while (Icono.size() <= indice) {
    auto* icono = new QLabel(Icono.front()->parentWidget());
    icono->setObjectName(Icono.front()->objectName());
    icono->hide();
    auto* titulo = new QLabel(lblIcono.front()->parentWidget());
    titulo->setObjectName(lblIcono.front()->objectName());
    titulo->setAttribute(Qt::WA_TranslucentBackground);
    titulo->setPalette(lblIcono.front()->palette());
    titulo->setFont(lblIcono.front()->font());
    titulo->hide();
    icono->installEventFilter(this);
    titulo->installEventFilter(this);
    Icono.append(icono);
    lblIcono.append(titulo);
  }
}

// Elements are hidden and reused, not destroyed. Indices are handed out afresh in store order, so
// an index kept from before a reload may mean another shortcut afterwards.
void frmMenu::Cargar_Accesos_Directos() {
  for (int i = 0; i < Icono.size(); ++i) {
    Icono[i]->hide();
    lblIcono[i]->hide();
  }
  // Only a shortcut that is shown takes an icon: however many values the
  // store holds, there are no more icons than menu items and farms.
  int indice = 0;
  // The index advances only when the shortcut took the icon; a rejected value leaves it free for
  // the next one.
  for (const QPair<QString, QString>& par : vb::GetAllSettings(Seccion()))
    if (Cargar_Acceso_Directo(par.first, indice)) ++indice;
  Contenedor->raise();
}

bool frmMenu::Cargar_Acceso_Directo(const QString& destino, int indice) {
  if (!Validar_Acceso_Directo(destino)) {
    // A user report that is gone takes its shortcut with it.
    const std::optional<QString> listado = AD::Nombre_Listado_Personal(destino);
    // Only the value of a vanished user report is deleted. Other targets that fail the check, such
    // as a farm that is not found, stay stored and can show again at a later load.
    if (listado && !AD::Existe_Listado_Personal(*listado)) vb::DeleteSetting(Seccion(), destino);
    for (int i = 0; i < Icono.size(); ++i) {
      if (Destino_Icono(i) == destino) {
        Icono[i]->hide();
        lblIcono[i]->hide();
      }
    }
    return false;
  }
  // A value that is missing or cannot be read stays stored and unshown.
  const QString valor = vb::GetSetting(Seccion(), destino, No_Encontrado());
  const std::optional<AD::Datos_Acceso> datos = AD::Leer_Datos_Acceso(valor);
  // The default passed to GetSetting marks a missing value, which is told apart here from one that
  // is stored but unreadable.
  if (valor == No_Encontrado() || !datos) return false;

  Crear_Elementos_Icono(indice);
  QLabel* icono = Icono[indice];
  QLabel* titulo = lblIcono[indice];
  icono->setPixmap(Iconos_Accesos::Imagen(datos->Numero_Icono));
  icono->resize(kLadoIcono, kLadoIcono);
  // Undoes the division made when saving. On a screen 19200 twips wide the X scale is 19200 / 9600
  // = 2, so a stored 1500 is placed at 3000.
  setLeft(icono, datos->Pos_X * static_cast<double>(Escala_Pantalla.X));
  setTop(icono, datos->Pos_Y * static_cast<double>(Escala_Pantalla.Y));
  titulo->setText(datos->Etiqueta);
  titulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  titulo->setWordWrap(true);
  // The caption is sized before it is placed, because centring it under the picture uses its
  // width.
  Ajustar_Etiqueta(titulo);
  Ubicar_Etiqueta_Icono(indice);
  icono->setProperty(kTag, destino);

  // A farm target is shown only within the scope given by the working mode and the current entity
  // and producer. Outside it the icon is loaded but hidden, and the result is still true, so it
  // keeps its index.
  bool mostrar = true;
  if (AD::Es_Destino_Tambo(destino)) {
    const std::optional<AD::Destino_Tambo> tambo = AD::Leer_Destino_Tambo(destino);
    mostrar = tambo && AD::En_Alcance(*tambo, Usar_Programa_Para, N_Entidad_Corriente, N_Productor_Corriente);
  }
  icono->setVisible(mostrar);
  titulo->setVisible(mostrar);
  if (mostrar) {
    icono->raise();
    titulo->raise();
  }
  return true;
}

void frmMenu::Ubicar_Etiqueta_Icono(int indice) {
  QLabel* icono = Icono[indice];
  QLabel* titulo = lblIcono[indice];
  setTop(titulo, Top(icono) + Height(icono) + 30);
  // Centres on the picture: with the icon at 3000 and 480 wide, a caption 900 wide starts at 3000
  // + 240 - 450 = 2790.
  setLeft(titulo, Left(icono) + Width(icono) / 2 - Width(titulo) / 2);
}

bool frmMenu::Validar_Acceso_Directo(const QString& destino) {
  if (AD::Es_Destino_Tambo(destino)) {
    const std::optional<AD::Destino_Tambo> tambo = AD::Leer_Destino_Tambo(destino);
    return tambo && AD::Existe_Tambo(*tambo);
  }
  return !AD::Ruta_Menu(menuBar(), destino).isEmpty();
}

// Gives an empty text for an index out of range, and for an icon that has not been given a target
// yet.
QString frmMenu::Destino_Icono(int indice) const {
  if (indice < 0 || indice >= Icono.size()) return {};
  return Icono[indice]->property(kTag).toString();
}

// ---------------------------------------------------------------------------
// Opening

void frmMenu::Abrir_Acceso_Directo(int indice) {
  const QString destino = Destino_Icono(indice);
  if (AD::Es_Destino_Tambo(destino)) {
    const std::optional<AD::Destino_Tambo> tambo = AD::Leer_Destino_Tambo(destino);
    // Checked again because the farm may have gone since the icons were loaded.
    if (!tambo || !AD::Existe_Tambo(*tambo)) {
      vb::MsgBox(QStringLiteral("No se encuentra el ") + MLenguaje::Tambo_Minuscula(), vb::vbExclamation);
      return;
    }
    // The whole context is set before Form_Activate, which brings the window up to date with it.
    N_Entidad_Corriente = tambo->N_Entidad;
    N_Productor_Corriente = tambo->N_Productor;
    N_Tambo_Corriente = tambo->N_Tambo;
    Form_Activate();
    return;
  }
  // The menu item runs as if chosen: nothing when it or a menu above it is
  // disabled; a submenu pops up.
  const QList<QAction*> ruta = AD::Ruta_Menu(menuBar(), destino);
  if (ruta.isEmpty()) return;
  for (const QAction* a : ruta) {
    if (!a->isEnabled()) return;
  }
  // The action may be deleted before the timer fires, for instance when its menu is rebuilt; the
  // QPointer then turns null and nothing runs.
  QPointer<QAction> accion = ruta.back();
  const bool enBarra = ruta.size() == 1;
  // After the click that asked for it is over, as a chosen item runs.
  QTimer::singleShot(0, this, [this, accion, enBarra] {
    if (!accion) return;
    if (!accion->menu()) {
      accion->trigger();
    } else if (enBarra) {
      // A path of one action is a menu of the bar itself, so it opens in its place there; a deeper
      // submenu pops up at the mouse pointer.
      menuBar()->setActiveAction(accion);
    } else {
      accion->menu()->popup(QCursor::pos());
    }
  });
}

// ---------------------------------------------------------------------------
// Creating

void frmMenu::Acceso_Directo_Click() {
  frmElementos_Menu asistente(*this);
  Abrir_Modal(asistente);
  if (!asistente.Aceptado) return;
  const QString destino =
      asistente.Menú_Seleccionado.isEmpty() ? asistente.Tambo_Seleccionado : asistente.Menú_Seleccionado;
  // The target is the key, so it can have only one shortcut. The message just informs: the save
  // below replaces the old caption, picture and position.
  if (vb::GetSetting(Seccion(), destino, No_Encontrado()) != No_Encontrado())
    vb::MsgBox(QStringLiteral("El nuevo acceso directo reemplazará al anterior"), vb::vbInformation);
  vb::SaveSetting(Seccion(), destino,
                  AD::Valor_Acceso(AD::Etiqueta_Guardable(asistente.Texto_Label), asistente.Indice_Icono,
                                   vb::CStr(Nuevo_X / static_cast<double>(Escala_Pantalla.X)),
                                   vb::CStr(Nuevo_Y / static_cast<double>(Escala_Pantalla.Y))));
  Cargar_Accesos_Directos();
}

// Creates a shortcut without a clicked point: it looks for a free place on the grid first, then
// runs the same wizard.
void frmMenu::Acceso_Directo1_Click() {
  // Compared on the screen's pixels, where the icons lie.
  const auto ocupado = [this](qint32 x, qint32 y) {
    const QPoint punto(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y));
    for (int i = 0; i < Icono.size(); ++i) {
      if (Icono[i]->isHidden()) continue;
      const QRect g = Icono[i]->geometry();
      // A shortcut's occupied area is as wide as its picture and reaches down to the end of its
      // caption. QRect::bottom() is the last row inside, so a caption at 62 with height 15 gives
      // 76, and 77 is the first free row.
      const int abajo = lblIcono[i]->geometry().bottom() + 1;
      if (g.left() <= punto.x() && punto.x() <= g.right() && g.top() <= punto.y() && punto.y() < abajo) return true;
    }
    return false;
  };
  const QPoint lugar = AD::Lugar_Libre(Paso_Grilla_X, Paso_Grilla_Y, Height(Contenedor), ocupado);
  Nuevo_X = lugar.x();
  Nuevo_Y = lugar.y();
  Acceso_Directo_Click();
}

void frmMenu::Contenedor_MouseDown(Qt::MouseButton boton, double x, double y) {
  // Only a right click below the lower edge of cmdSeleccionar counts, which leaves the strip above
  // it without this menu.
  if (boton != Qt::RightButton || y <= Top(cmdSeleccionar) + Height(cmdSeleccionar)) return;
  if (Alinear_Accesos) {
    // The place is recorded before the menu opens, since Acceso_Directo_Click reads it later and
    // knows nothing of the click.
    Nuevo_X = AD::Centro_Celda(x, Paso_Grilla_X);
    Nuevo_Y = AD::Centro_Celda(y, Paso_Grilla_Y);
  } else {
    Nuevo_X = static_cast<qint32>(vb::RoundHalfEven(x));
    Nuevo_Y = static_cast<qint32>(vb::RoundHalfEven(y));
  }
  Submenu(QStringLiteral("PopupMen"))
      ->popup(Contenedor->mapToGlobal(QPoint(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y))));
}

// ---------------------------------------------------------------------------
// Pressing, dragging and dropping

void frmMenu::Icono_MouseDown(int indice, Qt::MouseButton boton, double x, double y) {
  if (boton == Qt::RightButton) {
    Icono_Actual = indice;
    Submenu(QStringLiteral("PopupIcono"))->popup(QCursor::pos());
    return;
  }
  Desplazamiento_X = static_cast<qint32>(vb::RoundHalfEven(x));
  Desplazamiento_Y = static_cast<qint32>(vb::RoundHalfEven(y));
  lblIcono[indice]->setProperty(kTag, QStringLiteral("NM"));
  // The picture is raised last so that it lies above its own caption.
  lblIcono[indice]->raise();
  Icono[indice]->raise();
  tmrIcono->start();
}

void frmMenu::Icono_MouseMove(int indice, Qt::MouseButtons botones, double x, double y) {
  if (!(botones & Qt::LeftButton) || tmrIcono->isActive()) return;
  QLabel* icono = Icono[indice];
  // x is measured inside the control, which moves along, so only the difference from the grabbed
  // point is added. Grabbed at 200 and now at 260, an icon at 3000 goes to 3060. This holds for a
  // drag by the caption too, as it follows the icon.
  setLeft(icono, Left(icono) + x - Desplazamiento_X);
  setTop(icono, Top(icono) + y - Desplazamiento_Y);
  Ubicar_Etiqueta_Icono(indice);
  lblIcono[indice]->setProperty(kTag, QStringLiteral("M"));
}

void frmMenu::Icono_MouseUp(int indice) {
  // Stopping the timer here also makes a double click open only once: its second release finds the
  // timer inactive and the caption still "NM".
  if (tmrIcono->isActive()) {
    tmrIcono->stop();
    Abrir_Acceso_Directo(indice);
    return;
  }
  // Ends a long press without movement, and the release of a right click, without saving.
  if (lblIcono[indice]->property(kTag).toString() != QStringLiteral("M")) return;
  const QString destino = Destino_Icono(indice);
  // The stored value is read again because it is rewritten whole: caption and picture number come
  // from it, only the position from the screen.
  const QString valor = vb::GetSetting(Seccion(), destino, No_Encontrado());
  const std::optional<AD::Datos_Acceso> datos = AD::Leer_Datos_Acceso(valor);
  lblIcono[indice]->setProperty(kTag, QStringLiteral("NM"));
  if (valor == No_Encontrado() || !datos) {
    // Gone from the store meanwhile: the desktop shows the store again.
    Cargar_Accesos_Directos();
    return;
  }
  QLabel* icono = Icono[indice];
  // Holding Alt lets a single icon be dropped off the grid while alignment stays on.
  if (Alinear_Accesos && !Alt_Presionada) {
    setTop(icono, AD::Ajustar_A_Grilla(Top(icono), Paso_Grilla_Y));
    setLeft(icono, AD::Ajustar_A_Grilla(Left(icono), Paso_Grilla_X));
  }
  Ubicar_Etiqueta_Icono(indice);
  // Saved after snapping and divided by the screen scale, the reverse of loading: with a scale of
  // 2, an icon dropped at 3000 is stored as 1500.
  vb::SaveSetting(Seccion(), destino,
                  AD::Valor_Acceso(datos->Etiqueta, datos->Numero_Icono,
                                   vb::CStr(vb::CSng(Left(icono) / static_cast<double>(Escala_Pantalla.X))),
                                   vb::CStr(vb::CSng(Top(icono) / static_cast<double>(Escala_Pantalla.Y)))));
}

int frmMenu::Indice_Icono(const QObject* objeto) const {
  for (int i = 0; i < Icono.size(); ++i) {
    if (Icono[i] == objeto || lblIcono[i] == objeto) return i;
  }
  return -1;
}

bool frmMenu::Evento_Accesos(QObject* objeto, QEvent* event) {
  const QEvent::Type tipo = event->type();
  // Must come before the cast below, which is valid only for mouse events.
  if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseMove && tipo != QEvent::MouseButtonRelease)
    return false;
  const auto* raton = static_cast<QMouseEvent*>(event);
  const QPoint punto = raton->position().toPoint();
  const double x = platform::PixelsToTwipsX(punto.x());
  const double y = platform::PixelsToTwipsY(punto.y());
  if (objeto == Contenedor) {
    if (tipo == QEvent::MouseButtonPress) Contenedor_MouseDown(raton->button(), x, y);
    // A press on the desktop is acted on but not taken, so Contenedor still receives it.
    return false;
  }
  const int indice = Indice_Icono(objeto);
  if (indice < 0) return false;
  if (tipo == QEvent::MouseButtonPress) {
    Icono_MouseDown(indice, raton->button(), x, y);
  } else if (tipo == QEvent::MouseMove) {
    Icono_MouseMove(indice, raton->buttons(), x, y);
  } else {
    Icono_MouseUp(indice);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The pop-up commands of an icon

void frmMenu::Icono_Abrir_Click() { Abrir_Acceso_Directo(Icono_Actual); }

void frmMenu::Icono_Cambiar_Etiqueta_Click() {
  const QString destino = Destino_Icono(Icono_Actual);
  // The value's fields are separated by "'", which a caption cannot hold.
  const QString nueva = AD::Etiqueta_Guardable(vb::InputBox(QStringLiteral("Ingrese la nueva etiqueta"),
                                                            QStringLiteral("Cambiar etiqueta acceso directo"),
                                                            lblIcono[Icono_Actual]->text()));
  // An empty answer, as after Cancel, leaves the caption as it is.
  if (nueva.isEmpty()) return;
  const QString valor = vb::GetSetting(Seccion(), destino, No_Encontrado());
  if (valor == No_Encontrado()) {
    vb::MsgBox(QStringLiteral("No se encontró el acceso directo"), vb::vbExclamation);
    return;
  }
  const qsizetype separador = valor.indexOf(u'\'');
  if (separador < 0) {
    vb::MsgBox(QStringLiteral("Está mal el dato del acceso directo en el registro de Windows"), vb::vbExclamation);
    return;
  }
  // The caption is the first field. Everything from the first separator on is kept as stored, so
  // picture and position survive: "Vacas'..." becomes "Norte'...".
  vb::SaveSetting(Seccion(), destino, nueva + valor.mid(separador));
  Cargar_Accesos_Directos();
}

void frmMenu::Icono_Eliminar_Click() {
  vb::DeleteSetting(Seccion(), Destino_Icono(Icono_Actual));
  // Later shortcuts move down one index here, so Icono_Actual no longer stands for the deleted
  // one.
  Cargar_Accesos_Directos();
}

// The window is local to this call: Abrir_Modal returns once it is closed, and only then is it
// destroyed.
void frmMenu::Icono_Propiedades_Click() {
  frmPropiedades_Acceso propiedades(*this);
  Abrir_Modal(propiedades);
}
