#include "corvanel/mainwindow/frmMenu.h"

#include "common/platform/settings_store.h"

frmMenu::frmMenu(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMenu"));
  setWindowTitle(QString::fromLatin1(vb::kProgramTitle));
  resize(800, 600);
}
