// Waiting on the server: an answer waited for under a window that keeps
// answering, a silent link told from a long statement, the user's cancel,
// and a lost connection made again.

#include <sys/socket.h>

#include <array>
#include <cstring>
#include <thread>

#include "common/dao/network_wait.h"
#include "common/dao/pg_internal.h"
#include "common/platform/vb_error.h"

namespace dao {

namespace {

std::atomic<int> silentLinkMs{15000};

}  // namespace

void SetSilentLinkMs(int ms) { silentLinkMs.store(qMax(50, ms)); }

QString PgConnection::AnswerCaption() const {
  return QStringLiteral("Esperando la respuesta del servidor de datos de %1...").arg(MachineOf(server_.host));
}

PgResult PgConnection::Answer() const {
  PGconn* c = conn_;
  NetworkWait wait(AnswerCaption());
  // While the windows answer, nothing else is sent over this connection.
  waiting_ = true;
  struct Done {
    bool& waiting;
    ~Done() { waiting = false; }
  } done{waiting_};
  // What the server sends meanwhile is taken in, so that it never waits on
  // this end while this end waits on it. A failed send ends as a lost
  // connection, below.
  while (PQflush(c) == 1) {
    WaitForAnswer(wait, true);
    PQconsumeInput(c);
  }
  PgResult kept;
  for (;;) {
    while (PQisBusy(c)) {
      WaitForAnswer(wait);
      if (!PQconsumeInput(c)) break;
    }
    PGresult* r = PQgetResult(c);
    if (!r) break;
    // The first error is what the statement answers (later statements of a
    // script do not run after it).
    if (kept.get() && PQresultStatus(kept.get()) == PGRES_FATAL_ERROR) PQclear(r);
    else kept = PgResult(r);
  }
  LeaveIfOrphaned();
  return kept;
}

void PgConnection::LeaveIfOrphaned() const {
  if (!Orphaned()) return;
  const bool inTransaction = inTransaction_;
  const_cast<PgConnection*>(this)->CloseNow();  // a connection is never made const
  vb::Raise(vb::err::DbObjectInvalid,
            QStringLiteral("Se cerró la base de datos del servidor de datos (%1) mientras el programa esperaba su "
                           "respuesta: la operación no siguió. %2")
                .arg(name_, inTransaction ? QStringLiteral("Lo que no se había guardado no se guardó.")
                                          : QStringLiteral("Si guardaba un cambio, compruebe si quedó guardado.")));
}

void PgConnection::WaitForAnswer(NetworkWait& wait, bool sending) const {
  for (;;) {
    const int fd = PQsocket(conn_);
    if (fd < 0) return;
    const NetworkWait::Outcome outcome = wait.Poll(fd, sending, silentLinkMs.load(std::memory_order_relaxed));
    if (outcome == NetworkWait::Ready) return;
    if (outcome == NetworkWait::TimedOut) {
      // Nothing for a while: a long statement on a server that answers, or a
      // link that went silent.
      const SessionHeard heard = AskAboutSession();
      if (heard == SessionHeard::Working) continue;
      if (wait.WasCancelled()) cancelled_ = true;
      else silent_ = silentJustNow_ = heard == SessionHeard::Silent;
    } else {
      cancelled_ = true;
    }
    if (cancelled_) AskServerToStop();
    ::shutdown(fd, SHUT_RDWR);  // the wait ends with the connection lost
    return;
  }
}

void PgConnection::AskServerToStop() const {
  // The session would otherwise go on with what the user gave up (holding
  // its locks) until it tried to answer on the connection closed. The
  // request goes on a connection of its own, which may take as long as the
  // link does: a thread of its own sends it, and nothing waits for it.
  PGcancel* request = PQgetCancel(conn_);
  if (!request) return;
  std::thread([request] {
    std::array<char, 256> error{};
    PQcancel(request, error.data(), static_cast<int>(error.size()));
    PQfreeCancel(request);
  }).detach();
}

PgConnection::SessionHeard PgConnection::AskAboutSession() const {
  NetworkWait wait(QStringLiteral("Comprobando si el servidor de datos de %1 sigue respondiendo...")
                       .arg(MachineOf(server_.host)));
  // To the address the session's link goes to: the name is not looked up
  // again (a look-up that fails says nothing of that link).
  ConnectAttempt a = Connect(server_, server_.database, QString::fromUtf8(PQhostaddr(conn_)));
  if (!a.ok) {
    PQfinish(a.conn);
    // Only no answer at all is silence. A server that refuses the new
    // connection (too many connections, the role's limit, 57P03 as it
    // stops, a certificate other than the one recorded) answered over the
    // link: the wait goes on.
    return ServerAnswered(a) ? SessionHeard::Working : SessionHeard::Silent;
  }
  const QByteArray pid = QByteArray::number(PQbackendPID(conn_));
  const PgResult r =
      AskOver(a.conn, "SELECT state, wait_event FROM pg_stat_activity WHERE pid = $1", {pid}, wait, 5);
  const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  bool works = false;
  if (status == PGRES_TUPLES_OK && PQntuples(r.get()) == 1) {
    // Working: busy with the statement, not waiting to send its answer to
    // an end that takes nothing.
    works = std::strcmp(PQgetvalue(r.get(), 0, 0), "active") == 0 &&
            std::strcmp(PQgetvalue(r.get(), 0, 1), "ClientWrite") != 0;
    // Otherwise the session waits for this end, or answered in vain: it is
    // ended (while that number is still this process's session), so that
    // its locks and its transaction go with it now rather than when the
    // server gives up on the link.
    if (!works) AskOver(a.conn, kEndOwnSession, {pid, "3000"}, wait, 5);
  }
  Finish(a.conn);
  return works ? SessionHeard::Working : SessionHeard::Gone;
}

void PgConnection::RaiseCancelled(bool runAgain) const {
  // The program goes on where the user was (as after an operation lost).
  gaveUp_ = true;
  if (runAgain)
    vb::Raise(server_error::OperationLost,
              QStringLiteral("Se canceló la espera del servidor de datos (%1): la operación no se hizo.").arg(name_));
  vb::Raise(server_error::OutcomeUnknown,
            QStringLiteral("Se canceló la espera del servidor de datos (%1) mientras se guardaba un cambio: puede que "
                           "el cambio no se haya guardado. Compruébelo.")
                .arg(name_));
}

void PgConnection::RefuseWhileWaiting() const {
  if (waiting_)
    vb::Raise(server_error::OperationLost,
              QStringLiteral("El programa espera todavía una respuesta del servidor de datos (%1): la operación no se "
                             "hizo.")
                  .arg(name_));
}

void PgConnection::Ready() const {
  conn();
  RefuseWhileWaiting();
  if (reconnecting_) return;  // the statements that start a new session
  if (transactionLost_) RaiseLostTransaction();
  if (HungUp()) Recover(true);
}

void PgConnection::Recover(bool runAgain) const {
  auto* self = const_cast<PgConnection*>(this);  // a connection is never made const
  if (reconnecting_) RaiseLost();
  if (std::exchange(cancelled_, false)) {
    // The user gave up the wait: nothing more is tried now; the next
    // statement makes the connection again.
    if (inTransaction_) {
      transactionLost_ = true;
      RaiseLostTransaction();
    }
    RaiseCancelled(runAgain);
  }
  if (asking) {
    // A statement while the window about the lost connection waits: it is
    // not done.
    vb::Raise(server_error::OperationLost,
              QStringLiteral("No hay conexión con el servidor de datos (%1): la operación no se hizo.").arg(name_));
  }
  if (sessionBound_) {
    // What the session had taken (another role, the database held) would
    // be missing from a new one: the work does not go on there.
    if (inTransaction_) {
      transactionLost_ = true;
      RaiseLostTransaction();
    }
    if (!runAgain) RaiseWriteUnknown();
    vb::Raise(server_error::OperationLost,
              QStringLiteral("Se perdió la conexión con el servidor de datos (%1) en medio de un trabajo que no sigue "
                             "sobre una conexión nueva: lo que no se había guardado no se guardó. Vuelva a hacerlo.")
                  .arg(name_));
  }
  if (inTransaction_) {
    transactionLost_ = true;
    self->Reconnect(true);
    RaiseLostTransaction();
  }
  self->Reconnect(false);
  if (!runAgain) RaiseWriteUnknown();
}

void PgConnection::RaiseWriteUnknown() const {
  vb::Raise(server_error::OutcomeUnknown,
            QStringLiteral("Se perdió la conexión con el servidor de datos (%1) mientras se guardaba un cambio, y no se "
                           "sabe si se guardó. No se lo volvió a hacer, para no guardarlo dos veces: compruebe si está "
                           "guardado antes de hacerlo otra vez.")
                .arg(name_));
}

void PgConnection::Reconnect(bool askFirst) {
  ConnectionTrouble trouble;
  trouble.kind = askFirst ? ConnectionTrouble::LostTransaction : ConnectionTrouble::NotAnswering;
  trouble.server = server_;
  trouble.detail = ConnectionMessage(conn_);
  // A server found silent just now is not tried again before the user is
  // asked.
  for (bool ask = askFirst || std::exchange(silentJustNow_, false);; ask = true) {
    bool gaveUp = false;
    if (ask && !AskAgain(trouble, &gaveUp)) {
      LeaveIfOrphaned();
      if (transactionLost_) RaiseLostTransaction();
      if (gaveUp) RaiseCancelled(true);
      RaiseLost();
    }
    if (ask) LeaveIfOrphaned();
    trouble.kind = ConnectionTrouble::NotAnswering;
    bool cancelled = false;
    // Nothing else uses the connection while it is made again.
    waiting_ = true;
    ConnectAttempt a;
    try {
      a = ConnectOrCancel(server_, &cancelled);
    } catch (...) {
      waiting_ = false;
      throw;
    }
    waiting_ = false;
    if (Orphaned()) PQfinish(std::exchange(a.conn, nullptr));
    LeaveIfOrphaned();
    if (cancelled) {
      if (transactionLost_) RaiseLostTransaction();
      RaiseCancelled(true);
    }
    if (a.certificateRefused) {
      // Trying again would meet the same certificate: the handler tells
      // the user, and the statement raises.
      trouble.kind = ConnectionTrouble::CertificateChanged;
      trouble.detail = a.message;
      trouble.fingerprint = a.fingerprint;
      AskAgain(trouble);
      RaiseConnectFailure(server_, a);
    }
    if (!a.ok) {
      const int failure = AttemptFailure(a);
      if (failure != server_error::NotAnswering) RaiseConnectFailure(server_, a, true);
      trouble.detail = a.message.simplified();
      PQfinish(a.conn);
      continue;
    }
    Finish(conn_);
    conn_ = a.conn;
    silent_ = false;
    reconnecting_ = true;
    try {
      StartSession();
    } catch (const vb::RuntimeError& e) {
      reconnecting_ = false;
      if (PQstatus(conn_) == CONNECTION_OK) {
        // Refused (the database held or open exclusive elsewhere): nothing
        // runs on a session without its locks; the next statement tries
        // again.
        ::shutdown(PQsocket(conn_), SHUT_RDWR);
        throw;
      }
      // The user gave up the wait for the new session: nothing more is
      // tried now, as for a connection the user cancelled.
      if (std::exchange(cancelled_, false)) {
        if (transactionLost_) RaiseLostTransaction();
        RaiseCancelled(true);
      }
      trouble.detail = e.Description();
      continue;
    }
    reconnecting_ = false;
    gaveUp_ = false;
    // Notices may have been missed meanwhile: every result set reads its
    // rows again, and the structure is read again.
    NoteChange(nullptr);
    ForgetStructure();
    return;
  }
}

void PgConnection::RaiseLost() const {
  const QString why = silent_ ? QStringLiteral("El servidor dejó de responder.") : ConnectionMessage(conn_);
  vb::Raise(server_error::NotAnswering,
            QStringLiteral("Se perdió la conexión con el servidor de datos (%1). %2").arg(name_, why));
}

void PgConnection::RaiseLostTransaction() const {
  vb::Raise(server_error::OperationLost,
            QStringLiteral("Se perdió la conexión con el servidor de datos (%1) en medio de una operación, que no se "
                           "guardó: vuelva a hacerla.")
                .arg(name_));
}

bool PgConnection::HungUp() const {
  PGconn* c = conn();
  return PQstatus(c) != CONNECTION_OK || ClosedByServer(c);
}

}  // namespace dao
