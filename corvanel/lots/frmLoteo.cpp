/*
 * Runs the window where a farm's lotting is defined, tried out and carried out. The Loteo1 editor
 * holds the definition; its Change signal enables or disables the commands, and each button runs
 * its command through Comando, which turns a raised error into a message, before Activar refreshes
 * the window. Carrying out a lotting checks the data, settles the date questions, saves, runs the
 * lotting, shows the summary and loads the definition again, in that order. The distribution views
 * are filled from a trial calculation or from the current lotting and shown modally. A lotting
 * done here makes the closing of the window reload the animals.
 */
#include "corvanel/lots/frmLoteo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <utility>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/lots/Loteo.h"
#include "corvanel/lots/calculos_loteo.h"
#include "corvanel/lots/definicion_loteo.h"
#include "corvanel/lots/distribucion_loteo.h"
#include "corvanel/lots/frmDefiniciones_Loteo.h"
#include "corvanel/lots/frmDistribucion_Loteo.h"
#include "corvanel/lots/frmSeleccion_Reloteo.h"
#include "corvanel/lots/loteo.h"
#include "corvanel/lots/ventanas_lotes.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTabla.h"
#include "corvanel/model/objeto_datos.h"

using namespace Medidas_Twips;
using CL_Rutinas::Campo_Long;

namespace {

constexpr int kAltoBotones = 660;

QVariant Campo_Tambo(const char* campo) { return Rs_Tambos.Value(QString::fromLatin1(campo)); }

// An absent value can come as a VB Null or as an invalid QVariant; both count as null.
bool Nulo(const QVariant& v) { return vb::IsNull(v) || !v.isValid(); }

QString Fecha_Texto(const QVariant& v) { return arbol::FechaCorta(CL_Rutinas::Campo_Fecha(v)); }

// The farm's stored definitions, by date.
std::vector<int> Definiciones_Del_Tambo() {
  std::vector<int> codigos;
  // Keyed by the current entity, producer and farm, so definitions of other farms stay out. Those
  // without a date come first.
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Cod_Loteo FROM Loteos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                     "ORDER BY Fecha NULLS FIRST"),
      QVariantList{N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente});
  for (; !rs.Eof(); rs.MoveNext()) codigos.push_back(Campo_Long(rs.Value(0)));
  return codigos;
}

// Shows the view modally, once filled.
void Mostrar_Vista(frmDistribucion_Loteo& vista) {
  vista.MostrarLoteo();
  vista.exec();
}

// The view numbers its animals from 1 and the vector from 0, so filas[0] becomes animal 1. The
// number is set first, since the setters write into entries that must already exist.
void Llenar_Animales(frmDistribucion_Loteo& vista, const std::vector<loteo::Animal_Distribucion>& filas) {
  vista.setCantidad_Animales(static_cast<int>(filas.size()));
  for (int i = 1; i <= static_cast<int>(filas.size()); ++i) {
    const loteo::Animal_Distribucion& a = filas[static_cast<std::size_t>(i - 1)];
    vista.setRP(i, a.RP);
    vista.setLote(i, a.Lote);
    vista.setLote_Actual(i, a.Lote_Actual);
    vista.setLote_Anterior(i, a.Lote_Anterior);
  }
}

}  // namespace

// Builds the controls, connects them and loads the current definition. The button strip is created
// at the top and gets its real place in resizeEvent, which also sets the heights of the frame and
// the editor.
frmLoteo::frmLoteo(QWidget* parent) : QDialog(parent, loteo::kBordeFijo) {
  setObjectName(QStringLiteral("frmLoteo"));
  setWindowTitle(QStringLiteral("LOTEO"));
  loteo::Letra_De_Ventana(this);
  fraLoteo = new Corvanelo::Frame(this);
  fraLoteo->setObjectName(QStringLiteral("fraLoteo"));
  fraLoteo->setCaption(QStringLiteral("Definición del loteo"));
  Ubicar(fraLoteo, 180, 390, 9230, 5790);
  Loteo1 = new Loteo(fraLoteo);
  Loteo1->setObjectName(QStringLiteral("Loteo1"));
  Ubicar(Loteo1, 90, 300, 9105, 4935);
  cmdDeshacerCambios = Boton(fraLoteo, QStringLiteral("cmdDeshacerCambios"), QStringLiteral("&Deshacer cambios"), 240,
                             5310, 1815, 375);
  cmdDeshacerCambios->setEnabled(false);
  cmdCargarDefinicion = Boton(fraLoteo, QStringLiteral("cmdCargarDefinicion"), QStringLiteral("&Cargar definición"),
                              2250, 5310, 1815, 375);
  cmdCargarDefinicion->hide();
  picButtons = Control<QWidget>(this, QStringLiteral("picButtons"), 0, 0, 9600, kAltoBotones);
  cmdHacerLoteo = Boton(picButtons, QStringLiteral("cmdHacerLoteo"), QStringLiteral("&Hacer loteo"), 390, 120, 1815, 420);
  cmdProbarDistribucion = Boton(picButtons, QStringLiteral("cmdProbarDistribucion"),
                                QStringLiteral("&Probar distribución"), 2370, 120, 1875, 420);
  cmdProbarDistribucion->setEnabled(false);
  cmdDistribucionActual = Boton(picButtons, QStringLiteral("cmdDistribucionActual"),
                                QStringLiteral("Dis&tribución actual"), 4400, 120, 1875, 420);
  cmdDistribucionActual->setEnabled(false);
  cmdCerrar = loteo::Boton_Cerrar(this, picButtons, 8070, 0, QStringLiteral("Salir de Loteo"), 975, 615);
  lblUltimoLoteo = Etiqueta(this, QStringLiteral("lblUltimoLoteo"), QStringLiteral("Último loteo realizado el 00/00/00"),
                            960, 30, 5000, 300);
  QFont letra = lblUltimoLoteo->font();
  letra.setPointSizeF(12);
  letra.setBold(true);
  letra.setItalic(true);
  lblUltimoLoteo->setFont(letra);
  QPalette p = lblUltimoLoteo->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
  lblUltimoLoteo->setPalette(p);

  // Connected before the definition is loaded at the end, so that a Change raised by the load is
  // already heard.
  connect(Loteo1, &Loteo::Change, this, &frmLoteo::Loteo1_Change);
  // Each button runs its command, then the window takes up its state again
  // while it is still open.
  const std::pair<Corvanelo::CommandButton*, void (frmLoteo::*)()> botones[] = {
      {cmdHacerLoteo, &frmLoteo::cmdHacerLoteo_Click},
      {cmdProbarDistribucion, &frmLoteo::cmdProbarDistribucion_Click},
      {cmdDistribucionActual, &frmLoteo::cmdDistribucionActual_Click},
      {cmdDeshacerCambios, &frmLoteo::cmdDeshacerCambios_Click},
      {cmdCargarDefinicion, &frmLoteo::cmdCargarDefinicion_Click},
  };
  for (const auto& boton : botones) {
    // `orden` is copied into the handler because the table of buttons is local to the constructor
    // and is gone by the time of a click.
    connect(boton.first, &Corvanelo::CommandButton::Click, this, [this, orden = boton.second] {
      // Comando returns normally after a vb::RuntimeError, so the window is refreshed after a
      // failed command as well.
      Comando([this, orden] { (this->*orden)(); });
      if (isVisible()) Activar();
    });
  }

  Rutinas::Ajustar_Formulario_Pantalla(this, true);
  // Loading goes through Comando too: a database error raised here shows a message instead of
  // leaving the constructor and preventing the window from existing.
  Comando([this] { Cargar_Definicion_Actual(); });
}

// Runs a command and shows a vb::RuntimeError as a message. The arrow comes back first because
// commands switch to the wait pointer and the error may cut them short. Other exception types pass
// through.
template <class Orden>
void frmLoteo::Comando(Orden&& orden) {
  try {
    orden();
  } catch (const vb::RuntimeError& e) {
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    vb::MsgBox(e.Description(), vb::vbOKOnly | vb::vbExclamation);
  }
}

// Brings the editor, its buttons and the heading in line with the farm's record. It serves the
// opening, the undo command and the end of a lotting. The frame is hidden during the load so that
// the changes aren't seen one by one.
void frmLoteo::Cargar_Definicion_Actual() {
  fraLoteo->hide();
  const std::vector<int> definiciones = Definiciones_Del_Tambo();
  const QVariant actual = Campo_Tambo("Cod_loteo_Actual");
  const QVariant fecha = Campo_Tambo("Fecha_Ultimo_Loteo");
  if (definiciones.empty()) {
    // With nothing to load, the handler is called directly to set the buttons according to the
    // editor as it stands.
    Loteo1_Change();
    cmdDeshacerCambios->hide();
    lblUltimoLoteo->setText(QStringLiteral("No hay loteos realizados hasta el momento"));
  } else if (!Nulo(actual) && Campo_Long(actual) > 0) {
    const int cod = Campo_Long(actual);
    cmdDeshacerCambios->show();
    // Loading another definition makes sense if there is one besides the current: codes 3 and 7
    // with 7 current show the button, 7 alone hides it.
    cmdCargarDefinicion->setVisible(std::any_of(definiciones.begin(), definiciones.end(), [cod](int c) { return c != cod; }));
    // The code in the farm's record may not be among the stored definitions, so it is looked up
    // before loading.
    if (std::find(definiciones.begin(), definiciones.end(), cod) != definiciones.end()) Loteo1->CargarLoteo(cod);
    lblUltimoLoteo->setText(Nulo(fecha) ? QStringLiteral("No hay loteos realizados hasta el momento")
                                        : QStringLiteral("Último loteo realizado el ") + Fecha_Texto(fecha));
  } else {
    // Definitions are stored but none is marked as current, so the editor is left as it is and the
    // heading says there is no data.
    cmdDeshacerCambios->show();
    cmdCargarDefinicion->hide();
    lblUltimoLoteo->setText(QStringLiteral("No hay datos del último loteo"));
  }
  lblUltimoLoteo->adjustSize();
  // Has to come after the load: Loteo1_Change enables this button, and values just loaded have
  // nothing to undo.
  cmdDeshacerCambios->setEnabled(false);
  fraLoteo->show();
}

// A lotting can be run or tried with a complete definition only, while any change at all can be
// undone.
void frmLoteo::Loteo1_Change() {
  const bool completo = !Loteo1->Falta_Ingresar_Datos();
  cmdHacerLoteo->setEnabled(completo);
  cmdProbarDistribucion->setEnabled(completo);
  cmdDeshacerCambios->setEnabled(true);
  // The frame gives up 270 twips when the editor shows no scroll bar, and is then centred again
  // for its new width.
  setWidth(fraLoteo, Loteo1->Barra_Esta_Visible() ? 9230 : 8960);
  fraLoteo->move((width() - fraLoteo->width()) / 2, fraLoteo->y());
}

// Reads the farm's record again on each show, each activation and after each command, so the
// buttons follow a lotting just done. The focus is set the first time alone, so that coming back
// to the window doesn't take it from the field in use.
void frmLoteo::Activar() {
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  if (primeraActivacion_) {
    cmdCerrar->setFocus(Qt::OtherFocusReason);
    primeraActivacion_ = false;
  }
  const QVariant fecha = Campo_Tambo("Fecha_Ultimo_Loteo");
  // Without a last date there is no current distribution to show and nothing to redo, so the
  // buttons stay as they are.
  if (Nulo(fecha)) return;
  if (!CL_Rutinas::Campo_Fecha(fecha).IsZero()) cmdDistribucionActual->setEnabled(true);
  if (loteo::Dias_Desde(fecha, vb::Today()) == 0) cmdHacerLoteo->setCaption(QStringLiteral("Re&hacer loteo"));
}

// Every question comes before anything is written, so leaving at one of them keeps the stored data
// as it was. `rehacer` tells whether the last lotting is replaced or a new one is added.
void frmLoteo::cmdHacerLoteo_Click() {
  if (Loteo1->Falta_Ingresar_Datos(true)) return;
  if (Rs_Animales.RecordCount() == 0) {
    vb::MsgBox(QStringLiteral("No hay animales para lotear"), vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  const QVariant fecha = Campo_Tambo("Fecha_Ultimo_Loteo");
  const int dias = loteo::Dias_Desde(fecha, vb::Today());
  bool rehacer = false;
  switch (loteo::Decidir_Loteo(dias)) {
    case loteo::Decision_Loteo::Rehacer: rehacer = true; break;
    case loteo::Decision_Loteo::Preguntar_Fecha: {
      const QString texto = QStringLiteral("La fecha registrada del último loteo es ") + Fecha_Texto(fecha) +
                            QStringLiteral(" y la fecha de hoy es ") + arbol::FechaCorta(vb::Today()) +
                            QStringLiteral(", si la fecha de hoy es incorrecta, salga ahora, vaya a la configuración de "
                                           "fecha y hora del sistema y coloque bien la fecha de hoy en la computadora. ¿Desea continuar de todas "
                                           "maneras?");
      // Answering yes goes on with `rehacer` false, that is, as a new lotting.
      if (vb::MsgBox(texto, vb::vbYesNo | vb::vbExclamation) != vb::vbYes) {
        vb::MsgBox(QStringLiteral("No se realizó nada"), vb::vbOKOnly | vb::vbInformation);
        return;
      }
      break;
    }
    case loteo::Decision_Loteo::Preguntar_Reloteo: {
      frmSeleccion_Reloteo eleccion(this);
      eleccion.lblMensaje->setText(loteo::Mensaje_Reloteo(dias, Fecha_Texto(fecha)));
      eleccion.exec();
      // 0 means that no choice was made and cancels the command; 1 redoes the last lotting, and
      // another value goes on with a new one.
      if (eleccion.BotonPresionado() == 0) return;
      rehacer = eleccion.BotonPresionado() == 1;
      break;
    }
    case loteo::Decision_Loteo::Nuevo: break;
  }
  // The definition in the editor is saved before the lotting runs. If Guardar returns false,
  // nothing further is done.
  if (!Loteo1->Guardar()) return;
  // The choice to redo isn't passed to Hacer_Loteo as an argument; it is written to the farm's
  // record, so this has to be done before the call.
  if (rehacer) {
    Rs_Tambos.Edit();
    Rs_Tambos.SetValue(QStringLiteral("Rehacer_Loteo"), true);
    Rs_Tambos.Update();
    // Puts the recordset on the record just written, so that later reads through Campo_Tambo are
    // of this farm.
    Rs_Tambos.SetBookmark(Rs_Tambos.LastModified());
  }
  bool invalidar = false;
  CL_Rutinas::Hacer_Loteo(invalidar);
  // Set as soon as the lotting is done, so that `done` reloads the animals even if showing the
  // summary raises an error.
  loteoRealizado_ = true;
  Mostrar_Resumen_Loteo(rehacer);
  Cargar_Definicion_Actual();
}

// Tries the values in the editor without calling Guardar, so the user can test a definition before
// deciding on it. MuestraLoteoActual stays false, which makes the view use its conditional wording
// and, after a recent lotting, ask whether the animals were moved.
void frmLoteo::cmdProbarDistribucion_Click() {
  if (Loteo1->Falta_Ingresar_Datos(true)) return;
  CLoteo* definicion = Loteo1->Datos_Loteo();
  if (!definicion) return;
  const auto filas = loteo::Calcular_Distribucion_Prueba(*definicion);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmDistribucion_Loteo vista(this);
  // Without a result the view still opens, with the lots and no animals.
  if (filas) Llenar_Animales(vista, *filas);
  vista.HayLotePreparto = Loteo1->HayLotePreparto();
  // The number of lots comes before their names, as each name goes into a place made by this call.
  vista.setCantidad_Lotes(Loteo1->CantidadLotes());
  for (int a = 1; a <= vista.Cantidad_Lotes(); ++a) vista.setId_Lote(a, Loteo1->Id_Lote(a));
  vista.setWindowTitle(QStringLiteral("Prueba de distribución de loteo"));
  vista.lblMensaje->setText(QStringLiteral(
      "Con los valores actuales de definición de lotes, los animales se distribuirían de la siguiente manera:"));
  Mostrar_Vista(vista);
}

// Fills a view with the lotting in force, for both the current distribution and the summary. It
// reads the stored definition and not the editor, which may hold unsaved changes.
void frmLoteo::Llenar_Actual(frmDistribucion_Loteo& vista) {
  const auto filas = loteo::Calcular_Distribucion_Actual();
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const std::optional<CLoteo> definicion = loteo::Leer_Loteo(Base_Datos, Campo_Tambo("Cod_loteo_Actual"));
  // The definition is needed for the lot names, so its absence ends the command here, and Comando
  // shows the text to the user.
  if (!definicion) vb::Raise(459, QStringLiteral("No se encotró el loteo actual"));
  // The position in this list becomes the lot's number in the view, so the order matters: the
  // pre-calving lot if there is one, the ordinary lots, then the remaining lot. With a pre-calving
  // lot and 3 ordinary ones, the remaining lot is number 5; without the first it is 4.
  QStringList nombres;
  if (definicion->Lote_Preparto_SiNo) nombres << definicion->Id_Lote_Preparto;
  for (int i = 1; i <= definicion->Lote.Cantidad(); ++i) nombres << definicion->Lote.Id_Lote(i);
  nombres << definicion->Id_Lote_Restante;
  if (filas) Llenar_Animales(vista, *filas);
  if (definicion->Lote_Preparto_SiNo) vista.HayLotePreparto = true;
  vista.setCantidad_Lotes(static_cast<int>(nombres.size()));
  for (int a = 1; a <= nombres.size(); ++a) vista.setId_Lote(a, nombres[a - 1]);
}

void frmLoteo::cmdDistribucionActual_Click() {
  frmDistribucion_Loteo vista(this);
  Llenar_Actual(vista);
  vista.setWindowTitle(QStringLiteral("Distribución del loteo actual"));
  vista.lblMensaje->setText(QStringLiteral("En el loteo realizado el ") + Fecha_Texto(Campo_Tambo("Fecha_Ultimo_Loteo")) +
                            QStringLiteral(" los animales quedaron distribuídos de la siguiente manera:"));
  // The flags are read when the view is drawn and shown, so they have to be set before
  // Mostrar_Vista.
  vista.MuestraLoteoActual = true;
  // For an outdated lotting the view offers the composition of the lots instead of their details,
  // and hands the flag on to the detail window.
  if (loteo::Loteo_Desactualizado()) vista.SinTodosLosDetalles = true;
  Mostrar_Vista(vista);
}

// The same data as the current distribution, but with the title of a finished lotting.
// `remplazado` also makes the view blink its notice that the earlier one was replaced.
void frmLoteo::Mostrar_Resumen_Loteo(bool remplazado) {
  frmDistribucion_Loteo vista(this);
  vista.LoteoRemplazado = remplazado;
  Llenar_Actual(vista);
  vista.setWindowTitle(QStringLiteral("Resumen"));
  vista.MensajeLoteoTerminado = true;
  vista.MuestraLoteoActual = true;
  Mostrar_Vista(vista);
}

// Undoing means reading the stored definition again, so every edit since the last load is lost at
// once; hence the question.
void frmLoteo::cmdDeshacerCambios_Click() {
  if (vb::MsgBox(QStringLiteral("¿Desea volver a los valores de la definición utilizados en el último loteo?"),
                 vb::vbYesNo) == vb::vbYes)
    Cargar_Definicion_Actual();
}

void frmLoteo::cmdCargarDefinicion_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmDefiniciones_Loteo lista(this);
  lista.exec();
  // Just the editor takes the chosen definition. The farm's current code and the heading stay as
  // they are until a lotting is carried out.
  if (lista.Aceptado) Loteo1->CargarLoteo(lista.Loteo_Seleccionado());
}

// Accepting, rejecting and closing a QDialog all come through here, which makes it the place for
// the final work. The flag keeps a second call from repeating the reload, and without a lotting
// there is nothing to reload.
void frmLoteo::done(int resultado) {
  if (!descargada_) {
    descargada_ = true;
    if (loteoRealizado_) {
      CL_Rutinas::Reabrir_Para_Las_Ventanas([this] {
        setCursor(Qt::WaitCursor);
        // An error in the reload is shown by Comando and doesn't stop the cursor from being
        // restored or the window from closing.
        Comando([] {
          CL_Rutinas::Abrir_Animales(false, false);
          if (ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarDatosGenerales();
        });
        unsetCursor();
      });
    }
  }
  QDialog::done(resultado);
}

void frmLoteo::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // The filter sits on the application so that it sees keys sent to any control of the window. It
  // is there just while the window is shown; Qt doesn't double a filter that is installed again.
  qApp->installEventFilter(this);
  Activar();
}

void frmLoteo::hideEvent(QHideEvent* evento) {
  qApp->removeEventFilter(this);
  QDialog::hideEvent(evento);
}

void frmLoteo::changeEvent(QEvent* evento) {
  QDialog::changeEvent(evento);
  // Coming back from another window may find the farm's record changed, so the state is read
  // again. Losing the activation raises the same event, which the isActiveWindow test leaves out.
  if (evento->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Activar();
}

// Each height comes from the one before, so the order counts: window, frame, editor, then the
// buttons under it. A window 7000 high gives a frame of 7000 - 660 - 390 - 300 = 5650, an editor
// of 4750 and buttons at 300 + 4750 + 100 = 5150.
void frmLoteo::resizeEvent(QResizeEvent* evento) {
  QDialog::resizeEvent(evento);
  const double alto = Height(this), ancho = Width(this);
  picButtons->setGeometry(0, height() - platform::TwipsToPixelsY(kAltoBotones), width(),
                          platform::TwipsToPixelsY(kAltoBotones));
  setHeight(fraLoteo, alto - kAltoBotones - Top(fraLoteo) - 300);
  setHeight(Loteo1, Height(fraLoteo) - 900);
  for (auto* b : {cmdDeshacerCambios, cmdCargarDefinicion}) setTop(b, Top(Loteo1) + Height(Loteo1) + 100);
  setLeft(cmdCerrar, ancho - 2000);
  fraLoteo->move((width() - fraLoteo->width()) / 2, fraLoteo->y());
}

bool frmLoteo::eventFilter(QObject* objeto, QEvent* evento) {
  // Enter moves on as Tab does, anywhere in the window; the state options of
  // a lot row hand it to their row.
  if (evento->type() == QEvent::KeyPress) {
    // An application filter also sees events of objects that aren't widgets; the cast gives null
    // for them and they pass on untouched.
    auto* w = qobject_cast<QWidget*>(objeto);
    const int k = static_cast<QKeyEvent*>(evento)->key();
    // Keys for other windows, such as the dialogs opened from here, are left alone.
    if (w && (k == Qt::Key_Return || k == Qt::Key_Enter) && w->window() == this && isActiveWindow()) {
      // Returning false lets the key reach the option itself.
      if (w->objectName() == QLatin1String("optPreñada") || w->objectName() == QLatin1String("optVacía")) return false;
      focusNextChild();
      // The key is consumed, so Enter moves the focus without also pressing a button.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
