#include <QApplication>

#include "corvanel/mainwindow/frmMenu.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanel"));
  frmMenu menu;
  menu.show();
  return QApplication::exec();
}
