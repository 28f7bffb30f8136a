/*
 * Keeps one copy of a program per user by means of a local socket and a one-line exchange. The
 * copy that gets the name through Listen answers connections from its event loop, while a later
 * start calls the static IsRunning or NotifyRunning, which wait on a socket of their own. Both
 * sides must form the same name.
 */
#include "common/platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"

namespace platform {
namespace {

// Both texts end in a newline because each side waits for a full line and compares it newline
// included.
const QByteArray kActivate = "ACTIVAR\n";
const QByteArray kAnswer = "OK\n";

}  // namespace

QString SingleInstance::DefaultName() { return NameFor(QString::fromLatin1(vb::kProgramTitle)); }

QString SingleInstance::NameFor(const QString& title) {
  QString user = UserName();
  // The user's name becomes part of a file name, so other characters turn into "_": "ana maría"
  // gives "ana_mar_a". The title is used as it is.
  user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
  const QString name = title + u'-' + user;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
  return name;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::Listen(std::function<void()> onActivate) {
  onActivate_ = std::move(onActivate);
  // A repeated call only replaces the callback.
  if (server_ && server_->isListening()) return true;
  if (!server_) {
    // Default options: with access options Qt replaces a socket that is in
    // use instead of failing, and the user's runtime folder is private anyway.
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
  }
  if (server_->listen(name_)) return true;
  // The order matters: the name is removed only after nobody answered on it, or a live copy would
  // lose its socket.
  if (IsRunning(name_)) return false;
  // A socket left behind by a copy that ended without closing it.
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}

bool SingleInstance::IsListening() const { return server_ && server_->isListening(); }

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Each socket deletes itself once its connection ends.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A request may arrive in pieces; the rest brings another readyRead.
      if (!socket->canReadLine()) return;
      const QByteArray request = socket->readLine();
      if (request != kActivate) {
        socket->disconnectFromServer();
        return;
      }
      // The answer goes out before the callback runs, so a slow callback doesn't use up the
      // waiting copy's time.
      socket->write(kAnswer);
      socket->flush();
      if (onActivate_) onActivate_();
    });
  }
}

bool SingleInstance::IsRunning(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::NotifyRunning(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kActivate);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The time limit applies to each wait separately.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  }
  const bool answered = socket.readLine() == kAnswer;
  socket.disconnectFromServer();
  return answered;
}

void SingleInstance::BringToFront(QWidget* window) {
  if (!window) return;
  // Clears only the minimised flag, so a maximised window comes back maximised.
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace platform
