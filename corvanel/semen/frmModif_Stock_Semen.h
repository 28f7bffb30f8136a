#pragma once
// The stock data of one bull in one tank: its nickname, its abbreviation
// and, behind the button "&Stock", its count of straws, which may only be
// lowered (straws are added through purchase invoices).

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QLineEdit;
namespace Corvanelo {
class CommandButton;
}

class frmModif_Stock_Semen : public QDialog {
  Q_OBJECT

 public:
  frmModif_Stock_Semen(QWidget* parent, qint16 N_Termo, qint32 HBA_Toro);

  void cmdAceptar_Click();
  void Command1_Click();

  QLabel* lblHBA = nullptr;
  QLabel* lblRP = nullptr;
  QLabel* lblNombre = nullptr;
  QLineEdit* txtApodo = nullptr;
  QLineEdit* txtAbreviatura = nullptr;
  QLineEdit* txtStock = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  Corvanelo::CommandButton* Command1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  qint16 termo_;
  qint32 hba_;
};
