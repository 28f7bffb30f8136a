#pragma once
// The program's main window.

#include <QMainWindow>

class frmMenu : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMenu(QWidget* parent = nullptr);
};
