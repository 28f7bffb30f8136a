#pragma once
// The About box of the library: its picture, name and version, legal notice
// and the address of its web page, which opens in the desktop's browser.

#include <QDialog>

#include "tablomar/tablomar_global.h"

class QLabel;
class QPushButton;

class TABLOMAR_EXPORT frmAbout : public QDialog {
 public:
  // The address the link shows and opens.
  static const char kPaginaInternet[];

  // Shows a new box modally and releases it; while one is displayed, a
  // second call unloads that one instead.
  static void Mostrar();

  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  void lblLinkHomePage_Click();
  void cmdOk_Click();

  QLabel* Image1;
  QLabel* lbl1;
  QLabel* lbl2;
  QLabel* lbl4;
  QLabel* lblLinkHomePage;
  QPushButton* cmdOk;

 protected:
  void showEvent(QShowEvent* event) override;
};
