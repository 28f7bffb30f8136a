/*
 * Leads the user through one filter condition in two pages: first a field, found through its
 * category, then an operator and a value to compare with. TipoCampo, taken from the chosen field,
 * links the steps: it decides which value editor appears, which operators are offered and what
 * counts as complete. One button, cmdContinuar, both turns the page and finishes, and its enabled
 * state follows what the page still needs. The answers stay in the controls, and uTerminado tells
 * a finished run from a cancelled one.
 */
#include "corvanel/reports/frmAsistenteCondicionFiltro.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/reports/condiciones_listado.h"

using namespace Medidas_Twips;

frmAsistenteCondicionFiltro::frmAsistenteCondicionFiltro(const QList<QPair<QString, int>>& categorias,
                                                         const std::vector<CDCampo>& campos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      campos_(campos) {
  setObjectName(QStringLiteral("frmAsistenteCondicionFiltro"));
  setWindowTitle(QStringLiteral("Agregar condición para hacer un filtro"));
  Tamano(this, 6600, 2900);
  // The two steps are pages without tabs: only Continuar and Atrás turn them.
  sstPasosExpresion = Control<QStackedWidget>(this, QStringLiteral("sstPasosExpresion"), 0, 0, 6600, 2300);
  auto* p1 = new QWidget;
  auto* p2 = new QWidget;
  // Their order gives the page indexes that the rest of the class tests: 0 for the field, 1 for
  // the comparison.
  sstPasosExpresion->addWidget(p1);
  sstPasosExpresion->addWidget(p2);

  Etiqueta(p1, QStringLiteral("Label1"), QStringLiteral("Seleccione el campo para efectuar la comparación:"), 120, 120,
           5800, 255);
  Etiqueta(p1, QStringLiteral("Label2"), QStringLiteral("Categoría del campo:"), 120, 600, 1950, 255);
  cmbCategoriaCampo = Control<QComboBox>(p1, QStringLiteral("cmbCategoriaCampo"), 2100, 540, 3800, 330);
  Etiqueta(p1, QStringLiteral("Label3"), QStringLiteral("Campo:"), 120, 1140, 1900, 255);
  cmbNombreCampo = Control<QComboBox>(p1, QStringLiteral("cmbNombreCampo"), 2100, 1080, 3800, 330);

  lblExplicacionTexto =
      Etiqueta(p2, QStringLiteral("lblExplicacionTexto"),
               QStringLiteral("En una comparación de texto los signos > y < se refieren al orden alfabético"), 120, 120,
               5800, 255);
  txtCampo1 = Control<QLineEdit>(p2, QStringLiteral("txtCampo1"), 90, 960, 3000, 330);
  txtCampo1->setReadOnly(true);
  cmbOperador = Control<QComboBox>(p2, QStringLiteral("cmbOperador"), 3180, 960, 960, 330);
  // The number, text and yes/no editors share one spot, so no more than one of them may be visible
  // at a time.
  txtSegundoTerminoNumerico = Control<QLineEdit>(p2, QStringLiteral("txtSegundoTerminoNumerico"), 4230, 960, 1800, 330);
  txtSegundoTerminoTexto = Control<QLineEdit>(p2, QStringLiteral("txtSegundoTerminoTexto"), 4230, 960, 1800, 330);
  txtSegundoTerminoTexto->setMaxLength(25);
  cmbSegundoOperadorSiNo = Control<QComboBox>(p2, QStringLiteral("cmbSegundoOperadorSiNo"), 4230, 960, 1800, 330);
  cmbSegundoOperadorSiNo->addItems({QStringLiteral("Si"), QStringLiteral("No")});
  // Filling an empty combo box selects its first item; -1 undoes that, so the user has to answer
  // before HabilitarContinuar lets the condition through.
  cmbSegundoOperadorSiNo->setCurrentIndex(-1);
  picContenedorSegundoOperadorFecha =
      Control<QWidget>(p2, QStringLiteral("picContenedorSegundoOperadorFecha"), 1020, 1410, 4400, 400);
  auto* fa = Control<QLineEdit>(picContenedorSegundoOperadorFecha, QStringLiteral("txtFechaActual"), 0, 30, 1300, 330);
  fa->setText(QStringLiteral("Fecha actual"));
  fa->setReadOnly(true);
  cmbFechaMasMenos = Control<QComboBox>(picContenedorSegundoOperadorFecha, QStringLiteral("cmbFechaMasMenos"), 1380,
                                        30, 700, 330);
  cmbFechaMasMenos->addItems({QStringLiteral("-"), QStringLiteral("+")});
  cmbFechaMasMenos->setCurrentIndex(-1);
  txtCantidadDiasFecha = Control<QLineEdit>(picContenedorSegundoOperadorFecha, QStringLiteral("txtCantidadDiasFecha"),
                                            2160, 30, 1100, 330);
  txtCantidadDiasFecha->setMaxLength(5);
  auto* dias = Control<QLineEdit>(picContenedorSegundoOperadorFecha, QStringLiteral("txtDias"), 3340, 30, 900, 330);
  dias->setText(QStringLiteral("días"));
  dias->setReadOnly(true);
  for (QWidget* w : {static_cast<QWidget*>(txtSegundoTerminoNumerico), static_cast<QWidget*>(txtSegundoTerminoTexto),
                     static_cast<QWidget*>(cmbSegundoOperadorSiNo), picContenedorSegundoOperadorFecha})
    w->hide();

  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 120, 2400, 1100, 375);
  cmdDescripcion =
      Boton(this, QStringLiteral("cmdDescripcion"), QStringLiteral("&Ver descripción del campo"), 1290, 2400, 2700, 375);
  cmdAtras = Boton(this, QStringLiteral("cmdAtras"), QStringLiteral("< &Atrás"), 4110, 2400, 1100, 375);
  cmdContinuar = Boton(this, QStringLiteral("cmdContinuar"), QStringLiteral("Con&tinuar >"), 5310, 2400, 1200, 375);
  cmdCancelar->setCancel(true);
  cmdDescripcion->setEnabled(false);
  cmdAtras->setEnabled(false);
  cmdContinuar->setEnabled(false);

  for (const auto& c : categorias) cmbCategoriaCampo->addItem(c.first, c.second);
  cmbCategoriaCampo->setCurrentIndex(-1);

  // activated fires for the user's choices alone, so clearing and resetting these two boxes in
  // code does not call their handlers. The boxes of the second page use currentIndexChanged, which
  // also fires when Cargar_cmbOperador refills the operators.
  connect(cmbCategoriaCampo, qOverload<int>(&QComboBox::activated), this,
          &frmAsistenteCondicionFiltro::cmbCategoriaCampo_Click);
  connect(cmbNombreCampo, qOverload<int>(&QComboBox::activated), this, &frmAsistenteCondicionFiltro::cmbNombreCampo_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);
  connect(cmdDescripcion, &Corvanelo::CommandButton::Click, this, &frmAsistenteCondicionFiltro::cmdDescripcion_Click);
  connect(cmdAtras, &Corvanelo::CommandButton::Click, this, &frmAsistenteCondicionFiltro::cmdAtras_Click);
  connect(cmdContinuar, &Corvanelo::CommandButton::Click, this, &frmAsistenteCondicionFiltro::cmdContinuar_Click);
  for (QComboBox* c : {cmbOperador, cmbFechaMasMenos, cmbSegundoOperadorSiNo})
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmAsistenteCondicionFiltro::HabilitarContinuar);
  for (QLineEdit* t : {txtSegundoTerminoNumerico, txtSegundoTerminoTexto, txtCantidadDiasFecha}) {
    connect(t, &QLineEdit::textChanged, this, &frmAsistenteCondicionFiltro::HabilitarContinuar);
    t->installEventFilter(this);
  }
  Rutinas::Centrar_Formulario(this);
}

void frmAsistenteCondicionFiltro::showEvent(QShowEvent* event) {
  sstPasosExpresion->setCurrentIndex(0);
  // Cleared at each showing, so a run that ends in Cancelar cannot carry over a true from an
  // earlier one.
  uTerminado = false;
  QDialog::showEvent(event);
}

// Returning true swallows the key before the box sees it. Only key presses are examined, so pasted
// text gets in; the number and days texts are read again as a whole in HabilitarContinuar.
bool frmAsistenteCondicionFiltro::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  const QString t = static_cast<QKeyEvent*>(evento)->text();
  if (t.size() != 1 || t.at(0).unicode() < 32) return false;  // Backspace and keys that type nothing pass
  const QChar c = t.at(0);
  const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  // The number box takes digits and the decimal separator, the days box digits alone, and the text
  // box refuses the asterisk, the question mark and both kinds of quote.
  if (objeto == txtSegundoTerminoNumerico) return !(digito || c.unicode() == static_cast<ushort>(Separador_Decimal));
  if (objeto == txtCantidadDiasFecha) return !digito;
  if (objeto == txtSegundoTerminoTexto) return QStringLiteral("*'?\"").contains(c);
  return false;
}

// Position of the chosen field counted from 1, with 0 for no choice, so users of campos_ subtract
// 1: a result of 3 means campos_[2].
int frmAsistenteCondicionFiltro::Campo_Elegido() const {
  return cmbNombreCampo->currentIndex() < 0 ? 0 : cmbNombreCampo->currentData().toInt();
}

void frmAsistenteCondicionFiltro::cmbCategoriaCampo_Click() {
  if (cmbCategoriaCampo->currentIndex() < 0) return;
  const int categoria = cmbCategoriaCampo->currentData().toInt();
  cmbNombreCampo->clear();
  for (std::size_t i = 0; i < campos_.size(); ++i) {
    const CDCampo& c = campos_[i];
    // The item keeps the field's place in campos_, not in the box, since this filter makes the two
    // differ. Blank-column fields hold nothing to compare and are left out.
    if (c.Categoría == categoria && !c.Nombre.contains(QStringLiteral("ColumnaEnBlanco")))
      cmbNombreCampo->addItem(c.NombreParaUsuario, static_cast<int>(i + 1));
  }
  cmbNombreCampo->setCurrentIndex(-1);
  // Nothing in the new field list is chosen yet, so the step cannot go on; TipoCampo and txtCampo1
  // keep the earlier field until another is picked.
  cmdContinuar->setEnabled(false);
  cmdDescripcion->setEnabled(false);
}

void frmAsistenteCondicionFiltro::cmbNombreCampo_Click() {
  const bool elegido = cmbNombreCampo->currentIndex() >= 0;
  cmdContinuar->setEnabled(elegido);
  cmdDescripcion->setEnabled(elegido);
  if (elegido) {
    TipoCampo = campos_[static_cast<std::size_t>(Campo_Elegido() - 1)].Tipo;
    lblExplicacionTexto->setVisible(TipoCampo == 2);
  }
  txtCampo1->setText(cmbNombreCampo->currentText() + QStringLiteral("  "));
}

void frmAsistenteCondicionFiltro::cmdDescripcion_Click() {
  const int i = Campo_Elegido();
  if (i < 1) return;
  const CDCampo& c = campos_[static_cast<std::size_t>(i - 1)];
  vb::MsgBox(c.NombreParaUsuario + QStringLiteral(": ") + c.Descripción, vb::vbOKOnly);
}

void frmAsistenteCondicionFiltro::cmdContinuar_Click() {
  // The first page leads to the second; on the last page the same click finishes. uTerminado is
  // set before accept, so it is already true when the caller regains control.
  if (sstPasosExpresion->currentIndex() < sstPasosExpresion->count() - 1) {
    sstPasosExpresion->setCurrentIndex(sstPasosExpresion->currentIndex() + 1);
  } else {
    uTerminado = true;
    hide();
    accept();
    return;
  }
  cmdAtras->setEnabled(true);
  if (sstPasosExpresion->currentIndex() != 1) return;
  cmdContinuar->setCaption(QStringLiteral("&Aceptar"));
  Cargar_cmbOperador(TipoCampo != 4);
  for (QWidget* w : {static_cast<QWidget*>(txtSegundoTerminoNumerico), static_cast<QWidget*>(txtSegundoTerminoTexto),
                     static_cast<QWidget*>(cmbSegundoOperadorSiNo), picContenedorSegundoOperadorFecha})
    w->hide();
  txtCampo1->setAlignment(Qt::AlignRight);
  // Positions start from the ordinary layout because an earlier date field may have moved the
  // controls. For type 3 the field box rises to 510, above the operator at 960, and the date
  // editor shows below them at 1410.
  double izquierdaCampo = 90, arribaCampo = 960, izquierdaOperador = 3180;
  switch (TipoCampo) {
    case 1: txtSegundoTerminoNumerico->show(); break;
    case 2: txtSegundoTerminoTexto->show(); break;
    case 3:
      picContenedorSegundoOperadorFecha->show();
      izquierdaCampo = 1470;
      arribaCampo = 510;
      izquierdaOperador = 2460;
      txtCampo1->setAlignment(Qt::AlignCenter);
      break;
    case 4: cmbSegundoOperadorSiNo->show(); break;
    default: break;
  }
  setLeft(txtCampo1, izquierdaCampo);
  setTop(txtCampo1, arribaCampo);
  setLeft(cmbOperador, izquierdaOperador);
  // Needed because the button is still enabled from the first page, and because values kept from
  // an earlier visit may already complete the condition.
  HabilitarContinuar();
}

void frmAsistenteCondicionFiltro::cmdAtras_Click() {
  sstPasosExpresion->setCurrentIndex(0);
  cmdAtras->setEnabled(false);
  cmdContinuar->setCaption(QStringLiteral("Con&tinuar >"));
  // Enabled without a test: the second page is reached only with a field chosen, and that choice
  // still stands.
  cmdContinuar->setEnabled(true);
}

// Refills the list only when the type has changed since the last fill, so going back and choosing
// another field of the same type keeps the operator picked. Type 4 gets "=" alone, already
// selected; the others start with none.
void frmAsistenteCondicionFiltro::Cargar_cmbOperador(bool Todos) {
  if (tagOperador_ == TipoCampo) return;
  cmbOperador->clear();
  cmbOperador->addItem(QStringLiteral("="));
  if (Todos) {
    for (const char* o : {"<>", ">", ">=", "<", "<="}) cmbOperador->addItem(QLatin1String(o));
    cmbOperador->setCurrentIndex(-1);
  } else {
    cmbOperador->setCurrentIndex(0);
  }
  tagOperador_ = TipoCampo;
}

void frmAsistenteCondicionFiltro::HabilitarContinuar() {
  // On the first page the button follows the field choice, not these boxes.
  if (sstPasosExpresion->currentIndex() != 1) return;
  // Without an operator nothing is complete, and a type outside 1 to 4 never is. Text is tested
  // untrimmed, so a single space counts.
  bool listo = false;
  if (cmbOperador->currentIndex() >= 0) {
    switch (TipoCampo) {
      // A number box takes only what the locale reads as a number; the
      // days box 0 to 32767.
      case 1: listo = Condiciones_Listado::Numero(txtSegundoTerminoNumerico->text()).has_value(); break;
      case 2: listo = !txtSegundoTerminoTexto->text().isEmpty(); break;
      case 3:
        listo = Condiciones_Listado::Dias(txtCantidadDiasFecha->text()).has_value() &&
                cmbFechaMasMenos->currentIndex() >= 0;
        break;
      case 4: listo = cmbSegundoOperadorSiNo->currentIndex() >= 0; break;
      default: break;
    }
  }
  cmdContinuar->setEnabled(listo);
}
