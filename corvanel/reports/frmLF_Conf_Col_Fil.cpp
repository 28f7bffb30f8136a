/*
 * Runs a modal check list and hands the ticks back to its caller. Configurar builds the dialog,
 * adds the entries and blocks in exec; showEvent fits the heights to the entries just before the
 * window appears. Every way of closing sets Aceptado, and that flag alone decides whether the
 * ticks are copied out. Entries are to be added before the dialog is shown, or the heights will
 * not allow for them.
 */
#include "corvanel/reports/frmLF_Conf_Col_Fil.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"

using namespace Medidas_Twips;

frmLF_Conf_Col_Fil::frmLF_Conf_Col_Fil(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmLF_Conf_Col_Fil"));
  setWindowTitle(QStringLiteral("Configuración columnas"));
  Tamano(this, 4245, 3915);
  lblTitulo = Etiqueta(this, QStringLiteral("lblTitulo"), QStringLiteral("Columnas que desea ver:"), 480, 120, 1935, 375);
  // Wider than designed: the title does not fit 1935 twips in this font.
  setWidth(lblTitulo, 2500);
  lstColumnas = Control<QListWidget>(this, QStringLiteral("lstColumnas"), 120, 480, 2535, 2985);
  cmdAceptarDato = Boton(this, QStringLiteral("cmdAceptarDato"), QStringLiteral("&Aceptar"), 3000, 480, 1130, 350);
  cmdCancelarDato = Boton(this, QStringLiteral("cmdCancelarDato"), QStringLiteral("&Cancelar"), 3000, 930, 1130, 350);
  connect(cmdAceptarDato, &Corvanelo::CommandButton::Click, this, &frmLF_Conf_Col_Fil::cmdAceptarDato_Click);
  connect(cmdCancelarDato, &Corvanelo::CommandButton::Click, this, &frmLF_Conf_Col_Fil::cmdCancelarDato_Click);
  Rutinas::Centrar_Formulario(this);
}

double frmLF_Conf_Col_Fil::Alto_Lista(int entradas, double altoTexto) {
  // With a text height of 240, 10 entries give 11 * 240 + 100 = 2740, which is used; 30 entries
  // give 7540, above 5000, so the list gets 2985.
  const double alto = (entradas + 1) * altoTexto + 100;
  return alto <= 5000 ? alto : 2985;
}

bool frmLF_Conf_Col_Fil::Configurar(QWidget* padre, const QString& caption, const QString& titulo,
                                    const QStringList& items, std::vector<bool>& marcas) {
  frmLF_Conf_Col_Fil dialogo(padre);
  // The caller's ticks may be fewer than the items: the size is tested before the element is read,
  // and an entry without a tick starts unticked.
  for (int i = 0; i < items.size(); ++i)
    dialogo.Agregar(items[i], static_cast<size_t>(i) < marcas.size() && marcas[static_cast<size_t>(i)]);
  dialogo.lblTitulo->setText(titulo);
  dialogo.setWindowTitle(caption);
  dialogo.exec();
  // After a cancel the caller's ticks stay untouched; after Aceptar they hold exactly one value
  // per item.
  if (!dialogo.Aceptado) return false;
  marcas = dialogo.Marcas();
  return true;
}

void frmLF_Conf_Col_Fil::Agregar(const QString& texto, bool marcada) {
  // Given the list as parent, the item appends itself and belongs to the list, so it is not
  // deleted here.
  auto* item = new QListWidgetItem(texto, lstColumnas);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

std::vector<bool> frmLF_Conf_Col_Fil::Marcas() const {
  std::vector<bool> marcas;
  for (int i = 0; i < lstColumnas->count(); ++i) marcas.push_back(lstColumnas->item(i)->checkState() == Qt::Checked);
  return marcas;
}

void frmLF_Conf_Col_Fil::Ajustar_Alto() {
  // The window takes the list's font first, so that the height measured next is that of the
  // entries.
  setFont(lstColumnas->font());
  const double altoTexto = platform::PixelsToTwipsY(QFontMetrics(font()).height());
  setHeight(lstColumnas, Alto_Lista(lstColumnas->count(), altoTexto));
  // The list starts at 480, so the 1200 leaves 720 twips below it. The width is kept, and showing
  // the dialog again gives the same size.
  Tamano(this, Width(this), Height(lstColumnas) + 1200);
  if (lstColumnas->count() > 0) lstColumnas->setCurrentRow(0);
}

void frmLF_Conf_Col_Fil::showEvent(QShowEvent* event) {
  Ajustar_Alto();
  QDialog::showEvent(event);
}

void frmLF_Conf_Col_Fil::cmdAceptarDato_Click() {
  // done does not pass through reject, so the flag set here survives the closing.
  Aceptado = true;
  done(QDialog::Accepted);
}

void frmLF_Conf_Col_Fil::cmdCancelarDato_Click() { reject(); }

// Qt calls this virtual method for Escape and the close box, and the Cancelar button calls it too,
// so those three exits clear the flag in one place.
void frmLF_Conf_Col_Fil::reject() {
  Aceptado = false;
  QDialog::reject();
}
