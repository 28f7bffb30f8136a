/*
 * Builds a modeless-agnostic font picker whose widgets hold the whole choice: the constructor
 * fills them from the caller's options, and the two getters work the result out of them again on
 * each call. A change in any widget leads to Mostrar_Muestra, which asks those same getters for
 * font and colour and redraws the sample, so what is shown and what is returned cannot differ. The
 * list of sizes acts only through the spin box. The options are kept as a copy, and the getters
 * fall back on it for whatever the dialog does not offer.
 */
#include "common/controls/font_choice_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/controls/common_dialog.h"

namespace Corvanelo {
namespace {

// Both shown in the sample and measured by SampleFont; the two uses must stay the same text for
// the fit to hold.
const QString kSampleText = QStringLiteral("AaBbYyZz");

// The largest size the system's font dialog takes.
constexpr int kLargestSize = 1638;

// Only shortcuts for the list: the spin box also takes the sizes in between, such as 13.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The colours of the system's font dialog, RGB.
const struct {
  const char* name;
  // Red is in the low byte and blue in the high one: Rojo is 0x0000FF and Azul 0xFF0000.
  int rgb;
} kColours[] = {
    {"Negro", 0x000000},     {"Granate", 0x000080},    {"Verde", 0x008000},    {"Aceituna", 0x008080},
    {"Azul marino", 0x800000}, {"Púrpura", 0x800080},  {"Verde azulado", 0x808000}, {"Gris", 0x808080},
    {"Plateado", 0xC0C0C0},  {"Rojo", 0x0000FF},       {"Verde lima", 0x00FF00}, {"Amarillo", 0x00FFFF},
    {"Azul", 0xFF0000},      {"Fucsia", 0xFF00FF},     {"Aguamarina", 0xFFFF00}, {"Blanco", 0xFFFFFF},
};

using mCommonDialogEx::FromRgb;

// A small swatch of the colour, for the colour list.
QIcon Swatch(int rgb) {
  QPixmap swatch(16, 12);
  swatch.fill(FromRgb(rgb));
  return QIcon(swatch);
}

// The sample's room, in pixels.
constexpr int kSampleWidth = 200;
constexpr int kSampleHeight = 72;

}  // namespace

// Measures, scales by the tighter of the two ratios and measures again, as text does not shrink
// exactly in step with its point size. It stops at the first size that fits, at 1 point, or after
// eight rounds.
QFont FontChoiceDialog::SampleFont(QFont font, const QSize& room) {
  // A size too large for the room shows at the largest that fits: the text
  // at its full size would show only the inside of a letter, or nothing.
  for (int step = 0; step < 8; ++step) {
    const QRect needed = QFontMetrics(font).boundingRect(kSampleText);
    if (needed.width() <= room.width() && needed.height() <= room.height()) break;
    // The max keeps an empty measurement from dividing by zero.
    const qreal ratio = std::min(qreal(room.width()) / std::max(1, needed.width()),
                                 qreal(room.height()) / std::max(1, needed.height()));
    // Rounded down to half a point, so that rounding never enlarges the text: 25 points at a ratio
    // of 0.75 gives 18.75, hence 18.5.
    font.setPointSizeF(std::max(1.0, std::floor(font.pointSizeF() * ratio * 2) / 2));
    if (font.pointSizeF() <= 1) break;
  }
  return font;
}

FontChoiceDialog::FontChoiceDialog(const Options& options, QWidget* parent) : QDialog(parent), options_(options) {
  setObjectName(QStringLiteral("FontChoiceDialog"));
  setWindowTitle(QStringLiteral("Fuente"));
  auto* grid = new QGridLayout;
  auto* lblFuente = new QLabel(QStringLiteral("&Fuente:"));
  auto* lblEstilo = new QLabel(QStringLiteral("Estilo de fuen&te:"));
  auto* lblTamano = new QLabel(QStringLiteral("&Tamaño:"));
  grid->addWidget(lblFuente, 0, 0);
  grid->addWidget(lblEstilo, 0, 1);
  grid->addWidget(lblTamano, 0, 2);
  cboFuente = new QFontComboBox;
  cboFuente->setCurrentFont(options.font);
  cboEstilo = new QComboBox;
  cboEstilo->addItems({QStringLiteral("Normal"), QStringLiteral("Cursiva"), QStringLiteral("Negrita"),
                       QStringLiteral("Negrita cursiva")});
  // The index is the sum of bold (2) and italic (1), so bold italic is 3. SelectedFont takes it
  // apart again, which ties both to the order of the items above.
  cboEstilo->setCurrentIndex((options.font.bold() ? 2 : 0) + (options.font.italic() ? 1 : 0));
  // Only the sizes between the limits are offered, and only they can be typed.
  const int smallest = options.limitSizes && options.minSize > 0 ? options.minSize : 1;
  // A maximum below the minimum is raised to it: limits of 20 and 10 leave 20 as the only size.
  const int largest = options.limitSizes && options.maxSize > 0 ? std::max(options.maxSize, smallest) : kLargestSize;
  txtTamano = new QSpinBox;
  // Set before the value, which the spin box's default maximum of 99 would otherwise cut down.
  txtTamano->setRange(smallest, largest);
  // Whole points only: 11.5 becomes 12, and a size outside the range goes to the nearer limit.
  txtTamano->setValue(static_cast<int>(std::lround(options.font.pointSizeF())));
  lstTamanos = new QListWidget;
  for (const int size : kSizes)
    if (size >= smallest && size <= largest) lstTamanos->addItem(QString::number(size));
  // Limits such as 50 to 60 hold none of the fixed sizes; the list then offers 50, and the height
  // below has a row to measure.
  if (lstTamanos->count() == 0) lstTamanos->addItem(QString::number(smallest));
  lstTamanos->setMaximumHeight(lstTamanos->sizeHintForRow(0) * 6 + 2 * lstTamanos->frameWidth());
  // One way only: a size typed in the spin box does not move the list's selection. An empty text,
  // when no row is current, would otherwise count as 0.
  connect(lstTamanos, &QListWidget::currentTextChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) txtTamano->setValue(t.toInt());
  });
  // The captions are access keys: their letter underlined, Alt and it
  // move to the field.
  lblFuente->setBuddy(cboFuente);
  lblEstilo->setBuddy(cboEstilo);
  lblTamano->setBuddy(txtTamano);
  grid->addWidget(cboFuente, 1, 0);
  grid->addWidget(cboEstilo, 1, 1);
  grid->addWidget(txtTamano, 1, 2);
  grid->addWidget(lstTamanos, 2, 2);

  fraEfectos = new QGroupBox(QStringLiteral("Efectos"));
  auto* efectos = new QVBoxLayout(fraEfectos);
  chkTachado = new QCheckBox(QStringLiteral("Tac&hado"));
  chkTachado->setChecked(options.font.strikeOut());
  chkSubrayado = new QCheckBox(QStringLiteral("&Subrayado"));
  chkSubrayado->setChecked(options.font.underline());
  cboColor = new QComboBox;
  const int inicial = mCommonDialogEx::TranslateColor(options.color);
  for (const auto& c : kColours) cboColor->addItem(Swatch(c.rgb), QString::fromUtf8(c.name), c.rgb);
  int indice = cboColor->findData(inicial);
  if (indice < 0 && inicial >= 0) {
    // A colour outside the table gets its own entry, so that accepting without touching the list
    // returns it.
    cboColor->addItem(Swatch(inicial), QStringLiteral("Personalizado"), inicial);
    indice = cboColor->count() - 1;
  }
  // With no entry found or added the first one, black, is selected.
  cboColor->setCurrentIndex(std::max(indice, 0));
  efectos->addWidget(chkTachado);
  efectos->addWidget(chkSubrayado);
  auto* lblColor = new QLabel(QStringLiteral("&Color:"));
  lblColor->setBuddy(cboColor);
  efectos->addWidget(lblColor);
  efectos->addWidget(cboColor);
  grid->addWidget(fraEfectos, 2, 0);
  fraEfectos->setVisible(options.effects);

  auto* fraMuestra = new QGroupBox(QStringLiteral("Muestra"));
  auto* muestra = new QVBoxLayout(fraMuestra);
  lblMuestra = new QLabel(kSampleText);
  lblMuestra->setAlignment(Qt::AlignCenter);
  // Its room does not follow the size chosen (which would stretch the
  // dialog past the screen).
  lblMuestra->setFixedSize(kSampleWidth, kSampleHeight);
  muestra->addWidget(lblMuestra);
  grid->addWidget(fraMuestra, 2, 1);

  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(grid);
  todo->addWidget(botones);

  // Connected after the starting values are set, so the sample is drawn once, by the call below.
  // The list of sizes needs no connection here, as it changes txtTamano.
  connect(cboFuente, &QFontComboBox::currentFontChanged, this, &FontChoiceDialog::Mostrar_Muestra);
  connect(cboEstilo, &QComboBox::currentIndexChanged, this, &FontChoiceDialog::Mostrar_Muestra);
  connect(txtTamano, &QSpinBox::valueChanged, this, &FontChoiceDialog::Mostrar_Muestra);
  connect(chkTachado, &QCheckBox::toggled, this, &FontChoiceDialog::Mostrar_Muestra);
  connect(chkSubrayado, &QCheckBox::toggled, this, &FontChoiceDialog::Mostrar_Muestra);
  connect(cboColor, &QComboBox::currentIndexChanged, this, &FontChoiceDialog::Mostrar_Muestra);
  Mostrar_Muestra();
}

QFont FontChoiceDialog::SelectedFont() const {
  // Starts from the caller's font to keep attributes the dialog has no widget for, such as letter
  // spacing.
  QFont font = options_.font;
  font.setFamily(cboFuente->currentFont().family());
  // Odd indexes, 1 and 3, are the italic styles; 2 and 3 are the bold ones.
  font.setItalic(cboEstilo->currentIndex() % 2 == 1);
  font.setBold(cboEstilo->currentIndex() >= 2);
  font.setPointSize(txtTamano->value());
  if (options_.effects) {
    font.setStrikeOut(chkTachado->isChecked());
    font.setUnderline(chkSubrayado->isChecked());
  }
  return font;
}

int FontChoiceDialog::SelectedColor() const {
  return options_.effects ? cboColor->currentData().toInt() : options_.color;
}

void FontChoiceDialog::Mostrar_Muestra() {
  // The label's size is fixed, so the room stays the same whatever font was set before. Only the
  // sample is shrunk; SelectedFont keeps the full size.
  lblMuestra->setFont(SampleFont(SelectedFont(), lblMuestra->contentsRect().size()));
  QPalette colores = lblMuestra->palette();
  if (options_.effects) colores.setColor(QPalette::WindowText, FromRgb(SelectedColor()));
  lblMuestra->setPalette(colores);
}

}  // namespace Corvanelo
