#pragma once
// The inconsistencies found in one loaded control: the opener sets the
// heading (lblControl) and the text (txtInconsistencias) and shows the
// window modally. The text can be printed and copied to the clipboard; the
// window changes no data.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QToolBar;

namespace Corvanelo {
class CommandButton;
}

class frmInconsistenciasCargaControl : public QDialog {
  Q_OBJECT

 public:
  explicit frmInconsistenciasCargaControl(QWidget* parent = nullptr);

  QLabel* lblControl = nullptr;
  QToolBar* tbr1 = nullptr;
  QPlainTextEdit* txtInconsistencias = nullptr;
  Corvanelo::CommandButton* cmdPorQue = nullptr;
  Corvanelo::CommandButton* cmdCerrar = nullptr;

  // The toolbar's buttons: 1 prints, any other copies.
  void tbr1_ButtonClick(int boton);
  void cmdPorQue_Click();

  // The printed heading: the label's caption, or with a farm text the
  // caption without its final colon, " - ", the farm text and ":".
  static QString Encabezado_Impresion(const QString& titulo, const QString& tambo);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Imprimir();
  void Copiar();
  bool filtrando_ = false;
};
