/*
 * Edits one lot definition: a name, four criteria that can be switched on and off, their bounds
 * and the O/Y operator that joins them. Toggling a criterion runs Criterio_Cambiado, which
 * rearranges the panels through Acomodar_Condiciones and then emits Change. That arrangement also
 * stores cantidadCondiciones_, on which Operador and Falta_Ingresar_Datos depend. The widgets
 * themselves hold the values: getters parse the boxes, setters write to them, and Fila packs the
 * whole into a loteo::Fila_Lote.
 */
#include "corvanel/lots/Lote.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>

#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/paste_filter.h"
#include "common/platform/dialogs.h"
#include "common/platform/locale_settings.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_values.h"
#include "common/util/key_filters.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/lots/calculos_loteo.h"

using namespace Medidas_Twips;

namespace {

// In twips, like the other positions and sizes in this widget's layout.
constexpr int kAncho = 8715;
constexpr int kAlto = 1410;

// The number in a bound box: 0 when empty; decimals with the user's
// separator.
// A number that does not fit its value reads 0.
QString Texto_Caja(const QLineEdit* caja) {
  // With a comma as separator "3,5" becomes "3.5", the form that ReadDouble parses.
  QString t = caja->text();
  const QChar sep = platform::DecimalSeparator();
  if (sep != QLatin1Char('.')) t.replace(sep, QLatin1Char('.'));
  return t;
}
double Numero_Caja(const QLineEdit* caja) {
  return vb::ReadDouble(Texto_Caja(caja), -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()).value;
}
int Entero_Caja(const QLineEdit* caja) { return vb::ReadLong(Texto_Caja(caja)).value; }

void Aviso(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation); }

void Enfocar_En(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
}

// The one rule for the lot's name, used for typed keys and, by address, for pasted text.
bool Admite_Nombre(int tecla) { return Funciones::Tecla_Alfanumerica(tecla); }

}  // namespace

Lote::Lote(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Lote"));
  Tamano(this, kAncho, kAlto);
  chequeo_ = new controls::FocusCheck(this);

  pic = Control<QWidget>(this, QStringLiteral("pic"), 0, 60, kAncho, 345);
  pic->setAutoFillBackground(true);
  QPalette paleta = pic->palette();
  paleta.setColor(QPalette::Window, paleta.color(QPalette::Midlight));
  pic->setPalette(paleta);
  QLabel* nombre = Etiqueta(pic, QStringLiteral("Label1"), QStringLiteral("Nomb&re del lote:"), 60, 75, 1200, 225);
  txtIdLote = Control<QLineEdit>(pic, QStringLiteral("txtIdLote"), 1260, 15, 1035, 315);
  nombre->setBuddy(txtIdLote);
  txtIdLote->setMaxLength(15);
  txtIdLote->installEventFilter(this);
  QLabel* considerar = Etiqueta(pic, QStringLiteral("Label2"), QStringLiteral("Cons&iderar:"), 2400, 75, 900, 225);
  auto criterio = [&](const char* nombre, const char* texto, int izquierda, int ancho) {
    auto* c = Control_Con_Texto<QCheckBox>(pic, QString::fromUtf8(nombre), QString::fromUtf8(texto), izquierda, 45,
                                          ancho, 255);
    // Checked before toggled is connected, so building the widget neither emits Change nor
    // arranges panels that do not exist yet.
    c->setChecked(true);
    return c;
  };
  chkDíasLactancia = criterio("chkDíasLactancia", "&Días de lact.", 3360, 1350);
  chkProducción = criterio("chkProducción", "&Producción", 4740, 1230);
  chkCantidadPartos = criterio("chkCantidadPartos", "Can&t. partos", 6000, 1300);
  chkEstadoReproductivo = criterio("chkEstadoReproductivo", "&Estado reprod.", 7320, 1390);
  considerar->setBuddy(chkDíasLactancia);

  // Panels are created at the left edge; Acomodar_Condiciones gives them their real places.
  picDíasLactancia = Panel_Criterio(QStringLiteral("picDíasLactancia"), 1275);
  Etiqueta(picDíasLactancia, QStringLiteral("lblDL"), QStringLiteral("Días de &lact.:"), 0, 0, 1275, 225);
  txtDLDesde = Caja_Cota(picDíasLactancia, QStringLiteral("txtDLDesde"), 270, QStringLiteral("desde:"), QStringLiteral("días"));
  txtDLHasta = Caja_Cota(picDíasLactancia, QStringLiteral("txtDLHasta"), 600, QStringLiteral("&hasta:"), QStringLiteral("días"));
  picProducción = Panel_Criterio(QStringLiteral("picProducción"), 1275);
  Etiqueta(picProducción, QStringLiteral("lblProd"), QStringLiteral("Producció&n:"), 0, 0, 1275, 225);
  txtProducciónDesde = Caja_Cota(picProducción, QStringLiteral("txtProducciónDesde"), 270, QStringLiteral("desde:"), QStringLiteral("kg."));
  txtProducciónHasta = Caja_Cota(picProducción, QStringLiteral("txtProducciónHasta"), 600, QStringLiteral("&hasta:"), QStringLiteral("kg."));
  picCantidadPartos = Panel_Criterio(QStringLiteral("picCantidadPartos"), 1275);
  Etiqueta(picCantidadPartos, QStringLiteral("lblCP"), QStringLiteral("Cant. parto&s:"), 0, 0, 1275, 225);
  txtCantidadPartosDesde = Caja_Cota(picCantidadPartos, QStringLiteral("txtCantidadPartosDesde"), 270, QStringLiteral("desde:"), QStringLiteral("partos"), 300);
  txtCantidadPartosHasta = Caja_Cota(picCantidadPartos, QStringLiteral("txtCantidadPartosHasta"), 600, QStringLiteral("&hasta:"), QStringLiteral("partos"), 300);
  picEstadoReproductivo = Panel_Criterio(QStringLiteral("picEstadoReproductivo"), 1300);
  Etiqueta(picEstadoReproductivo, QStringLiteral("lblER"), QStringLiteral("Estado repro&d.:"), 0, 0, 1300, 225);
  // Radio buttons exclude each other within one parent, so this pair and the O/Y pair need
  // separate panels. Neither pair starts with a choice.
  optPreñada = Control_Con_Texto<QRadioButton>(picEstadoReproductivo, QStringLiteral("optPreñada"), QStringLiteral("preñada"), 60, 300, 1200, 255);
  optVacía = Control_Con_Texto<QRadioButton>(picEstadoReproductivo, QStringLiteral("optVacía"), QStringLiteral("vacía"), 60, 600, 1200, 255);
  picCondición = Panel_Criterio(QStringLiteral("picCondición"), 675);
  Etiqueta(picCondición, QStringLiteral("lblCond"), QStringLiteral("C&ondic."), 0, 0, 675, 225);
  optO = Control_Con_Texto<QRadioButton>(picCondición, QStringLiteral("optO"), QStringLiteral("O"), 60, 300, 600, 255);
  optY = Control_Con_Texto<QRadioButton>(picCondición, QStringLiteral("optY"), QStringLiteral("Y"), 60, 600, 600, 255);
  for (QRadioButton* o : {optO, optY}) {
    QFont f = o->font();
    f.setBold(true);
    o->setFont(f);
  }
  // These labels repeat the chosen operator; they stay empty until O or Y is picked, and
  // Acomodar_Condiciones decides which are shown.
  for (int i = 0; i < 2; ++i) {
    lblCondición[i] = Etiqueta(this, QStringLiteral("lblCondición_%1").arg(i), QString(), 0, i == 0 ? 900 : 930, 150, 195);
    QFont f = lblCondición[i]->font();
    f.setBold(true);
    lblCondición[i]->setFont(f);
    lblCondición[i]->hide();
  }
  picCondición->hide();

  // Limits of the bounds, checked when a box is left.
  auto limite = [](double tope) {
    // The separator is read at each check, not when the widget is built.
    return [tope](const QString& texto) { return loteo::Valor_Demasiado_Alto(texto, tope, platform::DecimalSeparator()); };
  };
  // The limits are 10000 for days, 20 for calvings and 100 for kilos.
  chequeo_->AddNumericField(txtDLDesde, limite(10000));
  chequeo_->AddNumericField(txtDLHasta, limite(10000), QChar(), 3);
  chequeo_->AddNumericField(txtCantidadPartosDesde, limite(20), QChar(), 2);
  chequeo_->AddNumericField(txtCantidadPartosHasta, limite(20), QChar(), 2);
  chequeo_->AddNumericField(txtProducciónDesde, limite(100), platform::DecimalSeparator(), 4);
  chequeo_->AddNumericField(txtProducciónHasta, limite(100), platform::DecimalSeparator(), 4);
  // An added filter for the production boxes only. Setting tecla to 0 drops a key that the text so
  // far does not admit, and Enter as well; otherwise the value that t holds after the check is
  // handed back.
  connect(chequeo_, &controls::FocusCheck::KeyPress, this, [this](QLineEdit* caja, short& tecla) {
    if (caja != txtProducciónDesde && caja != txtProducciónHasta) return;
    qint16 t = tecla;
    if (!Funciones::Tecla_Numerica(t, caja->text()) || t == 13) {
      tecla = 0;
      return;
    }
    tecla = t;
  });

  // textChanged also fires when code changes the text, so loading a lot through the setters emits
  // Change as well.
  for (QLineEdit* caja : {txtIdLote, txtDLDesde, txtDLHasta, txtProducciónDesde, txtProducciónHasta,
                          txtCantidadPartosDesde, txtCantidadPartosHasta})
    connect(caja, &QLineEdit::textChanged, this, &Lote::Change);
  connect(chkDíasLactancia, &QCheckBox::toggled, this, [this] { Criterio_Cambiado(chkDíasLactancia, picDíasLactancia); });
  connect(chkProducción, &QCheckBox::toggled, this, [this] { Criterio_Cambiado(chkProducción, picProducción); });
  connect(chkCantidadPartos, &QCheckBox::toggled, this, [this] { Criterio_Cambiado(chkCantidadPartos, picCantidadPartos); });
  connect(chkEstadoReproductivo, &QCheckBox::toggled, this,
          [this] { Criterio_Cambiado(chkEstadoReproductivo, picEstadoReproductivo); });
  // Switching the choice toggles both buttons; only the one turned on emits, so there is one
  // Change for each choice.
  for (QRadioButton* o : {optPreñada, optVacía}) {
    connect(o, &QRadioButton::toggled, this, [this](bool si) {
      if (si) emit Change();
    });
    o->installEventFilter(this);
  }
  // Keeps the labels in step with the operator before Change is emitted.
  connect(optO, &QRadioButton::toggled, this, [this](bool si) {
    if (!si) return;
    for (QLabel* l : lblCondición) l->setText(QStringLiteral("O"));
    emit Change();
  });
  connect(optY, &QRadioButton::toggled, this, [this](bool si) {
    if (!si) return;
    for (QLabel* l : lblCondición) l->setText(QStringLiteral("Y"));
    emit Change();
  });

  // Each heading label carries a mnemonic, and its buddy is the control that the mnemonic focuses.
  const std::pair<const char*, QWidget*> companeros[] = {{"lblDL", txtDLDesde},
                                                        {"lblProd", txtProducciónDesde},
                                                        {"lblCP", txtCantidadPartosDesde},
                                                        {"lblER", optPreñada},
                                                        {"lblCond", optO}};
  // The labels are found by object name, so these names must match the ones given to Etiqueta
  // above.
  for (const auto& [etiqueta, companero] : companeros)
    findChild<QLabel*>(QLatin1String(etiqueta))->setBuddy(companero);

  // A farm without production data starts with that criterion off and its check box hidden.
  if (!Tambo_Lleva_Produccion) Mostrar_Produccion(false);
  // Covers the case where nothing was toggled above, so that the panels are placed and the count
  // is set.
  Acomodar_Condiciones();
}

QWidget* Lote::Panel_Criterio(const QString& nombre, int ancho) {
  return Control<QWidget>(this, nombre, 0, 420, ancho, 915);
}

QLineEdit* Lote::Caja_Cota(QWidget* panel, const QString& nombre, int arriba, const QString& etiqueta,
                           const QString& unidad, int anchoCaja) {
  auto* l = Etiqueta(panel, nombre + QStringLiteral("_lbl"), etiqueta, 0, arriba + 45, 495, 225);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* caja = Control<QLineEdit>(panel, nombre, 510, arriba, anchoCaja, 285);
  l->setBuddy(caja);
  // With a box of 300 the unit starts at 510 + 300 + 30 = 840 and takes the rest of the panel.
  const int unidadIzquierda = 510 + anchoCaja + 30;
  Etiqueta(panel, nombre + QStringLiteral("_unidad"), unidad, unidadIzquierda, arriba + 45, Width(panel) - unidadIzquierda, 225);
  return caja;
}

// Rearranges before it emits, so a listener to Change already finds the new count of conditions.
void Lote::Criterio_Cambiado(QCheckBox* chk, QWidget* panel) {
  panel->setVisible(chk->isChecked());
  Acomodar_Condiciones();
  emit Change();
}

void Lote::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  Acomodar_Condiciones();
}

void Lote::Acomodar_Condiciones() {
  // The operator panel and labels start hidden, because the steps below only ever show them.
  picCondición->hide();
  for (QLabel* l : lblCondición) l->hide();
  // The order has to match the flags passed to loteo::Acomodar_Condiciones, whose Panel result is
  // read by the same index.
  QWidget* paneles[4] = {picDíasLactancia, picProducción, picCantidadPartos, picEstadoReproductivo};
  const loteo::Ubicacion_Condiciones u = loteo::Acomodar_Condiciones(
      {chkDíasLactancia->isChecked(), chkProducción->isChecked(), chkCantidadPartos->isChecked(),
       chkEstadoReproductivo->isChecked()});
  for (int c = 0; c < 4; ++c) {
    // No place means no panel: a value moves and shows it, an empty one hides it.
    const auto& izquierda = u.Panel[static_cast<std::size_t>(c)];
    if (izquierda) setLeft(paneles[c], *izquierda);
    paneles[c]->setVisible(izquierda.has_value());
  }
  if (u.Condicion) {
    setLeft(picCondición, *u.Condicion);
    picCondición->show();
  }
  for (int i = 0; i < 2; ++i) {
    if (!u.Etiqueta[static_cast<std::size_t>(i)]) continue;
    setLeft(lblCondición[i], *u.Etiqueta[static_cast<std::size_t>(i)]);
    lblCondición[i]->show();
  }
  cantidadCondiciones_ = u.Cantidad;
  acomodado_ = true;
}

int Lote::CantidadCondiciones() {
  if (!acomodado_) Acomodar_Condiciones();
  return cantidadCondiciones_;
}

void Lote::Mostrar_Produccion(bool mostrar) {
  if (mostrar) {
    chkProducción->show();
    setLeft(chkCantidadPartos, Left(chkProducción) + 1260);
  } else {
    // Unchecking first takes the production panel and its condition out of the arrangement; a
    // hidden box left checked would still count.
    setProduccion_SiNo(false);
    chkProducción->hide();
    // Closes the gap: 3360 + 1380 = 4740, the place of the hidden box, and the next one follows at
    // 6060. With production shown they stand at 6000 and 7320.
    setLeft(chkCantidadPartos, Left(chkDíasLactancia) + 1380);
  }
  setLeft(chkEstadoReproductivo, Left(chkCantidadPartos) + 1320);
}

QString Lote::Id_Lote() const { return txtIdLote->text(); }
void Lote::setId_Lote(const QString& v) { txtIdLote->setText(v); }
bool Lote::Dias_Lactancia_SiNo() const { return chkDíasLactancia->isChecked(); }
void Lote::setDias_Lactancia_SiNo(bool v) { chkDíasLactancia->setChecked(v); }
bool Lote::Produccion_SiNo() const { return chkProducción->isChecked(); }
void Lote::setProduccion_SiNo(bool v) {
  chkProducción->setChecked(v);
  // Setting the criterion on brings back a box that was hidden; this cannot loop, as
  // Mostrar_Produccion(true) does not call this setter.
  if (v && chkProducción->isHidden()) Mostrar_Produccion(true);
}
bool Lote::Estado_Reproductivo_SiNo() const { return chkEstadoReproductivo->isChecked(); }
void Lote::setEstado_Reproductivo_SiNo(bool v) { chkEstadoReproductivo->setChecked(v); }
bool Lote::Cantidad_Partos_SiNo() const { return chkCantidadPartos->isChecked(); }
void Lote::setCantidad_Partos_SiNo(bool v) { chkCantidadPartos->setChecked(v); }
// An empty box reads 0 here; Fila keeps empty and 0 apart.
int Lote::Dias_Lactancia_Desde() const { return Entero_Caja(txtDLDesde); }
void Lote::setDias_Lactancia_Desde(int v) { txtDLDesde->setText(QString::number(v)); }
int Lote::Dias_Lactancia_Hasta() const { return Entero_Caja(txtDLHasta); }
void Lote::setDias_Lactancia_Hasta(int v) { txtDLHasta->setText(QString::number(v)); }
int Lote::Cantidad_Partos_Desde() const { return Entero_Caja(txtCantidadPartosDesde); }
void Lote::setCantidad_Partos_Desde(int v) { txtCantidadPartosDesde->setText(QString::number(v)); }
int Lote::Cantidad_Partos_Hasta() const { return Entero_Caja(txtCantidadPartosHasta); }
void Lote::setCantidad_Partos_Hasta(int v) { txtCantidadPartosHasta->setText(QString::number(v)); }
float Lote::Produccion_Desde() const { return static_cast<float>(Numero_Caja(txtProducciónDesde)); }
void Lote::setProduccion_Desde(float v) { txtProducciónDesde->setText(vb::CStr(v)); }
float Lote::Produccion_Hasta() const { return static_cast<float>(Numero_Caja(txtProducciónHasta)); }
void Lote::setProduccion_Hasta(float v) { txtProducciónHasta->setText(vb::CStr(v)); }
// Gives "V" also when neither button is checked, so Fila tests the buttons before it calls this.
QString Lote::Estado_Reproductivo() const { return optPreñada->isChecked() ? QStringLiteral("P") : QStringLiteral("V"); }
// Any text but "P", an empty one included, selects optVacía.
void Lote::setEstado_Reproductivo(const QString& v) {
  (v == QLatin1String("P") ? optPreñada : optVacía)->setChecked(true);
}

// With fewer than two conditions there is nothing to join, and the result is "O" even if Y is
// checked. "O" also stands for no choice.
QString Lote::Operador() const {
  return cantidadCondiciones_ > 1 && optY->isChecked() ? QStringLiteral("Y") : QStringLiteral("O");
}
void Lote::setOperador(const QString& v) { (v == QLatin1String("Y") ? optY : optO)->setChecked(true); }

// A one-character name does not count as a value, nor do the check boxes and radio buttons.
bool Lote::TieneValores() const {
  for (const QLineEdit* c : {txtDLDesde, txtDLHasta, txtProducciónDesde, txtProducciónHasta, txtCantidadPartosDesde,
                             txtCantidadPartosHasta})
    if (!c->text().isEmpty()) return true;
  return txtIdLote->text().size() > 1;
}

void Lote::Seleccionar_Id() { txtIdLote->selectAll(); }

// Takes a snapshot that keeps blank boxes apart from 0: an empty text becomes nullopt and "0"
// becomes 0. Bounds of a criterion that is off are not filled in, even if its hidden boxes still
// hold text.
loteo::Fila_Lote Lote::Fila() const {
  loteo::Fila_Lote f;
  f.Id_Lote = Id_Lote();
  auto entero = [](const QLineEdit* c) { return c->text().isEmpty() ? std::nullopt : std::optional<int>(Entero_Caja(c)); };
  auto simple = [](const QLineEdit* c) {
    return c->text().isEmpty() ? std::nullopt : std::optional<float>(static_cast<float>(Numero_Caja(c)));
  };
  f.Dias_Lactancia_SiNo = Dias_Lactancia_SiNo();
  if (f.Dias_Lactancia_SiNo) {
    f.Dias_Lactancia_Desde = entero(txtDLDesde);
    f.Dias_Lactancia_Hasta = entero(txtDLHasta);
  }
  f.Produccion_SiNo = Produccion_SiNo();
  if (f.Produccion_SiNo) {
    f.Produccion_Desde = simple(txtProducciónDesde);
    f.Produccion_Hasta = simple(txtProducciónHasta);
  }
  f.Cantidad_Partos_SiNo = Cantidad_Partos_SiNo();
  if (f.Cantidad_Partos_SiNo) {
    f.Cantidad_Partos_Desde = entero(txtCantidadPartosDesde);
    f.Cantidad_Partos_Hasta = entero(txtCantidadPartosHasta);
  }
  f.Estado_Reproductivo_SiNo = Estado_Reproductivo_SiNo();
  if (f.Estado_Reproductivo_SiNo && (optPreñada->isChecked() || optVacía->isChecked()))
    f.Estado_Reproductivo = Estado_Reproductivo();
  // Unlike Operador, this reports the buttons as they are, whatever the number of conditions, and
  // assigns nothing when none is checked.
  if (optO->isChecked() || optY->isChecked()) f.Operador = optY->isChecked() ? QStringLiteral("Y") : QStringLiteral("O");
  return f;
}

// True when something is missing. With Enfocar true the first problem found is shown and its
// control gets the focus; with false the check is silent and looser. The function does not change
// Enfocar.
bool Lote::Falta_Ingresar_Datos(bool& Enfocar) {
  const QString nombre = Id_Lote();
  auto problema = [&](const QString& texto, QWidget* foco) {
    if (Enfocar) {
      Aviso(texto);
      Enfocar_En(foco);
    }
    return true;
  };
  // The silent check accepts a lot without a name.
  if (nombre.isEmpty() && Enfocar)
    return problema(QStringLiteral("Debe ingresar la identificación del lote (nombre o número)"), txtIdLote);
  if (!Dias_Lactancia_SiNo() && !Produccion_SiNo() && !Cantidad_Partos_SiNo() && !Estado_Reproductivo_SiNo())
    return problema(QStringLiteral("Debe haber al menos una condición para conformar un lote"), chkDíasLactancia);
  struct Cota {
    bool encendido;
    QLineEdit* caja;
    const char* texto;
  };
  // Checked in this order, so the first blank bound of an enabled criterion is the one reported. A
  // box with "0" counts as filled.
  const Cota cotas[] = {
      {Dias_Lactancia_SiNo(), txtDLDesde, "Debe ingresar desde cuántos días de lactancia se considerarán los animales en el lote "},
      {Dias_Lactancia_SiNo(), txtDLHasta, "Debe ingresar hasta cuántos días de lactancia se considerarán los animales en el lote "},
      {Produccion_SiNo(), txtProducciónDesde, "Debe ingresar desde cuántos kilos de leche se considerarán los animales en el lote "},
      {Produccion_SiNo(), txtProducciónHasta, "Debe ingresar hasta cuántos kilos de leche se considerarán los animales en el lote "},
      {Cantidad_Partos_SiNo(), txtCantidadPartosDesde, "Debe ingresar desde cuántos partos se considerarán los animales en el lote "},
      {Cantidad_Partos_SiNo(), txtCantidadPartosHasta, "Debe ingresar hasta cuántos partos se considerarán los animales en el lote "},
  };
  for (const Cota& c : cotas) {
    if (c.encendido && c.caja->text().isEmpty()) return problema(QString::fromUtf8(c.texto) + nombre, c.caja);
  }
  // The silent check ends here, so a missing reproductive state or operator does not make it
  // return true.
  if (!Enfocar) return false;
  if (Estado_Reproductivo_SiNo() && !optPreñada->isChecked() && !optVacía->isChecked())
    return problema(QStringLiteral("Debe ingresar la condición del estado reproductivo en el lote ") + nombre, optPreñada);
  // A single condition needs no operator; from two on, O or Y must be chosen.
  if (cantidadCondiciones_ >= 2 && !optO->isChecked() && !optY->isChecked())
    return problema(QStringLiteral("Debe ingresar el operador (O/Y) con el que se considerarán las condiciones (Y: se "
                                   "tienen que dar a la vez, O: cualquiera que se dé) en el lote ") +
                        nombre,
                    optO);
  return false;
}

bool Lote::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == txtIdLote) {
    // A paste that the filter has dealt with goes no further.
    if (controls::FilterPasteEvent(txtIdLote, evento, {&Admite_Nombre, false, 0})) return true;
    if (evento->type() == QEvent::KeyPress) {
      auto* tecla = static_cast<QKeyEvent*>(evento);
      // Key combinations with Ctrl or Meta, such as copy, go to the box without the character
      // test.
      if (tecla->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
      const short ascii = controls::KeyAscii(*tecla);
      // Keys without a character, whose code is 0, and Enter pass; a character that is not
      // admitted is signalled and swallowed.
      if (ascii != 0 && ascii != 13 && !Admite_Nombre(ascii)) {
        Funciones::Senal_Error();
        return true;
      }
    }
    return false;
  }
  if ((objeto == optPreñada || objeto == optVacía) && evento->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(evento)->key();
    // Return and the keypad's Enter emit SaltoTab and are consumed instead of reaching the radio
    // button.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      emit SaltoTab();
      return true;
    }
  }
  return QWidget::eventFilter(objeto, evento);
}
