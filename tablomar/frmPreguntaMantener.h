#pragma once
// The question an update asks when the structure was not brought fully in
// line: keep the changes made, or discard them. Closed only through its two
// buttons; the default pointer shows while it is open.

#include <QDialog>

#include "tablomar/tablomar_global.h"

class QLabel;
class QPushButton;

class TABLOMAR_EXPORT frmPreguntaMantener : public QDialog {
 public:
  // Shows a new question modally; whether the user chose to discard.
  static bool Preguntar();

  explicit frmPreguntaMantener(QWidget* parent = nullptr);
  ~frmPreguntaMantener() override;

  void cmdKeep_Click();
  void cmdDiscard_Click();

  // The answer.
  bool Descartar = false;

  QLabel* lblMensaje;
  QPushButton* cmdKeep;
  QPushButton* cmdDiscard;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int punteroGuardado_;
  bool porBoton_ = false;
};
