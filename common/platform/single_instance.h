#pragma once
// One running copy of the program per user. The first copy listens on a
// local socket named after the program's title and the user; a later start
// can ask whether a copy runs and ask it to bring its main window forward.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QWidget;

namespace platform {

class SingleInstance : public QObject {
 public:
  // The name of the program's socket: its title and the user's name, in
  // the user's runtime folder when there is one.
  static QString DefaultName();
  // The same name for a program of another title.
  static QString NameFor(const QString& title);

  explicit SingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Starts answering later starts; `onActivate` runs on this thread each
  // time one asks this copy to come forward. False when another live copy
  // already listens under the name (a socket left by a copy that died is
  // taken over).
  bool Listen(std::function<void()> onActivate);
  bool IsListening() const;

  // Whether a live copy listens under `name` (it is not disturbed).
  static bool IsRunning(const QString& name = DefaultName(), int timeoutMs = 1000);
  // Asks the copy listening under `name` to come forward; true when it
  // answered within the time.
  static bool NotifyRunning(const QString& name = DefaultName(), int timeoutMs = 3000);

  // Restores a minimised window, raises it and makes it the active one.
  static void BringToFront(QWidget* window);

 private:
  void Answer();

  QString name_;
  QLocalServer* server_ = nullptr;
  std::function<void()> onActivate_;
};

}  // namespace platform
