#pragma once
// The program's loaded windows: every top-level window that carries a name
// (its objectName, the window's designed name such as "frmMenu"), shown or
// hidden, until it is unloaded. Menus, tool tips and nameless helper
// windows do not count. Names are matched without regard to case.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

QList<QWidget*> OpenWindows();
int OpenWindowCount();
QStringList OpenWindowNames();
// The first loaded window of that name, or nullptr.
QWidget* FindOpenWindow(const QString& name);

// Closes the window (its close handler may refuse, and then it stays) and
// destroys it afterwards. True when it was unloaded.
bool UnloadWindow(QWidget* window);
// Unloads every loaded window whose name is not in `keep`.
void UnloadWindowsExcept(const QStringList& keep);

}  // namespace platform
