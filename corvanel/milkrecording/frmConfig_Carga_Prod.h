#pragma once
// The production entry window's settings: how somatic cells are typed, the
// colours of the analysis columns and the event button of each line. It
// shows and changes the production window's own settings (given by
// reference) and writes them to the settings store when accepted.

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace Corvanelo {
class CommandButton;
class Frame;
}  // namespace Corvanelo

class frmConfig_Carga_Prod : public QDialog {
  Q_OBJECT

 public:
  frmConfig_Carga_Prod(qint16& Modo_Carga_Cel_Som, qint16& Color_Columna, bool& Permitir_Cargar_Eventos,
                       QWidget* parent = nullptr);

  Corvanelo::Frame* Frame_Cel_Som = nullptr;
  QRadioButton* optCel1 = nullptr;  // counts
  QRadioButton* optCel2 = nullptr;  // grades
  Corvanelo::CommandButton* cmdVer_Tabla = nullptr;
  Corvanelo::Frame* Frame_Columnas = nullptr;
  QRadioButton* opt1 = nullptr;
  QRadioButton* opt2 = nullptr;
  QRadioButton* opt3 = nullptr;
  // The sample boxes of each colour option: fat, protein, lactose, cells.
  std::array<std::array<QLineEdit*, 4>, 3> txtIng{};
  QCheckBox* chkPermitir_Cargar_Eventos = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;

  void cmdAceptar_Click();
  void cmdVer_Tabla_Click();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  qint16& modo_;
  qint16& color_;
  bool& eventos_;
};
