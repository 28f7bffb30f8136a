/*
 * Lets the user change the settings of the event entry window carga_. The constructor builds the
 * controls, then copies carga_'s settings into the boxes with the signals already connected, so
 * that dependent controls follow. Nothing goes back until cmdAceptar_Click, which writes the boxes
 * to carga_ and, with Predeterminar_SiNo ticked, also to the settings store and the farm's row.
 * Historia governs Permitir_Modificar_Eventos, with tag_modificar_ remembering its tick while it
 * is switched off, and chkMantenerDatos governs the two radio buttons.
 */
#include "corvanel/herd/frmConf_Carga_Eventos.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/configuracion_carga_eventos.h"
#include "corvanel/herd/frmCarga_Eventos.h"

using namespace Medidas_Twips;

namespace {

// The captions contain accented letters in UTF-8, so they have to be decoded as such to show
// correctly.
QString L(const char* texto) { return QString::fromUtf8(texto); }

// The boxes share left edge, width and height, so a caller gives just the top; rows in a block are
// 320 twips apart (600, 920, 1240, 1560).
QCheckBox* Casilla(QWidget* padre, const char* nombre, const char* texto, double top) {
  return Control_Con_Texto<QCheckBox>(padre, L(nombre), L(texto), 240, top, 5220, 285);
}

// A double separator: dark blue over the 3-D light colour.
void Separador(QWidget* padre, int n, double top) {
  // Each n owns two consecutive names, 2n and 2n+1: Separador(this, 1, 460) makes Line3(2) at 460
  // and Line3(3) at 475. Two calls with the same n would repeat names.
  for (int i = 0; i < 2; ++i) {
    auto* f = new QFrame(padre);
    f->setObjectName(QStringLiteral("Line3(%1)").arg(2 * n + i));
    f->setStyleSheet(i == 0 ? QStringLiteral("background-color: #0000C0;")
                            : QStringLiteral("background-color: palette(light);"));
    Ubicar(f, 120, top + i * 15, 5295, 15);
  }
}

}  // namespace

frmConf_Carga_Eventos::frmConf_Carga_Eventos(frmCarga_Eventos& carga, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      carga_(carga) {
  setObjectName(QStringLiteral("frmConf_Carga_Eventos"));
  setWindowTitle(L("CONFIGURACIÓN CARGA DE EVENTOS"));
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  // Positions and sizes are in twips. At 15 twips to the pixel this is a window of 369 by 428
  // pixels.
  setFixedSize(platform::TwipsToPixelsX(5535), platform::TwipsToPixelsY(6420));

  Separador(this, 0, 120);
  lbl0 = Etiqueta(this, QStringLiteral("lbl(0)"), L("Configuración general"), 120, 180, 5295, 255);
  lbl0->setAlignment(Qt::AlignCenter);
  Separador(this, 1, 460);
  Historia = Casilla(this, "Historia", "Mostrar historia del animal", 600);
  Permitir_Modificar_Eventos = Casilla(this, "Permitir_Modificar_Eventos", "Permitir modificar eventos anteriores", 920);
  Editar_Tablas = Casilla(this, "Editar_Tablas", "Permitir editar tablas", 1240);
  chkMantenerDatos = Casilla(this, "chkMantenerDatos", "Permitir mantener datos", 1560);
  Frame_Mantener_Datos = Control<Corvanelo::Frame>(this, QStringLiteral("Frame_Mantener_Datos"), 300, 1880, 4935, 900);
  // The two radio buttons have this frame as parent, so their positions count from its corner and
  // they exclude each other.
  Frame_Mantener_Datos->setCaption(L("Funcionamiento de las casillas de mantener datos"));
  Mantener_Datos_Evento = Control_Con_Texto<QRadioButton>(Frame_Mantener_Datos, QStringLiteral("Mantener_Datos_Evento"),
                                                          L("Mantener valores del evento en curso"), 240, 260, 4500, 255);
  Mantener_Datos_Todos = Control_Con_Texto<QRadioButton>(Frame_Mantener_Datos, QStringLiteral("Mantener_Datos_Todos"),
                                                         L("Mantener valores de todos los eventos"), 240, 560, 4500, 255);
  Separador(this, 2, 2880);
  lbl1 = Etiqueta(this, QStringLiteral("lbl(1)"),
                  L("Configuración particular del ") + MLenguaje::Tambo_Minuscula() + L(" actual"), 120, 2940, 5295, 255);
  lbl1->setAlignment(Qt::AlignCenter);
  Separador(this, 3, 3220);
  Cargar_Comentario = Casilla(this, "Cargar_Comentario", "Cargar Comentario", 3360);
  Cargar_Responsable = Casilla(this, "Cargar_Responsable", "Cargar Responsables de acciones sobre los animales", 3680);
  Avisar_Toro = Casilla(this, "Avisar_Toro", "Avisar si se ingresa datos de un toro del cual no hay Stock", 4000);
  Separador(this, 4, 4440);
  Predeterminar_SiNo = Control_Con_Texto<QCheckBox>(this, QStringLiteral("Predeterminar_SiNo"), L("Predeterminar"), 300,
                                                    4620, 1500, 285);
  Predeterminar_SiNo->setToolTip(
      L("Si no está activada la configuración se mantendrá hasta salir de la pantalla de carga"));
  Predeterminar_Si = Control<Corvanelo::KVlabel>(this, QStringLiteral("Predeterminar_Si"), 1900, 4620, 400, 285);
  Predeterminar_No = Control<Corvanelo::KVlabel>(this, QStringLiteral("Predeterminar_No"), 2350, 4620, 400, 285);
  Predeterminar_Si->setCaption(QStringLiteral("Si"));
  Predeterminar_No->setCaption(QStringLiteral("No"));
  for (auto* k : {Predeterminar_Si, Predeterminar_No}) k->setTextAlign(2);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1200, 5500, 1300, 400);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2900, 5500, 1300, 400);

  // Every box starts ticked before the signals are connected. Loading an unticked setting below is
  // then a real change and fires toggled; had a box started unticked, setChecked(false) would emit
  // nothing and its dependent controls would stay enabled.
  for (QCheckBox* c : {Historia, Permitir_Modificar_Eventos, Editar_Tablas, chkMantenerDatos, Cargar_Comentario,
                       Cargar_Responsable, Avisar_Toro, Predeterminar_SiNo})
    c->setChecked(true);
  Mantener_Datos_Evento->setChecked(true);
  connect(Historia, &QCheckBox::toggled, this, [this] { Historia_Click(); });
  connect(chkMantenerDatos, &QCheckBox::toggled, this, [this] { chkMantenerDatos_Click(); });
  connect(Predeterminar_SiNo, &QCheckBox::toggled, this,
          [this](bool si) { Corvanelo::Mostrar_Si_No(Predeterminar_Si, Predeterminar_No, si); });
  Corvanelo::Conectar_Si_No(Predeterminar_SiNo, Predeterminar_Si, Predeterminar_No, this);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] { cmdAceptar_Click(); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [this] { cmdCancelar_Click(); });

  // Load.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  // A hidden box is still loaded and written back, so accepting leaves that setting as it was.
  Avisar_Toro->setVisible(Tambo_Stock_Semen);
  // Has to be loaded before Historia: if history is off, the change of Historia saves this tick in
  // tag_modificar_ and then clears and disables the box. In the other order the box would end up
  // ticked while disabled.
  Permitir_Modificar_Eventos->setChecked(carga_.Permitir_Modificar_Eventos_SiNo);
  tag_modificar_ = carga_.Permitir_Modificar_Eventos_SiNo ? QStringLiteral("1") : QStringLiteral("0");
  Historia->setChecked(carga_.Historia_SiNo);
  Editar_Tablas->setChecked(carga_.Editar_Tablas_SiNo);
  // Unticking here greys the radio buttons through chkMantenerDatos_Click. Mode 1 selects
  // Mantener_Datos_Evento and any other value selects Mantener_Datos_Todos.
  chkMantenerDatos->setChecked(carga_.PermitirMantenerDatos);
  (carga_.Modo_Mantener_Datos == 1 ? Mantener_Datos_Evento : Mantener_Datos_Todos)->setChecked(true);
  Avisar_Toro->setChecked(carga_.Avisar_Stock_Toro);
  Cargar_Comentario->setChecked(carga_.Cargar_Comentario_SiNo);
  Cargar_Responsable->setChecked(carga_.Cargar_Responsable_SiNo);
  // Predeterminar_SiNo was ticked before its signal was connected and is not loaded from carga_,
  // so the two labels need this first call to match it.
  Corvanelo::Mostrar_Si_No(Predeterminar_Si, Predeterminar_No, true);
}

// The radio buttons carry their own disabled flag besides the frame's, so enabling the frame alone
// would not bring them back. Their choice is kept while they are grey.
void frmConf_Carga_Eventos::chkMantenerDatos_Click() {
  const bool si = chkMantenerDatos->isChecked();
  Frame_Mantener_Datos->setEnabled(si);
  Mantener_Datos_Evento->setEnabled(si);
  Mantener_Datos_Todos->setEnabled(si);
}

// Example: with Permitir_Modificar_Eventos ticked, unticking Historia stores "1", clears the box
// and disables it; ticking Historia again reads "1" as non-zero and restores the tick.
void frmConf_Carga_Eventos::Historia_Click() {
  if (Historia->isChecked()) {
    Permitir_Modificar_Eventos->setChecked(tag_modificar_.toInt() != 0);
    Permitir_Modificar_Eventos->setEnabled(true);
  } else {
    // The tick must be saved before the box is cleared on the next line, or "0" would always be
    // remembered.
    tag_modificar_ = Permitir_Modificar_Eventos->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    Permitir_Modificar_Eventos->setChecked(false);
    Permitir_Modificar_Eventos->setEnabled(false);
  }
}

void frmConf_Carga_Eventos::cmdAceptar_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  carga_.Historia_SiNo = Historia->isChecked();
  // With history off the box is forced to unticked, which is not the user's choice, so carga_
  // keeps its earlier permission and the window can offer it again when reopened.
  if (carga_.Historia_SiNo) carga_.Permitir_Modificar_Eventos_SiNo = Permitir_Modificar_Eventos->isChecked();
  carga_.Editar_Tablas_SiNo = Editar_Tablas->isChecked();
  carga_.PermitirMantenerDatos = chkMantenerDatos->isChecked();
  // The mode is stored as 1 or 2, and is left alone while keeping data is not allowed.
  if (carga_.PermitirMantenerDatos) carga_.Modo_Mantener_Datos = Mantener_Datos_Evento->isChecked() ? 1 : 2;
  carga_.Avisar_Stock_Toro = Avisar_Toro->isChecked();
  carga_.Cargar_Comentario_SiNo = Cargar_Comentario->isChecked();
  carga_.Cargar_Responsable_SiNo = Cargar_Responsable->isChecked();
  if (Predeterminar_SiNo->isChecked()) {
    // Filled from carga_ and not from the boxes, so that the permission and the mode skipped above
    // are stored with the values they kept.
    carga_eventos::Configuracion c;
    c.Historia_SiNo = carga_.Historia_SiNo;
    c.Permitir_Modificar_Eventos_SiNo = carga_.Permitir_Modificar_Eventos_SiNo;
    c.Editar_Tablas_SiNo = carga_.Editar_Tablas_SiNo;
    c.PermitirMantenerDatos = carga_.PermitirMantenerDatos;
    c.Modo_Mantener_Datos = carga_.Modo_Mantener_Datos;
    c.Avisar_Stock_Toro = carga_.Avisar_Stock_Toro;
    // The store is written before the farm row. If the row then fails, carga_ and the store
    // already hold the new values, and reject() does not undo them.
    carga_eventos::Guardar_Configuracion(c);
    // The farm row under the program's retry convention; after an error the
    // reporter answered, the farms are read again (dropping the pending
    // edit) and the window unloads without accepting.
    Funciones::Reintentos reintentos;
    if (!reintentos.Ejecutar([&] {
          uHuboCambiosTablaTambos = carga_eventos::Guardar_Campos_Tambo(carga_.Cargar_Comentario_SiNo,
                                                                         carga_.Cargar_Responsable_SiNo);
        })) {
      try {
        CL_Rutinas::Abrir_Tambos();
      } catch (const vb::RuntimeError&) {
        // The window unloads all the same.
      }
      // An error skips the assignment inside the lambda, so the flag is set explicitly to report
      // no change.
      uHuboCambiosTablaTambos = false;
      Pantalla::Fijar_Puntero(Qt::ArrowCursor);
      reject();
      return;
    }
  }
  // Set before accept(), whose signals run connected slots at once; a slot that reads Aceptado
  // must find it true.
  Aceptado = true;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  accept();
}

// Nothing has to be restored, because the boxes reach carga_ only in cmdAceptar_Click.
void frmConf_Carga_Eventos::cmdCancelar_Click() { reject(); }

void frmConf_Carga_Eventos::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    cmdCancelar_Click();
    return;
  }
  // Return and the keypad's Enter move to the next control. Passed on to QDialog they could press
  // the default button and close the window halfway through.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
