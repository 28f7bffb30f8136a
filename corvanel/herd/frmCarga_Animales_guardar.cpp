// The save of the animal entry window (cmdAceptar) and the number of
// calvings with its production grid: the rows shown, the frame and window
// growing with them, the scroll bar beyond the screen's height, scrolling
// to the focused box and the arrow keys between rows.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "common/controls/control_support.h"
#include "common/controls/frame.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/key_filters.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/frmCarga_Animales.h"
#include "corvanel/herd/guardar_animal.h"

using namespace Medidas_Twips;

namespace {

constexpr int kFilas = guardar_animal::kLactaciones;
// Height of a grid row in twips: 360 is 24 pixels at 96 dots per inch. It sets the page step of
// the bar and the limit in Desplazar_Grilla.
constexpr double kPaso = 360;

int Valor(const QString& texto) { return vb::ReadWholePart(texto).value; }

double Alto_Pantalla() { return platform::PixelsToTwipsY(Pantalla::Geometria().height()); }

}  // namespace

// ---- The save.

void frmCarga_Animales::cmdAceptar_Click() {
  // Gathers the window into a Ficha_Animal, then goes through Verificar, Normalizar and Escribir
  // in that order, and refreshes the window from the result. Carga_Multiple also calls it, once
  // per number.
  escritura_fallida_ = false;
  guardar_animal::Ficha_Animal f;
  f.Modificando = modificando_;
  f.Leido = leido_;
  f.RP = RP->text();
  f.Fecha_Nacimiento = Fecha_Nacimiento->IsEmpty() ? std::nullopt : Fecha_Nacimiento->Date();
  f.Fecha_Estimada = Fecha_Estimada_SiNo->isChecked();
  f.Raza = Raza->currentIndex();
  f.Categoria = Categoria->currentIndex();
  f.Seccion = Seccion->currentIndex();
  // isHidden reports the widget's own flag, whereas isVisible would be false for all of them while
  // the window itself is hidden. It ignores hidden parents, so the boxes of the mother and father
  // test their frames too.
  f.Ver_Raza = !Raza->isHidden();
  f.Ver_Categoria = !Categoria->isHidden();
  f.Ver_Seccion = !Seccion->isHidden();
  f.Ver_RC = !RC->isHidden();
  f.Ver_Nombre = !Nombre->isHidden();
  f.Ver_RC_Madre = !RC_Madre->isHidden() && !Frame_Madre->isHidden();
  f.Ver_HBA_Padre = !HBA_Padre->isHidden() && !Frame_Padre->isHidden();
  f.Ver_N_Partos = !Cantidad_Partos->isHidden();
  f.Ver_Produccion = !Produccion->isHidden();
  f.RC = RC->text();
  f.RC_Modi = RC_Modi_SiNo->isChecked();
  f.HBA = HBA->text();
  f.Nombre = Nombre->text();
  f.RC_Madre = RC_Madre->text();
  f.HBA_Madre = HBA_Madre->text();
  f.RP_Madre = RP_Madre->text();
  f.HBA_Padre = HBA_Padre->text();
  f.RP_Padre = RP_Padre->text();
  f.Origen = Origen->currentText();
  f.N_Partos = N_Partos->text();
  for (int i = 0; i < kFilas; ++i) {
    f.Leche[i] = Leche[i]->text();
    f.Grasa[i] = Grasa[i]->text();
    f.Proteinas[i] = txtProteinas[i]->text();
  }
  f.Partos_Posteriores = Partos_Posteriores;
  f.Produccion = config_.Valor(QStringLiteral("Produccion")) != 0;
  f.Prod_Lactancia = config_.Valor(QStringLiteral("Prod_Lactancia")) != 0;

  const std::optional<guardar_animal::Parada> parada =
      guardar_animal::Verificar(f, Avisos, [this](guardar_animal::Avisos&) { Ofrecer_Desactivar_Avisos(); });
  if (parada) {
    // An index of zero or more names a grid box: Campo "Grasa" with Indice 2 is Grasa[2], in the
    // third row. A negative index means a single control, looked up by name, which may be null.
    QWidget* campo = parada->Indice >= 0
                         ? (parada->Campo == QStringLiteral("Leche")   ? Leche[parada->Indice]
                            : parada->Campo == QStringLiteral("Grasa") ? Grasa[parada->Indice]
                                                                       : txtProteinas[parada->Indice])
                         : Control(parada->Campo);
    if (campo && isVisible()) campo->setFocus();
    return;
  }

  guardar_animal::Normalizar(f);
  Raza->setCurrentIndex(f.Raza);
  Categoria->setCurrentIndex(f.Categoria);
  Seccion->setCurrentIndex(f.Seccion);
  Hubo_Cambios = true;
  // The next animal starts without a typed date, so N_Partos_Change may fill it in again.
  Fecha_Nacimiento_Tecleada = false;

  const bool autoincremento = config_.Valor(QStringLiteral("Autoincremento")) != 0;
  const guardar_animal::Resultado r = guardar_animal::Escribir(f, autoincremento);
  escritura_fallida_ = !r.Guardado;
  if (r.Leer_De_Nuevo) {
    // Another user changed the animal meanwhile: it is shown as stored now.
    Cargar_Animal();
    return;
  }
  if (!r.Guardado) return;  // rolled back: the window stays as typed
  for (int i = 0; i < kFilas; ++i) {
    Leche[i]->setText(f.Leche[i]);
    Grasa[i]->setText(f.Grasa[i]);
    txtProteinas[i]->setText(f.Proteinas[i]);
  }
  if (!modificando_) Cargar_Origenes();
  if (autoincremento)
    RP->setText(r.RP_Siguiente);
  else
    RP->clear();

  if (modificando_) {
    // The checks are off during the close, or the focus leaving a box could still raise a message.
    Omitir_Validaciones = true;
    close();
    return;
  }
  if (config_.Valor(QStringLiteral("Conservar_Valores_Gral")) != 0) {
    Nombre->clear();
  } else {
    // cmdBorrar_Click clears the form, so the proposed RP is kept aside and put back.
    const QString propuesto = RP->text();
    cmdBorrar_Click();
    if (autoincremento) RP->setText(propuesto);
  }
  if (isVisible()) RP->setFocus();
}

// ---- The number of calvings.

int frmCarga_Animales::Filas_Lactancia() const {
  // Rows to show, at most kFilas. With "5" typed and Partos_Posteriores at 1 it gives 4; with few
  // calvings it can be zero or negative, which callers must allow for.
  return std::min(Valor(N_Partos->text()) - Partos_Posteriores, kFilas);
}

void frmCarga_Animales::N_Partos_Change() {
  const int partos = Valor(N_Partos->text());
  // A new animal with the option on gets an age from its calvings, 3 calvings giving 5 years, and
  // Edad_Meses_LostFocus turns that into an estimated date. A date typed by hand is left alone.
  // Clearing Fecha_Nacimiento_Tecleada lets the next digit reckon again: "1" and then "12" ends at
  // 14 years.
  if (!N_Partos->text().trimmed().isEmpty() && !modificando_ && !Distribuyendo &&
      config_.Valor(QStringLiteral("AutoFechaNacimiento")) != 0 &&
      (Fecha_Nacimiento->IsEmpty() || !Fecha_Nacimiento_Tecleada)) {
    Fecha_Nacimiento_Tecleada = false;
    Modo_Nacimiento = QStringLiteral("E");
    Edad_Anos->setText(QString::number(partos + 2));
    Edad_Meses_LostFocus();
  }
  Scroll_Produccion->hide();
  const bool produccion = config_.Valor(QStringLiteral("Produccion")) != 0;
  if (produccion) {
    const bool por_lactancia = config_.Valor(QStringLiteral("Prod_Lactancia")) != 0;
    QLabel* primera = nullptr;
    for (QLabel* e : Contenedor_Produccion->findChildren<QLabel*>(QStringLiteral("lblLactancia")))
      if (e->property("Index").toInt() == 0) primera = e;
    if (primera) primera->setText(por_lactancia ? QStringLiteral("&1º Lact.") : QStringLiteral("Prod. &Vit."));
    const int filas = por_lactancia ? Filas_Lactancia() : 1;
    // A child without an Index property reads as 0 and so counts as part of the first row.
    for (QWidget* w : Contenedor_Produccion->findChildren<QWidget*>())
      w->setVisible(w->property("Index").toInt() < filas);
    const double h = por_lactancia ? Altura_Grilla_Produccion() : 720;
    const double top = Top(Produccion);
    // The frame stops short of the window's end. With Altura_Ventana 6000, top 3000 and h 2500,
    // the sum 5500 passes 4800, so the height becomes 2000.
    setHeight(Produccion, top + h >= Altura_Ventana - 1200 ? Altura_Ventana - top - 1000 : h);
    if (Height(Produccion) - Top(Contenedor_Produccion) - 30 < 100) N_Partos_LostFocus();
    setHeight(Contenedor_Produccion, Height(Produccion) - Top(Contenedor_Produccion) - 30);
  }
  // Once the frame reaches below the top of cmdCerrar the fields are laid out anew. Distribuyendo
  // keeps a layout in progress from starting another, and the focus is given back afterwards.
  if (Top(Produccion) + Height(Produccion) > Top(cmdCerrar) && !Distribuyendo && produccion) {
    QPointer<QWidget> foco = Control_Foco;
    Distribuir_Campos();
    if (foco && foco->isVisible()) foco->setFocus();
  }
  Desplazar_Grilla(Leche[0]);
}

void frmCarga_Animales::N_Partos_LostFocus() {
  if (Omitir_Validaciones) return;
  if (config_.Valor(QStringLiteral("Produccion")) == 0 || config_.Valor(QStringLiteral("Prod_Lactancia")) == 0) return;
  const double h = Altura_Grilla_Produccion();
  const double top = Top(Produccion);
  // The window height that the full grid needs: top 3000 and h 4000 make 8200. At the screen's
  // height or beyond, the window stops 100 twips short of it and the bar appears; otherwise the
  // window grows if needed but does not shrink here.
  const double w = std::round(top + h + 1200);
  if (w >= Alto_Pantalla()) {
    Altura_Ventana = static_cast<int>(Alto_Pantalla() - 100);
    setHeight(Produccion, Altura_Ventana - top - 1200);
    setHeight(Scroll_Produccion, Height(Produccion) - 150);
    Scroll_Produccion->setMaximum(std::max(0, Filas_Lactancia() - 1));
    Scroll_Produccion->show();
  } else {
    if (w > Altura_Ventana) Altura_Ventana = static_cast<int>(w);
    setHeight(Produccion, h);
    Scroll_Produccion->hide();
  }
  setWidth(Cantidad_Partos, 5355);
  setWidth(Produccion, 5355);
  setHeight(Produccion, h + top >= Altura_Ventana - 1200 ? Altura_Ventana - top - 1200 : h);
  // One row less than fits, so a page keeps a row of the last one in view: a height of 2160 gives
  // 6 - 1 = 5.
  Scroll_Produccion->setPageStep(std::max(1, static_cast<int>(std::lround(Height(Produccion) / kPaso - 1))));
  setHeight(Contenedor_Produccion, Height(Produccion) - Top(Contenedor_Produccion) - 30);
  if (!Distribuyendo) Fijar_Alto(Altura_Ventana);
}

// ---- The production grid.

void frmCarga_Animales::Conectar_Produccion() {
  connect(Scroll_Produccion, &QScrollBar::valueChanged, this, [this](int fila) {
    // Only the user moves a shown bar; a maximum lowered from code does not scroll.
    if (Moviendo_Barra || Scroll_Produccion->isHidden() || fila < 0 || fila >= kFilas) return;
    Desplazar_Grilla(Leche[fila]);
  });
}

void frmCarga_Animales::Produccion_GotFocus(QLineEdit* caja) { Desplazar_Grilla(caja); }

void frmCarga_Animales::Desplazar_Grilla(QLineEdit* caja) {
  // T is the container's top inside the frame, lower the further it is scrolled. The loops move it
  // in steps of 15 until the box fits. With H 1500, T 120 and a box from 1440 to 1755, T stops at
  // -330.
  const double H = Height(Produccion);
  double T = Top(Contenedor_Produccion);
  const double arriba = Top(caja);
  const double abajo = arriba + Height(caja);
  // Bounded: the grid never moves past its own height.
  const double limite = 120 + kPaso * kFilas + 600;
  while (H - T <= abajo + 60 && -T < limite) T -= 15;
  while (-T >= arriba - 150 && T < 120) T += 15;
  setTop(Contenedor_Produccion, T);
  setHeight(Contenedor_Produccion, std::max(H - T - 30, 0.0));
  if (Leche.contains(caja)) {
    // setValue emits valueChanged, whose handler would scroll again; the flag makes it ignore this
    // move.
    Moviendo_Barra = true;
    Scroll_Produccion->setValue(caja->property("Index").toInt());
    Moviendo_Barra = false;
  }
}

bool frmCarga_Animales::Tecla_Grilla(QObject* campo, QKeyEvent* evento) {
  if (campo == N_Partos) {
    const short tecla = controls::KeyAscii(*evento);
    if (tecla == 0) return false;
    if (carga_animales::Admite_Tecla_Partos(N_Partos->text(), N_Partos->cursorPosition(),
                                            N_Partos->hasSelectedText(), tecla))
      return false;
    Funciones::Senal_Error();
    return true;
  }
  auto* caja = qobject_cast<QLineEdit*>(campo);
  if (!caja || caja->parentWidget() != Contenedor_Produccion) return false;
  const int fila = caja->property("Index").toInt();
  QVector<QLineEdit*>& columna = Leche.contains(caja) ? Leche : Grasa.contains(caja) ? Grasa : txtProteinas;
  if (evento->key() == Qt::Key_Up) {
    if (fila > 0) columna[fila - 1]->setFocus();
    return true;
  }
  if (evento->key() == Qt::Key_Down) {
    // The row below must be one of those shown: with 4 rows the step from index 2 to 3 is taken,
    // and from 3 the arrow is swallowed without moving.
    if (config_.Valor(QStringLiteral("Prod_Lactancia")) != 0 && Filas_Lactancia() - 1 > fila && fila + 1 < kFilas)
      columna[fila + 1]->setFocus();
    return true;
  }
  qint16 tecla = controls::KeyAscii(*evento);
  if (tecla == 0) return false;
  const qint16 original = tecla;
  // Tecla_Numerica may change the character through tecla. A changed one is inserted by hand
  // below, as the event still carries the typed one.
  if (!Funciones::Tecla_Numerica(tecla, caja->text())) {
    Funciones::Senal_Error();
    return true;
  }
  if (tecla != original) {
    caja->insert(QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(tecla)))));
    return true;
  }
  return false;
}
