#pragma once
// The font dialog of the common dialog (CommonDialogExObject::ShowFont):
// the font families, the style, the sizes offered only between the
// caller's limits and, when asked for, the effects with the colour.

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace Corvanelo {

class FontChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  struct Options {
    QFont font;
    int color = 0;    // RGB, or a system colour (top bit set)
    int minSize = 0;  // points; 0 = no limit
    int maxSize = 0;
    bool limitSizes = false;
    bool effects = false;  // strike-out, underline and colour offered
  };

  FontChoiceDialog(const Options& options, QWidget* parent);

  // The font as chosen; without effects, its underline and strike-out are
  // those it came with.
  QFont SelectedFont() const;
  // RGB; the colour it came with when the effects are not offered.
  int SelectedColor() const;
  // The font the sample shows `font` in: itself, or where its text would
  // not fit in `room`, the same at the largest size that fits.
  static QFont SampleFont(QFont font, const QSize& room);

  QFontComboBox* cboFuente = nullptr;
  QComboBox* cboEstilo = nullptr;
  QSpinBox* txtTamano = nullptr;
  QListWidget* lstTamanos = nullptr;
  QGroupBox* fraEfectos = nullptr;
  QCheckBox* chkTachado = nullptr;
  QCheckBox* chkSubrayado = nullptr;
  QComboBox* cboColor = nullptr;
  QLabel* lblMuestra = nullptr;

 private:
  void Mostrar_Muestra();

  Options options_;
};

}  // namespace Corvanelo
