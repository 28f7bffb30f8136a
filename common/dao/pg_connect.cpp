// Connections to a server: the server's name looked up off the window
// thread, the connection made step by step with its certificate judged
// before anything is sent, and the checks of a server (TryServer, …).

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <mutex>
#include <string>

#include "common/dao/network_wait.h"
#include "common/dao/pg_internal.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"

namespace dao {

namespace {

ConnectionTroubleHandler& TroubleHandler() {
  static ConnectionTroubleHandler handler;
  return handler;
}

CertificateCheck& CertificateChecker() {
  static CertificateCheck check;
  return check;
}

QStringList SystemResolve(const QString& host, QString* failure) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
  QStringList addresses;
  if (error != 0) {
    *failure = QString::fromLocal8Bit(::gai_strerror(error));
    return addresses;
  }
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    const QString address = QString::fromLatin1(text);
    if (!addresses.contains(address)) addresses << address;
  }
  ::freeaddrinfo(found);
  if (addresses.isEmpty()) *failure = QStringLiteral("sin direcciones");
  return addresses;
}

// The refusal of a connection over the network in a program that installed
// no check of the server's certificate.
QString UncheckedCertificateText(const QString& host) {
  return QStringLiteral("No se comprobó el certificado del servidor de datos de la máquina %1, así que no se le envió "
                        "nada: este programa no tiene con qué comprobarlo.")
      .arg(host);
}

std::mutex resolverMutex;
HostResolver& Resolver() {
  static HostResolver resolver;
  return resolver;
}

// Whether `host` is an address already (nothing to look up).
bool IsNumericHost(const QString& host) {
  const QByteArray text = host.toLatin1();
  unsigned char address[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, text.constData(), address) == 1 || ::inet_pton(AF_INET6, text.constData(), address) == 1;
}

// Whether the link of a connection is a Unix socket of this computer, as
// made (not as the address named it).
bool OverLocalSocket(PGconn* c) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return ::getsockname(PQsocket(c), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

// The SHA-256 fingerprint of the certificate the server showed on an
// encrypted connection; empty when it is not encrypted.
QString CertificateFingerprint(PGconn* c) {
  if (!c || !PQsslInUse(c)) return {};
  auto* ssl = static_cast<SSL*>(PQsslStruct(c, "OpenSSL"));
  if (!ssl) return {};
  X509* certificate = SSL_get1_peer_certificate(ssl);
  if (!certificate) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool ok = X509_digest(certificate, EVP_sha256(), digest, &length) == 1;
  X509_free(certificate);
  if (!ok) return {};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex(':').toUpper());
}

// What an encrypted link's server asks for first, seen (not taken) before
// the client library reads it: the code of its authentication request, or
// -1 while it has not come whole (or is something else); *bound, whether
// it is a login bound to the link (SCRAM, offering its channel binding).
int AuthenticationAsked(PGconn* c, bool* bound) {
  *bound = false;
  auto* ssl = static_cast<SSL*>(PQsslStruct(c, "OpenSSL"));
  if (!ssl) return -1;
  unsigned char message[512];
  const int seen = SSL_peek(ssl, message, sizeof message);
  if (seen < 9 || message[0] != 'R') return -1;
  quint32 length = 0, code = 0;
  std::memcpy(&length, message + 1, sizeof length);
  std::memcpy(&code, message + 5, sizeof code);
  const qint64 whole = qint64(ntohl(length)) + 1;
  if (whole > seen && seen < static_cast<int>(sizeof message)) return -1;
  if (ntohl(code) == 10) {
    // The mechanisms offered, each ended by a zero; a list too long to see
    // is left to the client library.
    const QByteArray names(reinterpret_cast<const char*>(message + 9), static_cast<int>(qMin<qint64>(whole, seen) - 9));
    *bound = whole > seen || names.split('\0').contains("SCRAM-SHA-256-PLUS");
  }
  return static_cast<int>(ntohl(code));
}

// The SQLSTATE of a verbose connection message ("FATAL:  28P01: …"); empty
// when the client library itself wrote the message (nothing answered).
QString ConnectionState(const QString& message) {
  for (const QString& line : message.split(u'\n')) {
    const qsizetype colons = line.indexOf(QStringLiteral(":  "));
    if (colons < 0) continue;
    const QString rest = line.mid(colons + 3);
    if (rest.size() > 6 && rest[5] == u':' && rest.left(5).toUpper() == rest.left(5)) return rest.left(5);
  }
  return {};
}

// The parameters of a connection to a server: the one list every
// connection is made with (a session's, the checks', the silent-link
// ping's), so that they do not drift apart.
class ConnectionParameters {
 public:
  ConnectionParameters(const ServerAddress& server, int seconds) {
    Set("host", server.host.toUtf8());
    Set("port", QByteArray::number(server.port));
    Set("dbname", server.database.toUtf8());
    if (!server.user.isEmpty()) Set("user", server.user.toUtf8());
    if (!server.password.isEmpty()) Set("password", server.password.toUtf8());
    Set("connect_timeout", QByteArray::number(qBound(2, seconds, 60)));
    Set("application_name", ApplicationName().toUtf8());
    Set("client_encoding", "UTF8");
    // A link that goes silent is noticed: the system probes an idle
    // connection after 10 s (3 probes 5 s apart) and gives up on data the
    // server does not acknowledge within 20 s.
    Set("keepalives", "1");
    Set("keepalives_idle", "10");
    Set("keepalives_interval", "5");
    Set("keepalives_count", "3");
    Set("tcp_user_timeout", "20000");
    // One server, whatever the client library's environment would add
    // (the program's starts clear it: IgnoreClientEnvironment).
    Set("target_session_attrs", "any");
    if (IsNumericHost(server.host)) Set("hostaddr", server.host.toUtf8());
    if (IsSocketHost(server.host)) {
      // Through this computer's own socket nothing is encrypted.
      Set("sslmode", "disable");
      Set("gssencmode", "disable");
      Set("channel_binding", "disable");
    } else {
      // Over the network the link is encrypted with TLS (never with
      // GSSAPI, whose link shows no certificate to judge), and the login is
      // bound to that link: a password is never sent as it stands, and a
      // login relayed from another encrypted link fails.
      Set("sslmode", "require");
      Set("gssencmode", "disable");
      Set("channel_binding", "require");
      // The server's certificate is judged by the fingerprint recorded for
      // it, never by an authority: the root certificates and the client
      // certificate the user may keep for other servers (~/.postgresql)
      // play no part (with a root certificate there the client library
      // would refuse the server's own, and it would show the client's to
      // any server). "/dev/null" is no folder: no file can be found there.
      Set("sslrootcert", "/dev/null/root.crt");
      Set("sslcert", "/dev/null/postgresql.crt");
      Set("sslkey", "/dev/null/postgresql.key");
    }
  }
  void Set(const char* key, const QByteArray& value) {
    for (auto& [k, v] : items_)
      if (k == key) {
        v = value;
        return;
      }
    items_.emplace_back(QByteArray(key), value);
  }
  QByteArray Get(const char* key) const {
    for (const auto& [k, v] : items_)
      if (k == key) return v;
    return {};
  }
  // For the client library: keywords and values, each list ended by a null.
  const char* const* Keys() {
    Point();
    return keys_.data();
  }
  const char* const* Values() {
    Point();
    return values_.data();
  }
  // As the client library's connection text, every value quoted so that no
  // value can add options of its own; never with the password.
  QByteArray Text() const {
    QByteArray text;
    for (const auto& [k, v] : items_) {
      if (k == "password") continue;
      QByteArray quoted = v;
      quoted.replace('\\', "\\\\").replace('\'', "\\'");
      text += (text.isEmpty() ? QByteArray() : QByteArray(" ")) + k + "='" + quoted + '\'';
    }
    return text;
  }

 private:
  void Point() {
    keys_.clear();
    values_.clear();
    for (const auto& [k, v] : items_) {
      keys_.push_back(k.constData());
      values_.push_back(v.constData());
    }
    keys_.push_back(nullptr);
    values_.push_back(nullptr);
  }
  std::vector<std::pair<QByteArray, QByteArray>> items_;
  std::vector<const char*> keys_, values_;
};

// Waits, until `deadline`, for the socket to be ready as the client library
// asked, under `wait` (the windows keep answering, and the user may cancel);
// false when it was not ready in time or the user cancelled.
bool WaitSocket(PGconn* c, bool reading, const QDeadlineTimer& deadline, NetworkWait& wait) {
  const int fd = PQsocket(c);
  if (fd < 0) return false;
  return wait.Poll(fd, !reading, static_cast<int>(qMax<qint64>(0, deadline.remainingTime()))) == NetworkWait::Ready;
}

// Looks the server's name up off the window thread, under `wait` (the
// client library would do it on this thread, which would stop answering):
// the addresses found in *addresses. False, with *failure, when the name
// has no address or the user cancelled.
bool LookUpHost(const QString& host, NetworkWait& wait, QStringList* addresses, QString* failure) {
  HostResolver resolve;
  {
    const std::lock_guard<std::mutex> lock(resolverMutex);
    resolve = Resolver() ? Resolver() : HostResolver(&SystemResolve);
  }
  // The look-up owns what it uses: a cancelled one is left to end by itself.
  struct Found {
    QStringList addresses;
    QString failure;
  };
  auto found = std::make_shared<Found>();
  if (wait.Run([found, resolve, host] { found->addresses = resolve(host, &found->failure); }) != NetworkWait::Ready) {
    *failure = QStringLiteral("se canceló la búsqueda de %1").arg(host);
    return false;
  }
  if (found->addresses.isEmpty()) {
    *failure = QStringLiteral("no se encontró la dirección de %1: %2").arg(host, found->failure);
    return false;
  }
  *addresses = found->addresses;
  return true;
}

// Makes a connection to the one address of the parameters step by step
// (the client library's non-blocking connection), until `deadline`. Over
// the network the link is encrypted before anything else goes over it: a
// server that refuses to encrypt is told nothing but the request to
// encrypt. The server's certificate is judged as soon as the link is
// encrypted, before the server is told anything (the user's name, the
// database's, let alone a password): `judge` may stop the attempt there.
ConnectAttempt AttemptAt(ConnectionParameters& parameters, bool overNetwork, const QDeadlineTimer& deadline,
                         NetworkWait& wait, const CertificateJudge& judge) {
  ConnectAttempt a;
  a.conn = PQconnectStartParams(parameters.Keys(), parameters.Values(), 0);
  if (!a.conn) {
    a.message = QStringLiteral("sin memoria");
    return a;
  }
  // The server's refusals then carry their SQLSTATE, whatever its language.
  PQsetErrorVerbosity(a.conn, PQERRORS_VERBOSE);
  bool encryptionAsked = false, judged = false;
  int asked = -1;  // the server's first authentication request, once seen
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (PQstatus(a.conn) != CONNECTION_BAD && polling != PGRES_POLLING_FAILED) {
    if (polling == PGRES_POLLING_OK) {
      a.ok = true;
      break;
    }
    const ConnStatusType status = PQstatus(a.conn);
    if (status == CONNECTION_SSL_STARTUP) encryptionAsked = true;
    if (status == CONNECTION_MADE && !PQsslInUse(a.conn) && (!overNetwork || encryptionAsked) &&
        !OverLocalSocket(a.conn)) {
      // The next step would start the session over a link left in clear:
      // the server refused to encrypt, or the link reached the network
      // though the address named this computer's socket (the client
      // library may be steered so), and nothing asks to encrypt it.
      a.message = QStringLiteral("la conexión no quedó cifrada");
      break;
    }
    if (status == CONNECTION_MADE && PQsslInUse(a.conn) && !judged) {
      // The encryption is agreed and nothing went over the link yet.
      judged = true;
      a.fingerprint = CertificateFingerprint(a.conn);
      if (!judge || !judge(a.fingerprint)) {
        a.certificateRefused = true;
        break;
      }
    }
    if (!WaitSocket(a.conn, polling == PGRES_POLLING_READING, deadline, wait)) break;
    if (status == CONNECTION_SSL_STARTUP && !PQsslInUse(a.conn)) {
      // The server's answer to the request to encrypt, seen before the
      // client library reads it: "N", it does not encrypt (and the client
      // library, told to require it, ends there).
      char answer = 0;
      if (::recv(PQsocket(a.conn), &answer, 1, MSG_PEEK) == 1 && answer == 'N') a.unencrypted = true;
    }
    if (status == CONNECTION_AWAITING_RESPONSE && judged && asked < 0) {
      // The server's first request, before the client library answers it:
      // a password in clear (3) or its MD5 digest (5), and any other login
      // than SCRAM bound to the link (SCRAM without its channel binding, or
      // none at all), is refused by the login bound to the link, which a
      // server that does not answer is told apart from.
      bool bound = false;
      asked = AuthenticationAsked(a.conn, &bound);
      a.passwordInClear = asked == 3 || asked == 5;
      a.loginNotBound = asked >= 0 && !a.passwordInClear && !bound;
    }
    polling = PQconnectPoll(a.conn);
  }
  if (!a.ok && a.message.isEmpty()) {
    a.message = QString::fromUtf8(PQerrorMessage(a.conn)).trimmed();
    if (a.message.isEmpty()) a.message = QStringLiteral("sin respuesta");
  }
  return a;
}

// Makes a connection, each address `seconds` at most, as AttemptAt. A name
// is looked up here and its addresses tried one at a time, each attempt on
// one address with a time of its own (an address that takes the connection
// and never answers does not use up the next one's): given them all, the
// client library would go on to the next address after a refusal that
// comes past the handshake (57P03, as a server answers while it starts or
// stops), over a link whose certificate nobody judged. Over the network no
// answer to the server's authentication request ever goes over a link
// whose certificate was not judged.
ConnectAttempt Attempt(ConnectionParameters& parameters, bool overNetwork, int seconds,
                       const CertificateJudge& judge) {
  ConnectAttempt a;
  const QString host = QString::fromUtf8(parameters.Get("host"));
  NetworkWait wait(QStringLiteral("Conectando con el servidor de datos de %1...").arg(MachineOf(host)));
  QStringList addresses;
  if (overNetwork && !IsNumericHost(host) && parameters.Get("hostaddr").isEmpty() &&
      !LookUpHost(host, wait, &addresses, &a.message))
    return a;
  const int ms = qBound(2, seconds, 60) * 1000;
  if (addresses.isEmpty()) return AttemptAt(parameters, overNetwork, QDeadlineTimer(ms), wait, judge);
  QStringList messages;
  bool unencrypted = false;
  for (const QString& address : std::as_const(addresses)) {
    PQfinish(std::exchange(a.conn, nullptr));
    // The name kept for what goes by it, the connection made to the address.
    parameters.Set("hostaddr", address.toUtf8());
    a = AttemptAt(parameters, overNetwork, QDeadlineTimer(ms), wait, judge);
    if (a.ok || a.certificateRefused) return a;
    unencrypted = unencrypted || a.unencrypted;
    messages << a.message;
    // The next address where the client library would go on to it: this
    // one did not answer, or its server takes no connections now.
    const QString state = ConnectionState(a.message);
    if ((!state.isEmpty() && state != QLatin1String("57P03")) || wait.WasCancelled()) break;
  }
  a.message = messages.join(u'\n');
  a.unencrypted = unencrypted;
  return a;
}

}  // namespace

std::atomic<bool> asking{false};

bool AskAgain(const ConnectionTrouble& trouble, bool* gaveUp) {
  const ConnectionTroubleHandler handler = TroubleHandler();
  if (UnaskedWork::Active()) {
    // Nobody is asked about work the user did not start: it is given up,
    // and the link with it until the user's next operation.
    if (gaveUp) *gaveUp = true;
    return false;
  }
  if (!handler || asking) return false;
  asking = true;
  struct Done {
    ~Done() { asking = false; }
  } done;
  // What the handler says shows over the window the user works in, not
  // behind the wait window.
  NetworkWait::CloseWindow();
  const bool again = handler(trouble);
  // Off the window thread the handler cannot ask anybody.
  const bool userGaveUp = !again && NetworkWait::OnWindowThread();
  if (userGaveUp) NoteUserCancel();
  if (gaveUp) *gaveUp = userGaveUp;
  return again;
}

QString ConnectionMessage(PGconn* c) {
  return QString::fromUtf8(PQerrorMessage(c)).simplified();
}

void Finish(PGconn* c) {
  if (!c) return;
  PQsetnonblocking(c, 1);
  PQfinish(c);
}

QString MachineOf(const QString& host) {
  return IsSocketHost(host) ? QStringLiteral("este equipo") : host;
}

PgResult AskOver(PGconn* c, const char* sql, const QByteArrayList& parameters, NetworkWait& wait, int seconds) {
  std::vector<const char*> values;
  for (const QByteArray& p : parameters) values.push_back(p.constData());
  if (!PQsendQueryParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) return {};
  const QDeadlineTimer deadline(seconds * 1000);
  while (PQisBusy(c)) {
    const int left = static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
    if (wait.Poll(PQsocket(c), false, left) != NetworkWait::Ready || !PQconsumeInput(c)) return {};
  }
  PgResult kept(PQgetResult(c));
  while (PGresult* more = PQgetResult(c)) PQclear(more);
  return kept;
}

ConnectAttempt Connect(const ServerAddress& server, const QString& database, const QString& address) {
  ConnectAttempt a;
  a.message = HostRefusal(server.host);
  if (!a.message.isEmpty()) {
    a.addressRefused = true;
    return a;
  }
  ServerAddress to = server;
  to.database = database;
  ConnectionParameters parameters(to, 5);
  if (!address.isEmpty()) parameters.Set("hostaddr", address.toUtf8());
  // Nothing is sent over a connection to a server that shows another
  // certificate than the one recorded for it, nor where the program
  // installed no check of it: the certificate is never taken unjudged.
  const CertificateCheck check = CertificateChecker();
  QString refusal = check ? QString() : UncheckedCertificateText(server.host);
  const CertificateJudge judge = [&](const QString& fingerprint) {
    if (check) refusal = check(server, fingerprint);
    return refusal.isEmpty();
  };
  a = Attempt(parameters, !IsSocketHost(server.host), 5, judge);
  if (a.certificateRefused) {
    PQfinish(a.conn);
    a.conn = nullptr;
    a.message = refusal;
  }
  return a;
}

bool ServerAnswered(const ConnectAttempt& a) {
  return a.ok || a.certificateRefused || !a.fingerprint.isEmpty() || !ConnectionState(a.message).isEmpty();
}

ConnectAttempt ConnectOrCancel(const ServerAddress& server, bool* cancelled) {
  NetworkWait wait(QStringLiteral("Conectando con el servidor de datos de %1...").arg(MachineOf(server.host)));
  ConnectAttempt a = Connect(server, server.database);
  *cancelled = wait.WasCancelled();
  if (*cancelled) {
    PQfinish(a.conn);
    a = ConnectAttempt{};
  }
  return a;
}

[[noreturn]] void RaiseConnectFailure(const ServerAddress& server, ConnectAttempt& a, bool working) {
  if (a.certificateRefused) vb::Raise(server_error::CertificateChanged, a.message);
  if (a.addressRefused) vb::Raise(vb::err::InvalidPath, a.message);
  const int failure = AttemptFailure(a);
  PQfinish(a.conn);
  a.conn = nullptr;
  const QString where = ServerAddressText(server);
  // The user may no longer connect to that database: its right to was
  // taken, as leaving network use takes it; or, in the middle of the work,
  // no rule of the server lets this PC in any more, as once the server
  // stops sharing it.
  const QString state = ConnectionState(a.message);
  const bool noLongerShared = state == QLatin1String("42501") || (working && state == QLatin1String("28000"));
  a.message = a.message.simplified();
  if (failure == server_error::PasswordAskedInClear || failure == server_error::LoginNotBound) {
    // What the server asked for, and that it may not be the server at all.
    const QString asked = failure == server_error::PasswordAskedInClear
                              ? QStringLiteral("pidió la contraseña sin cifrar")
                              : QStringLiteral("pidió la contraseña sin atarla a la conexión cifrada (\"channel "
                                               "binding\")");
    vb::Raise(failure, QStringLiteral("El servidor de datos (%1) %2, y no se le envió. Puede que no sea el servidor "
                                      "(otra máquina podría hacerse pasar por él): compruebe máquina y puerto. Si son "
                                      "correctos, pida que se vuelva a ejecutar en el servidor "
                                      "tools/servidor-postgresql.sh, que hace que la pida atada a la conexión cifrada.")
                           .arg(where, asked));
  }
  if (failure == server_error::NotAnswering)
    vb::Raise(server_error::NotAnswering,
              QStringLiteral("El servidor de datos no responde (%1): compruebe que el servidor esté encendido y "
                             "conectado a la red. %2")
                  .arg(where, a.message));
  if (noLongerShared)
    vb::Raise(server_error::LoginRefused,
              NoLongerSharedText(MachineOf(server.host), server.database) +
                  (working ? QStringLiteral(" Lo que no se había guardado en este equipo no se guardó.") : QString()) +
                  QStringLiteral(" Para seguir trabajando en red, pida a quien administra el servidor que vuelva a "
                                 "compartirla; para trabajar sólo en este equipo, elija \"No usar en red\" en "
                                 "Archivo › Configuración › \"Configurar uso en red...\"."));
  if (failure == server_error::NoDatabase)
    vb::Raise(server_error::NoDatabase,
              QStringLiteral("El servidor de datos responde, pero no tiene la base de datos \"%1\" o no la abre a "
                             "este usuario desde este equipo (%2): compruebe el nombre de la base de datos; si es "
                             "correcto, que el servidor admita a este usuario desde este equipo. %3")
                  .arg(server.database, where, a.message));
  vb::Raise(server_error::LoginRefused,
            QStringLiteral("El servidor de datos rechazó al usuario o su contraseña (%1): compruebe el usuario, la "
                           "contraseña y que el servidor admita conexiones desde este equipo. %2")
                .arg(where, a.message));
}

int AttemptFailure(const ConnectAttempt& a) {
  if (a.passwordInClear) return server_error::PasswordAskedInClear;
  // The client library refused that login itself (no SQLSTATE: no refusal
  // of the server's).
  if (a.loginNotBound && ConnectionState(a.message).isEmpty()) return server_error::LoginNotBound;
  return ConnectionFailure(a.message, a.conn && PQconnectionNeedsPassword(a.conn));
}

QString NoLongerSharedText(const QString& machine, const QString& database) {
  return QStringLiteral("El servidor de datos de %1 ya no comparte la base de datos \"%2\" con este equipo: otro "
                        "equipo dejó de usarla en red (\"No usar en red\") y se la llevó a su propio archivo, o "
                        "quien administra el servidor dejó de compartirla.")
      .arg(machine, database);
}

int ConnectionFailure(const QString& verboseMessage, bool passwordNeeded) {
  const QString state = ConnectionState(verboseMessage);
  // 28000 is a refusal before any password was asked for: no line of the
  // server's access rules lets this user into that database from here (a
  // misspelt database, or a user or PC the server does not admit).
  if (state == QLatin1String("3D000") || state == QLatin1String("28000")) return server_error::NoDatabase;
  // 42501: the user may no longer connect to that database.
  if (state.startsWith(QLatin1String("28")) || state == QLatin1String("42501") || passwordNeeded)
    return server_error::LoginRefused;
  return server_error::NotAnswering;
}

QString ApplicationName() {
  return ApplicationName(platform::ComputerName(), QCoreApplication::applicationPid(), platform::InstallationId());
}

QString ApplicationName(const QString& computer, qint64 pid, const QString& installation) {
  // In ASCII, as every version of the server keeps it alike (from 16 on it
  // writes each byte outside ASCII as four, "\xNN", and cuts the name
  // where it passes 63 bytes): a letter loses its accent, any other
  // character, and the slash that parts the name, become "?".
  QString ascii;
  for (QChar c : computer.normalized(QString::NormalizationForm_D)) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    ascii += c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'/' ? c : QChar(u'?');
  }
  const QString tail = u'/' + QString::number(pid) + u'/' + installation;
  const QString title = QString::fromLatin1(vb::kProgramTitle) + u'/';
  // The server keeps 63 bytes of the name: the computer's name gives way.
  ascii.truncate(qMax<qsizetype>(0, 63 - title.size() - tail.size()));
  return title + ascii + tail;
}

std::optional<SessionName> ReadSessionName(const QString& name) {
  const QString title = QString::fromLatin1(vb::kProgramTitle) + u'/';
  if (!name.startsWith(title)) return std::nullopt;
  const QStringList parts = name.mid(title.size()).split(u'/');
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  bool number = false;
  SessionName read{parts[0], parts[1].toLongLong(&number), parts.value(2)};
  if (!number || (parts.size() == 3 && read.installation.isEmpty())) return std::nullopt;
  return read;
}

QString SessionShown(const QString& name) {
  const std::optional<SessionName> read = ReadSessionName(name);
  if (!read) return name;
  return QString::fromLatin1(vb::kProgramTitle) + u'/' + read->computer + u'/' + QString::number(read->pid);
}

ConnectionTroubleHandler SetConnectionTroubleHandler(ConnectionTroubleHandler handler) {
  return std::exchange(TroubleHandler(), std::move(handler));
}

HostResolver SetHostResolver(HostResolver resolver) {
  const std::lock_guard<std::mutex> lock(resolverMutex);
  return std::exchange(Resolver(), std::move(resolver));
}

CertificateCheck SetCertificateCheck(CertificateCheck check) {
  return std::exchange(CertificateChecker(), std::move(check));
}

bool IsSocketHost(const QString& host) {
  return HostRefusal(host).isEmpty() && (host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@'));
}

void IgnoreClientEnvironment() {
  // Every variable the client library reads (its connection's defaults,
  // the service files, what it sends the server at the start), but the
  // password's sources.
  static const char* const kVariables[] = {
      "PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGUSER", "PGSERVICE", "PGSERVICEFILE", "PGSYSCONFDIR",
      "PGOPTIONS", "PGAPPNAME", "PGSSLMODE", "PGREQUIRESSL", "PGSSLCOMPRESSION", "PGSSLCERT", "PGSSLKEY",
      "PGSSLROOTCERT", "PGSSLCRL", "PGSSLCRLDIR", "PGSSLSNI", "PGREQUIREPEER", "PGSSLMINPROTOCOLVERSION",
      "PGSSLMAXPROTOCOLVERSION", "PGGSSENCMODE", "PGKRBSRVNAME", "PGGSSLIB", "PGCONNECT_TIMEOUT",
      "PGCLIENTENCODING", "PGTARGETSESSIONATTRS", "PGCHANNELBINDING", "PGREQUIREAUTH", "PGLOADBALANCEHOSTS",
      "PGSSLCERTMODE", "PGSSLNEGOTIATION", "PGDATESTYLE", "PGTZ", "PGGEQO", "PGLOCALEDIR",
  };
  for (const char* name : kVariables) qunsetenv(name);
}

ConnectionTry TryServer(const ServerAddress& server, int seconds, const CertificateJudge& judge) {
  ConnectionTry result;
  result.message = HostRefusal(server.host);
  if (!result.message.isEmpty()) {
    result.failure = vb::err::InvalidPath;
    return result;
  }
  ConnectionParameters parameters(server, seconds);
  ConnectAttempt a = Attempt(parameters, !IsSocketHost(server.host), seconds, judge);
  result.fingerprint = a.fingerprint;
  result.unencrypted = a.unencrypted;
  if (a.certificateRefused) {
    result.failure = server_error::CertificateChanged;
  } else if (!a.ok) {
    result.failure = AttemptFailure(a);
    result.message = a.message;
    const QString state = ConnectionState(a.message);
    result.noLongerShared = state == QLatin1String("42501");
    result.noRule = state == QLatin1String("28000");
  }
  PQfinish(a.conn);
  return result;
}

QByteArray ConnectionText(const ServerAddress& server, int seconds) {
  return ConnectionParameters(server, seconds).Text();
}

void TestServerConnection(const ServerAddress& server) {
  ConnectAttempt a = Connect(server, server.database);
  if (!a.ok) RaiseConnectFailure(server, a);
  PQfinish(a.conn);
}

}  // namespace dao
