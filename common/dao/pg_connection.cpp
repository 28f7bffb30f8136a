#include "common/dao/pg_connection.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "common/dao/connection.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/dao/recordset_impl.h"
#include "common/dao/sql_text.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "server_preparation_sql.h"

namespace dao {

namespace {

std::atomic<int> silentLinkMs{15000};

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

// While the handler is asked (its window waits in an event loop of its
// own), what else runs does not ask again.
std::atomic<bool> asking{false};

// Asks the trouble handler what to do: true to try again. *gaveUp is set
// when the handler was asked and said not to (the user cancelled).
bool AskAgain(const ConnectionTrouble& trouble, bool* gaveUp = nullptr) {
  const ConnectionTroubleHandler handler = TroubleHandler();
  if (!handler || asking) return false;
  asking = true;
  struct Done {
    ~Done() { asking = false; }
  } done;
  const bool again = handler(trouble);
  // Off the window thread the handler cannot ask anybody.
  const bool userGaveUp = !again && NetworkWait::OnWindowThread();
  if (userGaveUp) NoteUserCancel();
  if (gaveUp) *gaveUp = userGaveUp;
  return again;
}

// The advisory locks of the program's database: (class, object) pairs.
constexpr int kLockClass = 0x436f7276;  // "Corv"
constexpr int kPresenceLock = 1;
constexpr int kWriterLock = 2;
constexpr int kHeldLock = 3;  // the database held for one session (HoldDatabase)

// The program's sessions recorded on the server (the preparation script's
// table corvanel.sesiones): each session records how its process names
// itself (the connection's application name) as it starts, and the last
// connection of the process deletes it as it closes deliberately; a
// recorded session that holds no presence lock is a program that has not
// come back (the server restarted since) or that ended without closing.
// Whether that table is there for this user with every one of `rights`.
QString SessionsTableWith(std::initializer_list<const char*> rights) {
  QString sql = QStringLiteral(
      "EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'corvanel' "
      "AND c.relname = 'sesiones' AND has_schema_privilege(n.oid, 'USAGE')");
  for (const char* right : rights)
    sql += QStringLiteral(" AND has_table_privilege(c.oid, '%1')").arg(QLatin1String(right));
  return sql + u')';
}
// Whether this session may record itself there.
QString SessionsUsable() { return SessionsTableWith({"INSERT", "DELETE"}); }
constexpr const char* kRecordSession =
    "INSERT INTO corvanel.sesiones (nombre) VALUES (current_setting('application_name')) ON CONFLICT DO NOTHING";
// The recorded sessions under whose name no connected program holds the
// presence lock, in order, leaving out the name of the connection that
// asks; `also`, a further condition on s.nombre.
QString AwaySessionsSql(const QString& also = {}) {
  return QStringLiteral("SELECT s.nombre FROM corvanel.sesiones s WHERE s.nombre <> "
                        "current_setting('application_name') %3 AND NOT EXISTS (SELECT 1 "
                        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = "
                        "'advisory' AND l.granted AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 2 AND "
                        "l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND "
                        "a.application_name = s.nombre) ORDER BY 1")
      .arg(kLockClass)
      .arg(kPresenceLock)
      .arg(also);
}
// How this computer's programs name their sessions, up to the process.
QString NamedHere() {
  return QString::fromLatin1(vb::kProgramTitle) + u'/' + platform::ComputerName() + u'/';
}
// Whether the process `pid` runs on this computer.
bool ProcessRuns(qint64 pid) {
  return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}
// Whether a session away is one of a program of this computer whose process
// no longer runs: it ended without closing (killed, a crash, a power cut).
bool EndedHere(const QString& name) {
  const QString here = NamedHere();
  if (!name.startsWith(here)) return false;
  bool number = false;
  const qint64 pid = QStringView(name).mid(here.size()).toLongLong(&number);
  return number && !ProcessRuns(pid);
}
constexpr const char* kForgetRecord = "DELETE FROM corvanel.sesiones WHERE nombre = ?";
// Deleted in a transaction of its own, whatever the session's read-only
// default (a transaction the session had open is rolled back first: its end
// undoes it anyway). Nothing in it may make the server say anything before
// its end (a notice, such as that of a ROLLBACK without a transaction): the
// server sends that at once, finds the connection closed, and ends the
// session before the deletion is stored.
constexpr const char* kForgetSession =
    "BEGIN READ WRITE; DELETE FROM corvanel.sesiones WHERE nombre = current_setting('application_name'); COMMIT";

// The statement that holds the database (HoldDatabase), which its
// connection knows again.
QByteArray HoldStatement() {
  return QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kLockClass).arg(kHeldLock).toUtf8();
}

// Whether a statement that went through took for its session what a new
// session would not have: another role, or the database held.
bool BindsSession(const QByteArray& text, PGresult* result) {
  if (text == HoldStatement()) return PQntuples(result) == 1 && PQgetvalue(result, 0, 0)[0] == 't';
  const QByteArray upper = text.trimmed().toUpper();
  return upper.startsWith("SET ROLE") || upper.startsWith("SET SESSION AUTHORIZATION");
}

constexpr const char* kChannel = "cambios";
constexpr const char* kFarmChannel = "cambios_tambos";  // with the rows' farm
// The mark of the change feed's functions as the preparation script makes
// them now (the comment of corvanel_aviso_tambos): a database prepared
// before has them slower, and a user who may prepare it replaces them.
constexpr const char* kFeedVersion = "corvanel avisos 2";

// The server's notices, off unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(ServerNotices, "corvanel.servidor.avisos", QtWarningMsg)

// A notification of the change feed: "table", or "table op ids" where op is
// I, U or D (rows added, changed, deleted) and ids the rows' ids separated
// by commas, or "table op group ids" where group names the farm of those
// rows.
struct ForeignChange {
  QString table;
  std::vector<RowChange> rows;  // empty: any row of the table
  QString group;                // empty: not told
};

ForeignChange ReadNotice(const QString& notice) {
  ForeignChange change{notice, {}, {}};
  const QList<QStringView> parts = QStringView(notice).split(u' ');
  if (parts.size() != 3 && parts.size() != 4) return change;
  if (parts[1].size() != 1) return change;
  int op = 0;
  switch (parts[1][0].unicode()) {
    case u'I': op = SQLITE_INSERT; break;
    case u'U': op = SQLITE_UPDATE; break;
    case u'D': op = SQLITE_DELETE; break;
    default: return change;
  }
  std::vector<RowChange> rows;
  for (QStringView id : parts.back().split(u',')) {
    bool ok = false;
    const qint64 rowid = id.toLongLong(&ok);
    if (!ok) return change;
    rows.push_back({0, op, rowid});
  }
  change.table = parts[0].toString();
  change.rows = std::move(rows);
  if (parts.size() == 4) change.group = parts[2].toString();
  return change;
}

// Server types by oid (pg_type.h).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kFloat4Oid = 700,
              kFloat8Oid = 701, kNumericOid = 1700, kNameOid = 19, kTextOid = 25, kOidOid = 26, kBpcharOid = 1042,
              kVarcharOid = 1043, kVoidOid = 2278;

// Whether the layer reads a value of this type in binary form: whole
// numbers, floats, numeric (as its text), yes/no, bytes, and the texts,
// whose binary form is their text.
bool ReadableInBinary(Oid type) {
  switch (type) {
    case kBoolOid:
    case kByteaOid:
    case kInt8Oid:
    case kInt2Oid:
    case kInt4Oid:
    case kOidOid:
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
    case kNameOid:
    case kTextOid:
    case kBpcharOid:
    case kVarcharOid:
    case kVoidOid: return true;
    default: return false;
  }
}

// A big-endian whole number of `n` bytes (2, 4 or 8), signed.
std::int64_t BigEndian(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  if (n < 8 && (v >> (8 * n - 1)) != 0) v |= ~std::uint64_t(0) << (8 * n);  // the sign
  return static_cast<std::int64_t>(v);
}

// The text the server gives for a numeric in binary form (as its output
// function writes it: every digit of its scale).
std::string NumericText(const char* p, int n) {
  if (n < 8) return {};
  const int count = static_cast<int>(BigEndian(p, 2)), weight = static_cast<int>(BigEndian(p + 2, 2));
  const auto sign = static_cast<std::uint16_t>(BigEndian(p + 4, 2));
  const int scale = static_cast<int>(BigEndian(p + 6, 2));
  if (sign == 0xC000) return "NaN";
  if (sign == 0xD000) return "Infinity";
  if (sign == 0xF000) return "-Infinity";
  auto digit = [&](int d) { return d >= 0 && d < count && 8 + 2 * d + 2 <= n ? static_cast<int>(BigEndian(p + 8 + 2 * d, 2)) : 0; };
  std::string out;
  if (sign == 0x4000) out += '-';
  int d = 0;
  if (weight < 0) {
    d = weight + 1;
    out += '0';
  } else {
    for (; d <= weight; ++d) {
      const int group = digit(d);
      char four[4] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
                      char('0' + group % 10)};
      int from = 0;
      if (d == 0)
        while (from < 3 && four[from] == '0') ++from;  // no leading zeros
      out.append(four + from, static_cast<size_t>(4 - from));
    }
  }
  if (scale > 0) {
    out += '.';
    for (int written = 0; written < scale; ++d) {
      const int group = digit(d);
      const char four[4] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
                            char('0' + group % 10)};
      const int take = std::min(4, scale - written);
      out.append(four, static_cast<size_t>(take));
      written += take;
    }
  }
  return out;
}

// The statements whose rows come in text form (RunForRows), by their text
// for the server: a few, kept for the process.
struct TextStatements {
  QMutex mutex;
  QSet<QByteArray> of;
};
TextStatements& InText() {
  static TextStatements* t = new TextStatements;
  return *t;
}

// The value a float4 column holds. The server prints a single as the
// shortest text that reads back as that single ("15.2"), which read as a
// double is not the single's value (15.19999980926513671875) that a file
// holds and that the program's singles compare equal to: it is read as a
// single and widened.
double SingleValue(const char* text, int length) {
  float value = 0;
  if (std::from_chars(text, text + length, value).ec != std::errc()) value = std::strtof(text, nullptr);
  return static_cast<double>(value);
}

QString Description(int number, const QString& detail) {
  return detail.isEmpty() ? vb::ErrorDescription(number) : detail;
}

// What the server said when a connection failed, on one line.
QString ConnectionMessage(PGconn* c) {
  return QString::fromUtf8(PQerrorMessage(c)).simplified();
}

struct ConnectAttempt {
  PGconn* conn = nullptr;
  bool ok = false;
  bool answered = false;            // Until::Answered: the server answered
  QString message;
  QString fingerprint;              // of the certificate an encrypted link showed
  bool certificateRefused = false;  // message: the certificate check's
};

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

// Ends a connection without waiting on its link: the client library
// would otherwise wait to send what it still holds and its goodbye, as
// long as a silent link lets it; a link that takes them gets them.
void Finish(PGconn* c) {
  if (!c) return;
  PQsetnonblocking(c, 1);
  PQfinish(c);
}

// The server's machine as the wait window names it.
QString MachineOf(const QString& host) {
  return IsSocketHost(host) ? QStringLiteral("este equipo") : host;
}

// Sends a statement with at most one parameter over a connection of its
// own and waits for its answer, `seconds` at most; null when none came.
PgResult AskOver(PGconn* c, const char* sql, const QByteArray& parameter, NetworkWait& wait, int seconds) {
  const char* values[] = {parameter.constData()};
  if (!PQsendQueryParams(c, sql, parameter.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0)) return {};
  const QDeadlineTimer deadline(seconds * 1000);
  while (PQisBusy(c)) {
    const int left = static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
    if (wait.Poll(PQsocket(c), false, left) != NetworkWait::Ready || !PQconsumeInput(c)) return {};
  }
  PgResult kept(PQgetResult(c));
  while (PGresult* more = PQgetResult(c)) PQclear(more);
  return kept;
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
    if (!IsSocketHost(server.host)) {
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
  void Remove(const char* key) {
    std::erase_if(items_, [key](const auto& item) { return item.first == key; });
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

// How far a connection attempt goes: until the session is made (logged in),
// or only until the server answers at all (the link encrypted, or its
// first answer to a connection in clear), before it is told any password.
enum class Until { LoggedIn, Answered };

// Waits, until `deadline`, for the socket to be ready as the client library
// asked, under `wait` (the windows keep answering, and the user may cancel);
// false when it was not ready in time or the user cancelled.
bool WaitSocket(PGconn* c, bool reading, const QDeadlineTimer& deadline, NetworkWait& wait) {
  const int fd = PQsocket(c);
  if (fd < 0) return false;
  return wait.Poll(fd, !reading, static_cast<int>(qMax<qint64>(0, deadline.remainingTime()))) == NetworkWait::Ready;
}

// Looks the server's name up off the window thread, under `wait` (the
// client library would do it on this thread, which would stop answering),
// and has the connection made to the addresses found, the name kept for
// what goes by it. False, with *failure, when the name has no address or
// the user cancelled.
bool LookUpHost(ConnectionParameters& parameters, const QString& host, NetworkWait& wait, QString* failure) {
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
  // One name for each address, as the client library pairs them.
  QStringList names;
  for (qsizetype i = 0; i < found->addresses.size(); ++i) names << host;
  parameters.Set("host", names.join(u',').toUtf8());
  parameters.Set("hostaddr", found->addresses.join(u',').toUtf8());
  return true;
}

// Makes a connection step by step (the client library's non-blocking
// connection), `seconds` at most. The server's certificate is judged as
// soon as the link is encrypted, before the server is told anything (the
// user's name, the database's, let alone a password): `judge` (none: every
// certificate is taken) may stop the attempt there. Over the network no
// answer to the server's authentication request ever goes over a link whose
// certificate was not judged.
ConnectAttempt Attempt(ConnectionParameters& parameters, bool overNetwork, int seconds,
                       const CertificateJudge& judge, Until until) {
  ConnectAttempt a;
  const QString host = QString::fromUtf8(parameters.Get("host"));
  NetworkWait wait(QStringLiteral("Conectando con el servidor de datos de %1...").arg(MachineOf(host)));
  if (overNetwork && !IsNumericHost(host) && !LookUpHost(parameters, host, wait, &a.message)) return a;
  a.conn = PQconnectStartParams(parameters.Keys(), parameters.Values(), 0);
  if (!a.conn) {
    a.message = QStringLiteral("sin memoria");
    return a;
  }
  // The server's refusals then carry their SQLSTATE, whatever its language.
  PQsetErrorVerbosity(a.conn, PQERRORS_VERBOSE);
  const QDeadlineTimer deadline(qBound(2, seconds, 60) * 1000);
  bool judged = false;
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (PQstatus(a.conn) != CONNECTION_BAD && polling != PGRES_POLLING_FAILED) {
    if (polling == PGRES_POLLING_OK) {
      a.ok = true;
      break;
    }
    const ConnStatusType status = PQstatus(a.conn);
    if (status == CONNECTION_MADE && PQsslInUse(a.conn) && !judged) {
      // The encryption is agreed and nothing went over the link yet.
      judged = true;
      a.fingerprint = CertificateFingerprint(a.conn);
      if (until == Until::Answered) {
        a.answered = true;
        break;
      }
      if (judge && !judge(a.fingerprint)) {
        a.certificateRefused = true;
        break;
      }
    }
    if (status == CONNECTION_AWAITING_RESPONSE) {
      // The next step answers what the server asks for. A database server
      // answers a start in clear with a request to authenticate ('R') or a
      // refusal ('E'); what only hangs up, or says something else, is none.
      if (until == Until::Answered) {
        char first = 0;
        a.answered = WaitSocket(a.conn, true, deadline, wait) && ::recv(PQsocket(a.conn), &first, 1, MSG_PEEK) == 1 &&
                     (first == 'R' || first == 'E');
        break;
      }
      if (overNetwork && !judged) {
        a.message = QStringLiteral("la conexión no quedó cifrada");
        break;
      }
    }
    if (!WaitSocket(a.conn, polling == PGRES_POLLING_READING, deadline, wait)) break;
    polling = PQconnectPoll(a.conn);
  }
  if (!a.ok && a.message.isEmpty()) {
    a.message = QString::fromUtf8(PQerrorMessage(a.conn)).trimmed();
    if (a.message.isEmpty()) a.message = QStringLiteral("sin respuesta");
  }
  return a;
}

// Whether something that answers as a database server is at the host and
// port of the parameters (over the network: it completes the encryption),
// asked without logging in: nothing but the request to encrypt, or in
// clear the user's and database's names, goes to it.
bool ServerAnswers(ConnectionParameters& parameters, bool overNetwork, int seconds) {
  ConnectAttempt a = Attempt(parameters, overNetwork, seconds, {}, Until::Answered);
  PQfinish(a.conn);
  return a.answered;
}

ConnectAttempt Connect(const ServerAddress& server, const QString& database) {
  ServerAddress to = server;
  to.database = database;
  ConnectionParameters parameters(to, 5);
  // Nothing is sent over a connection to a server that shows another
  // certificate than the one recorded for it.
  const CertificateCheck check = CertificateChecker();
  QString refusal;
  CertificateJudge judge;
  if (check)
    judge = [&](const QString& fingerprint) {
      refusal = check(server, fingerprint);
      return refusal.isEmpty();
    };
  ConnectAttempt a = Attempt(parameters, !IsSocketHost(server.host), 5, judge, Until::LoggedIn);
  if (a.certificateRefused) {
    PQfinish(a.conn);
    a.conn = nullptr;
    a.message = refusal;
  }
  return a;
}

// Connect, under one wait the user may cancel: then *cancelled is set and
// nothing is returned.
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

// `working`: a connection made again in the middle of the work.
[[noreturn]] void RaiseConnectFailure(const ServerAddress& server, ConnectAttempt& a, bool working = false) {
  if (a.certificateRefused) vb::Raise(server_error::CertificateChanged, a.message);
  const bool needsPassword = a.conn && PQconnectionNeedsPassword(a.conn);
  PQfinish(a.conn);
  a.conn = nullptr;
  const QString where = ServerAddressText(server);
  const int failure = ConnectionFailure(a.message, needsPassword);
  const bool noLongerShared = ConnectionState(a.message) == QLatin1String("42501");
  a.message = a.message.simplified();
  if (failure == server_error::NotAnswering)
    vb::Raise(server_error::NotAnswering,
              QStringLiteral("El servidor de datos no responde (%1): compruebe que el servidor esté encendido y "
                             "conectado a la red. %2")
                  .arg(where, a.message));
  // The user may no longer connect to that database: its right to was
  // taken, as leaving network use takes it.
  if (noLongerShared)
    vb::Raise(server_error::LoginRefused,
              QStringLiteral("El servidor de datos de %1 ya no comparte la base de datos \"%2\" con este equipo: otro "
                             "equipo dejó de usarla en red (\"No usar en red\") y se la llevó a su propio archivo, o "
                             "quien administra el servidor dejó de compartirla.%3 Para seguir trabajando en red, pida "
                             "a quien administra el servidor que vuelva a compartirla; para trabajar sólo en este "
                             "equipo, elija \"No usar en red\" en Archivo › Configuración › \"Configurar uso en "
                             "red...\".")
                  .arg(MachineOf(server.host), server.database,
                       working ? QStringLiteral(" Lo que no se había guardado en este equipo no se guardó.")
                               : QString()));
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

QVariant IntegerValue(qint64 v) {
  return v >= INT32_MIN && v <= INT32_MAX ? QVariant(static_cast<int>(v)) : QVariant(v);
}

}  // namespace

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
  return QString::fromLatin1(vb::kProgramTitle) + u'/' + platform::ComputerName() + u'/' +
         QString::number(QCoreApplication::applicationPid());
}

ConnectionTroubleHandler SetConnectionTroubleHandler(ConnectionTroubleHandler handler) {
  return std::exchange(TroubleHandler(), std::move(handler));
}

void SetSilentLinkMs(int ms) { silentLinkMs.store(qMax(50, ms)); }

HostResolver SetHostResolver(HostResolver resolver) {
  const std::lock_guard<std::mutex> lock(resolverMutex);
  return std::exchange(Resolver(), std::move(resolver));
}

CertificateCheck SetCertificateCheck(CertificateCheck check) {
  return std::exchange(CertificateChecker(), std::move(check));
}

bool IsSocketHost(const QString& host) {
  return host.isEmpty() || host.startsWith(u'/') || host.startsWith(u'@');
}

ConnectionTry TryServer(const ServerAddress& server, int seconds, const CertificateJudge& judge) {
  ConnectionParameters parameters(server, seconds);
  ConnectAttempt a = Attempt(parameters, !IsSocketHost(server.host), seconds, judge, Until::LoggedIn);
  ConnectionTry result;
  result.fingerprint = a.fingerprint;
  if (a.certificateRefused) {
    result.failure = server_error::CertificateChanged;
  } else if (!a.ok) {
    result.failure = ConnectionFailure(a.message, a.conn && PQconnectionNeedsPassword(a.conn));
    result.message = a.message;
  }
  PQfinish(a.conn);
  return result;
}

bool AnswersUnencrypted(const ServerAddress& server, int seconds) {
  ConnectionParameters parameters(server, seconds);
  parameters.Remove("password");
  parameters.Set("sslmode", "disable");
  parameters.Set("channel_binding", "disable");
  return ServerAnswers(parameters, !IsSocketHost(server.host), seconds);
}

QByteArray ConnectionText(const ServerAddress& server, int seconds) {
  return ConnectionParameters(server, seconds).Text();
}

QString ServerPreparationScript() { return QString::fromUtf8(kServerPreparationSql); }

void TestServerConnection(const ServerAddress& server) {
  ConnectAttempt a = Connect(server, server.database);
  if (!a.ok) RaiseConnectFailure(server, a);
  PQfinish(a.conn);
}

QByteArray TranslateForServer(const QString& sql, int* parameters) {
  const std::vector<SqlToken> tokens = TokenizeSql(sql);
  QString out;
  out.reserve(sql.size() + 16);
  qsizetype at = 0;
  int n = 0;
  for (const SqlToken& t : tokens) {
    if (t.kind == SqlToken::Parameter && t.text == u"?") {
      out += QStringView(sql).mid(at, t.start - at);
      out += u'$' + QString::number(++n);
      at = t.start + t.length;
    } else if (t.kind == SqlToken::QuotedName) {
      out += QStringView(sql).mid(at, t.start - at);
      out += QuoteName(t.text.toLower());
      at = t.start + t.length;
    }
  }
  out += QStringView(sql).mid(at);
  if (parameters) *parameters = n;
  return out.toUtf8();
}

QString ServerColumnType(const FieldDef& f) {
  if (f.autoIncrement) return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
  switch (f.type) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Integer: return QStringLiteral("SMALLINT");
    case DataType::Long: return QStringLiteral("INTEGER");
    case DataType::BigInt: return QStringLiteral("BIGINT");
    case DataType::Single: return QStringLiteral("REAL");
    case DataType::Currency:
    case DataType::Double: return QStringLiteral("DOUBLE PRECISION");
    case DataType::Date: return QStringLiteral("TEXT");
    case DataType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.size > 0 ? f.size : 255);
    case DataType::Binary:
    case DataType::LongBinary: return QStringLiteral("BYTEA");
    case DataType::Memo:
    default: return QStringLiteral("TEXT");
  }
}

namespace {

// The open connections of this process to each database (by host, port and
// database), which see each other's writes at once.
struct OpenConnections {
  QMutex mutex;
  QMultiHash<QString, PgConnection*> of;
};
// Never destroyed: a connection a static object holds (a program's shared
// result sets) may close after the other statics are gone.
OpenConnections& Connections() {
  static OpenConnections* c = new OpenConnections;
  return *c;
}

// Read-only sessions let go while the process still has their database
// open, kept for the next read-only opening of it with the same login (a
// farm's load opens one each time): it finds the session started, its
// process on the server and what that read kept, instead of a new
// connection, login and session. They listen to nothing while kept (the
// server would pile up for them what others change), and go when the
// process's last connection to their database closes. The newest few.
struct KeptSession {
  PGconn* conn = nullptr;
  ServerAddress server;
  int busyTimeoutMs = 0;
  bool rowNotices = false, farmNotices = false, sessionsRecorded = false;
  // What it had looked up of the structure, and the count of the process's
  // changes of structures it holds at: the next connection to take the
  // session finds them, instead of asking the server again.
  quint64 structureSeen = 0;
  StructureLookups structure;
};
constexpr size_t kKeptSessions = 2;

struct KeptSessions {
  QMutex mutex;
  std::vector<KeptSession> of;  // the oldest first
};
KeptSessions& Kept() {
  static KeptSessions* k = new KeptSessions;
  return *k;
}

bool SameLogin(const ServerAddress& a, const ServerAddress& b) {
  return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user &&
         a.password == b.password;
}

// Of the same database: its name and port, reached over the socket or the
// network alike.
bool SameDatabase(const ServerAddress& a, const ServerAddress& b) {
  return a.database == b.database && a.port == b.port;
}

// Ends the kept sessions of the database of `server`.
void EndKeptSessions(const ServerAddress& server) {
  std::vector<PGconn*> ending;
  {
    KeptSessions& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    std::erase_if(kept.of, [&](const KeptSession& k) {
      if (!SameDatabase(k.server, server)) return false;
      ending.push_back(k.conn);
      return true;
    });
  }
  for (PGconn* c : ending) Finish(c);
}

// Whether the server ended the session (a restart, an administrator): it
// has closed its end.
bool ClosedByServer(PGconn* c) {
  pollfd hangup{PQsocket(c), POLLIN | POLLRDHUP, 0};
  return hangup.fd < 0 || (::poll(&hangup, 1, 0) > 0 && (hangup.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

// A kept session for `server`, taken out of those kept, its link open (the
// answer to the UNLISTEN it was let go with may be still to come); nullopt
// when there is none (one whose link closed meanwhile ends).
std::optional<KeptSession> TakeKeptSession(const ServerAddress& server, int busyTimeoutMs) {
  for (;;) {
    KeptSession taken;
    {
      KeptSessions& kept = Kept();
      QMutexLocker lock(&kept.mutex);
      auto it = std::find_if(kept.of.rbegin(), kept.of.rend(), [&](const KeptSession& k) {
        return SameLogin(k.server, server) && k.busyTimeoutMs == busyTimeoutMs;
      });
      if (it == kept.of.rend()) return std::nullopt;
      taken = *it;
      kept.of.erase(std::next(it).base());
    }
    PGconn* c = taken.conn;
    if (PQconsumeInput(c) && PQstatus(c) == CONNECTION_OK && !ClosedByServer(c)) return taken;
    Finish(c);
  }
}

}  // namespace

std::shared_ptr<PgConnection> PgConnection::Open(const ServerAddress& server, bool exclusive, int busyTimeoutMs,
                                                 bool readOnly) {
  if (readOnly && !exclusive)
    if (std::shared_ptr<PgConnection> c = OpenKept(server, busyTimeoutMs)) return c;
  ConnectAttempt a;
  for (;;) {
    bool cancelled = false;
    a = ConnectOrCancel(server, &cancelled);
    bool gaveUp = false;
    if (!cancelled && !a.ok && !a.certificateRefused &&
        ConnectionFailure(a.message, a.conn && PQconnectionNeedsPassword(a.conn)) == server_error::NotAnswering) {
      // A server that does not answer now may answer again: the user says
      // whether to try again (as for a connection lost under the work).
      ConnectionTrouble trouble;
      trouble.kind = ConnectionTrouble::NotAnswering;
      trouble.server = server;
      trouble.detail = a.message.simplified();
      if (AskAgain(trouble, &gaveUp)) {
        PQfinish(a.conn);
        continue;
      }
    }
    if (a.certificateRefused) {
      // As for a connection made again: the handler tells the user.
      ConnectionTrouble trouble;
      trouble.kind = ConnectionTrouble::CertificateChanged;
      trouble.server = server;
      trouble.detail = a.message;
      trouble.fingerprint = a.fingerprint;
      AskAgain(trouble);
    }
    if (cancelled || gaveUp) {
      PQfinish(a.conn);
      // The program goes on where the user was.
      vb::Raise(server_error::OperationLost,
                QStringLiteral("Se canceló la conexión con el servidor de datos (%1): la operación no se hizo.")
                    .arg(ServerAddressText(server)));
    }
    if (!a.ok) RaiseConnectFailure(server, a);
    break;
  }
  std::shared_ptr<PgConnection> c(new PgConnection);
  c->conn_ = a.conn;
  c->server_ = server;
  c->name_ = ServerAddressText(server);
  c->exclusive_ = exclusive;
  c->busyTimeoutMs_ = busyTimeoutMs;
  try {
    c->StartSession();
  } catch (...) {
    c->Close();
    throw;
  }
  c->SetUpDatabase();
  c->ForgetEndedHere();
  if (readOnly) {
    c->Execute(QStringLiteral("SET default_transaction_read_only = on"));
    c->readOnly_ = true;
  }
  c->database_ = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
  OpenConnections& open = Connections();
  QMutexLocker registered(&open.mutex);
  open.of.insert(c->database_, c.get());
  return c;
}

std::shared_ptr<PgConnection> PgConnection::OpenKept(const ServerAddress& server, int busyTimeoutMs) {
  for (;;) {
    std::optional<KeptSession> kept = TakeKeptSession(server, busyTimeoutMs);
    if (!kept) return nullptr;
    std::shared_ptr<PgConnection> c(new PgConnection);
    c->conn_ = kept->conn;
    c->server_ = server;
    c->name_ = ServerAddressText(server);
    c->busyTimeoutMs_ = busyTimeoutMs;
    c->readOnly_ = true;
    c->rowNotices_ = kept->rowNotices;
    c->farmNotices_ = kept->farmNotices;
    c->sessionsRecorded_ = kept->sessionsRecorded;
    // Its look-ups, which KeepStructure drops when a structure changed since.
    c->structureSeen_ = kept->structureSeen;
    c->structure_ = std::move(kept->structure);
    // Not registered yet: one that fails here ends, and is not kept again.
    const PgResult unlisten = c->Answer();
    if (!c->conn_ || !unlisten.get() || PQresultStatus(unlisten.get()) != PGRES_COMMAND_OK ||
        PQtransactionStatus(c->conn_) != PQTRANS_IDLE)
      continue;
    const PgResult listen = c->Exec(
        QByteArrayLiteral("LISTEN ") + (c->farmNotices_ ? kFarmChannel : kChannel), 0, nullptr, nullptr, nullptr, true);
    if (!c->conn_ || PQstatus(c->conn_) != CONNECTION_OK || !listen.get() ||
        PQresultStatus(listen.get()) != PGRES_COMMAND_OK)
      continue;
    // What others changed before it listened again is no news to it.
    while (PGnotify* n = PQnotifies(c->conn_)) PQfreemem(n);
    c->database_ = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
    OpenConnections& open = Connections();
    QMutexLocker registered(&open.mutex);
    open.of.insert(c->database_, c.get());
    return c;
  }
}

bool PgConnection::Keep() {
  PGconn* c = conn_;
  if (!readOnly_ || exclusive_ || sessionBound_ || inTransaction_ || transactionLost_ || silent_ || cancelled_ ||
      gaveUp_ || waiting_ || reconnecting_ || PQstatus(c) != CONNECTION_OK ||
      PQtransactionStatus(c) != PQTRANS_IDLE)
    return false;
  // Listening to nothing from now on; the answer is read when it is taken.
  PQsetnonblocking(c, 1);
  if (!PQsendQuery(c, "UNLISTEN *") || PQflush(c) != 0) return false;
  KeptSession k;
  k.conn = c;
  k.server = server_;
  k.busyTimeoutMs = busyTimeoutMs_;
  k.rowNotices = rowNotices_;
  k.farmNotices = farmNotices_;
  k.sessionsRecorded = sessionsRecorded_;
  k.structureSeen = structureSeen_;
  k.structure = structure_;
  std::vector<PGconn*> ending;
  {
    KeptSessions& kept = Kept();
    QMutexLocker lock(&kept.mutex);
    kept.of.push_back(k);
    size_t same = 0;
    for (auto it = kept.of.rbegin(); it != kept.of.rend(); ++it)
      if (SameDatabase(it->server, server_) && ++same > kKeptSessions) ending.push_back(it->conn);
    std::erase_if(kept.of, [&](const KeptSession& s) {
      return std::find(ending.begin(), ending.end(), s.conn) != ending.end();
    });
  }
  for (PGconn* e : ending) Finish(e);
  return true;
}

QList<int> ProcessBackends(const ServerAddress& server) {
  const QString database = server.host + u'\n' + QString::number(server.port) + u'\n' + server.database;
  OpenConnections& open = Connections();
  QMutexLocker registered(&open.mutex);
  QList<int> backends;
  for (PgConnection* c : open.of.values(database))
    if (c->IsOpen()) backends << PQbackendPID(c->conn());
  KeptSessions& kept = Kept();
  QMutexLocker lock(&kept.mutex);
  for (const KeptSession& k : kept.of)
    if (k.server.host == server.host && k.server.port == server.port && k.server.database == server.database)
      backends << PQbackendPID(k.conn);
  return backends;
}

QStringList OtherSessions(const ServerAddress& server) {
  NetworkWait wait(QStringLiteral("Preguntando al servidor de datos de %1 qué equipos están conectados...")
                       .arg(MachineOf(server.host)));
  ConnectAttempt a = Connect(server, server.database);
  QStringList names;
  if (!a.ok) {
    if (a.conn) PQfinish(a.conn);
    return names;
  }
  // Those that hold the presence lock, but this process's own (named as
  // this connection is: the server's form of the name, cut short as it
  // keeps it).
  const QByteArray sql = QStringLiteral("SELECT DISTINCT a.application_name::text FROM pg_locks l JOIN "
                                        "pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
                                        "l.granted AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 2 AND "
                                        "l.database = (SELECT oid FROM pg_database WHERE datname = "
                                        "current_database()) AND a.application_name <> current_setting('application_name') "
                                        "ORDER BY 1")
                             .arg(kLockClass)
                             .arg(kPresenceLock)
                             .toUtf8();
  const PgResult r = AskOver(a.conn, sql.constData(), QByteArray(), wait, 5);
  if (r.get() && PQresultStatus(r.get()) == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r.get()); ++i) names << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
  Finish(a.conn);
  return names;
}

namespace {

// Whether `db`'s server has the table of sessions for this user to read.
bool HasSessionsTable(Database& db) {
  return db.IsServer() && db.Scalar(QStringLiteral("SELECT ") + SessionsTableWith({"SELECT"})).toBool();
}

}  // namespace

QStringList SessionsAway(Database& db) {
  QStringList away;
  if (!HasSessionsTable(db)) return away;
  // This process's own are named as `db`'s connection is.
  db.ReadRows(AwaySessionsSql(), {}, [&away](const QVariantList& row) { away << row.value(0).toString(); });
  for (qsizetype i = away.size() - 1; i >= 0; --i) {
    if (!EndedHere(away[i])) continue;
    db.Execute(QString::fromLatin1(kForgetRecord), {away[i]});
    away.removeAt(i);
  }
  return away;
}

void ForgetSessions(Database& db) {
  if (HasSessionsTable(db)) db.Execute(QStringLiteral("DELETE FROM corvanel.sesiones"));
}

PgConnection::~PgConnection() { CloseNow(); }

PGconn* PgConnection::conn() const {
  if (!conn_) vb::Raise(vb::err::DbObjectInvalid);
  return conn_;
}

void PgConnection::Close() {
  RefuseWhileWaiting();
  CloseNow();
}

void PgConnection::CloseNow() {
  bool last = false, kept = false;
  if (!database_.isEmpty()) {
    OpenConnections& open = Connections();
    QMutexLocker lock(&open.mutex);
    open.of.remove(database_, this);
    database_.clear();
    // Of the same database (its name and port: reached over the socket or
    // the network alike).
    last = std::none_of(open.of.cbegin(), open.of.cend(), [this](const PgConnection* c) {
      return SameDatabase(c->server_, server_);
    });
    // While the process has it open through another, the session may
    // serve its next read-only opening.
    kept = !last && conn_ && Keep();
  }
  // The process's last connection to the database ends deliberately: its
  // program no longer has the database open. Sent without waiting for the
  // answer: the server runs it before it sees the connection end; a link
  // that is gone takes nothing, and the record stays (as after a crash).
  const PGTransactionStatusType state = conn_ ? PQtransactionStatus(conn_) : PQTRANS_UNKNOWN;
  if (last && sessionsRecorded_ && !silent_ && !waiting_ &&
      (state == PQTRANS_IDLE || state == PQTRANS_INTRANS || state == PQTRANS_INERROR)) {
    PQsetnonblocking(conn_, 1);
    PQsendQuery(conn_, (QByteArray(state == PQTRANS_IDLE ? "" : "ROLLBACK; ") + kForgetSession).constData());
  }
  const std::vector<RecordsetImpl*> open = std::move(recordsets_);
  recordsets_.clear();
  for (RecordsetImpl* rs : open) rs->Invalidate();
  if (last) EndKeptSessions(server_);
  if (!kept) Finish(conn_);
  conn_ = nullptr;
  inTransaction_ = false;
}

void PgConnection::StartSession() {
  // What the server tells besides answers (a name it shortened, …) goes to
  // the log, never to the program's error output.
  PQsetNoticeReceiver(
      conn_,
      [](void*, const PGresult* notice) {
        qCInfo(ServerNotices, "%s", QString::fromUtf8(PQresultErrorMessage(notice)).simplified().toUtf8().constData());
      },
      nullptr);
  // Refused while another session holds the database (HoldDatabase): it
  // looks for the sessions connected before it took the hold.
  const QString lock =
      QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                     "classid = %2 AND objid = %4 AND objsubid = 2 AND database = (SELECT oid FROM pg_database "
                     "WHERE datname = current_database())) THEN 'h' WHEN %1(%2, %3) THEN 't' ELSE 'f' END, "
                     "EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'corvanel_aviso_tambos'), %5")
          .arg(exclusive_ ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared"))
          .arg(kLockClass)
          .arg(kPresenceLock)
          .arg(kHeldLock)
          .arg(SessionsUsable());
  PgResult r = Run(lock, {}, SqlOp::Other);
  const char answer = PQgetvalue(r.get(), 0, 0)[0];
  if (answer == 'h')
    vb::Raise(vb::err::DbFileInUse,
              QStringLiteral("Otro equipo tiene la base de datos del servidor (%1) para él solo mientras la trae para "
                             "dejar de usarla en red: no se puede abrir ahora.")
                  .arg(name_));
  if (answer != 't') vb::Raise(exclusive_ ? vb::err::DbFileInUse : vb::err::ExclusivelyOpened);
  farmNotices_ = PQgetvalue(r.get(), 0, 1)[0] == 't';
  sessionsRecorded_ = PQgetvalue(r.get(), 0, 2)[0] == 't';
  // A wait for a lock ends after the busy time-out (3260); a session left
  // idle inside a transaction (a PC gone silent) is ended by the server
  // after two minutes, and one whose PC stops answering on the network
  // within half a minute (the server's own keepalives and time-out for
  // unacknowledged data), so that it does not hold the others. No
  // parallel workers: the rows of a read come out in order through this
  // session's process all the same, and workers that sort apart and merge
  // there only add their start and the merge (a large farm's events took a
  // third longer with them).
  const PgResult set =
      Exec(QStringLiteral("SET lock_timeout = %1; SET idle_in_transaction_session_timeout = 120000; "
                          "SET tcp_keepalives_idle = 10; SET tcp_keepalives_interval = 5; "
                          "SET tcp_keepalives_count = 3; SET tcp_user_timeout = 20000; "
                          "SET max_parallel_workers_per_gather = 0; LISTEN %2%3%4")
               .arg(busyTimeoutMs_)
               .arg(QString::fromLatin1(farmNotices_ ? kFarmChannel : kChannel),
                    sessionsRecorded_ ? QStringLiteral("; ") + QString::fromLatin1(kRecordSession) : QString(),
                    readOnly_ ? QStringLiteral("; SET default_transaction_read_only = on") : QString())
               .toUtf8(),
           0, nullptr, nullptr, nullptr, true);
  if (!set.get() || PQresultStatus(set.get()) != PGRES_COMMAND_OK) RaiseFromResult(set.get(), SqlOp::Other);
}

void PgConnection::ForgetEndedHere() {
  if (!sessionsRecorded_) return;
  try {
    QStringList ended;
    ReadRows(AwaySessionsSql(QStringLiteral("AND starts_with(s.nombre, ?)")), {NamedHere()},
             [&ended](const QVariantList& row) {
               const QString name = row.value(0).toString();
               if (EndedHere(name)) ended << name;
             });
    for (const QString& name : ended) Run(QString::fromLatin1(kForgetRecord), {name}, SqlOp::Other);
  } catch (const vb::RuntimeError& e) {
    // Left for the next start; the session works on.
    if (e.Number() == server_error::NotAnswering) throw;
    qCInfo(ServerNotices, "%s", e.Description().toUtf8().constData());
  }
}

void PgConnection::SetUpDatabase() {
  // The collations and functions the program's statements name; the first
  // client of a new database makes them (one at a time, under the writer
  // lock), later ones find them.
  // A database prepared by an older version lacks only the change feed's
  // functions for rows: its tables' feed names tables, and a user who may
  // not add them works on (the owner's CreateTable adds them). One that
  // lacks those naming the rows' farm, or has them of an older version
  // (slower), gets them from a user who may add them; the session then
  // listens to their channel.
  // The table of the sessions is made by a role that may make it (the
  // database's owner).
  const PgResult found = Run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'es') AND "
                                            "EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'ifnull'), EXISTS (SELECT "
                                            "1 FROM pg_proc WHERE proname = 'corvanel_poner_avisos'), EXISTS (SELECT "
                                            "1 FROM pg_proc WHERE proname = 'corvanel_poner_avisos' AND "
                                            "pg_has_role(proowner, 'USAGE')), EXISTS (SELECT 1 FROM pg_namespace WHERE "
                                            "nspname = 'corvanel') OR NOT has_database_privilege(current_database(), "
                                            "'CREATE'), EXISTS (SELECT 1 FROM pg_proc WHERE proname = "
                                            "'corvanel_aviso_tambos' AND obj_description(oid, 'pg_proc') = ?)"),
                             {QString::fromLatin1(kFeedVersion)}, SqlOp::Read);
  const bool missing = PQgetvalue(found.get(), 0, 0)[0] != 't';
  rowNotices_ = PQgetvalue(found.get(), 0, 1)[0] == 't';
  const bool mayPrepare = PQgetvalue(found.get(), 0, 2)[0] == 't';
  const bool sessionsDone = PQgetvalue(found.get(), 0, 3)[0] == 't';
  const bool feedCurrent = PQgetvalue(found.get(), 0, 4)[0] == 't';
  if (!missing && rowNotices_ && ((farmNotices_ && feedCurrent) || !mayPrepare) && sessionsDone) return;
  Begin();
  try {
    ExecuteScript(ServerPreparationScript() +
                  (farmNotices_ ? QString()
                                : QStringLiteral("\nLISTEN %1; UNLISTEN %2;")
                                      .arg(QString::fromLatin1(kFarmChannel), QString::fromLatin1(kChannel))));
    Commit();
    rowNotices_ = farmNotices_ = true;
    // This session, begun before the table was there, is recorded now.
    if (!sessionsRecorded_) {
      const PgResult usable = Run(QStringLiteral("SELECT ") + SessionsUsable(), {}, SqlOp::Read);
      sessionsRecorded_ = PQgetvalue(usable.get(), 0, 0)[0] == 't';
      if (sessionsRecorded_) Run(QByteArray(kRecordSession), 0, {}, SqlOp::Other);
    }
  } catch (const vb::RuntimeError& e) {
    if (InTransaction()) Rollback();
    if (e.Number() == server_error::NotAnswering) throw;
    if (!missing) return;
    vb::Raise(vb::err::DbEngineError,
              QStringLiteral("La base de datos del servidor (%1) no está preparada para el programa y este usuario "
                             "no puede prepararla: ejecute la preparación del servidor como su administrador. %2")
                  .arg(name_, e.Description()));
  }
}

void PgConnection::RaiseFromResult(PGresult* result, SqlOp op) const {
  using namespace vb::err;
  const char* stateText = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const QString state = stateText ? QString::fromLatin1(stateText) : QString();
  const QString message =
      QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).simplified();
  const char* columnText = result ? PQresultErrorField(result, PG_DIAG_COLUMN_NAME) : nullptr;
  const QString column = columnText ? QString::fromUtf8(columnText) : QString();
  if (state.isEmpty() || state.startsWith(QLatin1String("08")) || PQstatus(conn_) != CONNECTION_OK) RaiseLost();
  if (state == u"23505") vb::Raise(DuplicateKey);
  if (state == u"23503") {
    // The server says which side refused: a parent's update or delete, or
    // a child's insert or update.
    const bool parent = op == SqlOp::Delete || op == SqlOp::UpdateParentKey ||
                        (op != SqlOp::Insert && message.contains(QLatin1String("update or delete")));
    vb::Raise(parent ? CannotDeleteRelated : RelatedRecordRequired);
  }
  if (state == u"23502") RaiseWithDetail(DbFieldRequired, column);
  if (state == u"23514") RaiseWithDetail(DbValidationRule, column);
  if (state == u"40P01" || state == u"55P03" || state == u"40001") vb::Raise(RecordLocked);
  if (state == u"42P01") RaiseWithDetail(CouldNotFindTable, message);
  if (state == u"42703") RaiseWithDetail(DbUnknownField, message);
  if (state == u"42P07") RaiseWithDetail(DbTableExists, message);
  if (state == u"42601") RaiseWithDetail(DbQuerySyntax, message);
  if (state == u"22001") RaiseWithDetail(DbFieldTooSmall, column);
  if (state == u"22003") vb::Raise(DbNumericOverflow);
  if (state == u"53100") vb::Raise(DbDiskFull);
  if (state == u"25006") vb::Raise(DbReadOnly);
  RaiseWithDetail(DbEngineError, Description(DbEngineError, message));
}

PgResult PgConnection::Run(const QString& sql, const QVariantList& values, SqlOp op) const {
  int parameters = 0;
  const QByteArray text = TranslateForServer(sql, &parameters);
  return Run(text, parameters, values, op);
}

PgResult PgConnection::Run(const QByteArray& text, int parameters, const QVariantList& values, SqlOp op,
                           bool binary) const {
  conn();  // 3420 once closed
  if (values.size() < parameters)
    vb::Raise(vb::err::DbTooFewParameters, vb::ErrorDescription(vb::err::DbTooFewParameters) +
                                               QStringLiteral(" Se esperaba %1.").arg(parameters));
  if (values.size() > parameters) vb::Raise(vb::err::DbInvalidArgument);
  std::vector<QByteArray> held(static_cast<size_t>(parameters));
  std::vector<const char*> pointers(static_cast<size_t>(parameters), nullptr);
  std::vector<int> lengths(static_cast<size_t>(parameters), 0), formats(static_cast<size_t>(parameters), 0);
  for (int i = 0; i < parameters; ++i) {
    bool isNull = false, isBytes = false;
    held[i] = ParameterText(values[i], &isNull, &isBytes);
    if (isNull) continue;
    pointers[i] = held[i].constData();
    lengths[i] = static_cast<int>(held[i].size());
    formats[i] = isBytes ? 1 : 0;
  }
  if (op == SqlOp::Schema) ForgetStructure();
  for (;;) {
    Ready();
    PgResult r = Exec(text, parameters, pointers.data(), lengths.data(), formats.data(), false, binary);
    const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      if (!sessionBound_ && BindsSession(text, r.get())) sessionBound_ = true;
      return r;
    }
    if (PQstatus(conn_) == CONNECTION_OK) RaiseFromResult(r.get(), op);
    // Cut short: a read (or a BEGIN, which the lost session undid) is run
    // again on the connection made anew.
    Recover(op == SqlOp::Read);
  }
}

PgResult PgConnection::RunForRows(const QString& sql, const QVariantList& values) const {
  int parameters = 0;
  const QByteArray text = TranslateForServer(sql, &parameters);
  TextStatements& inText = InText();
  bool binary = false;
  {
    const QMutexLocker lock(&inText.mutex);
    binary = !inText.of.contains(text);
  }
  if (binary) {
    PgResult r = Run(text, parameters, values, SqlOp::Read, true);
    bool readable = true;
    for (int i = 0; i < PQnfields(r.get()) && readable; ++i) readable = ReadableInBinary(PQftype(r.get(), i));
    if (readable) return r;
    // A read has no effect of its own: it is run again in text form.
    const QMutexLocker lock(&inText.mutex);
    if (inText.of.size() >= 1000) inText.of.clear();
    inText.of.insert(text);
  }
  return Run(text, parameters, values, SqlOp::Read);
}

PgResult PgConnection::Exec(const QByteArray& text, int parameters, const char* const* values, const int* lengths,
                            const int* formats, bool script, bool binary) const {
  PGconn* c = conn_;
  // Never blocks on the link: what the socket does not take at once (a
  // long text or picture) goes out below, as the link takes it.
  PQsetnonblocking(c, 1);
  const int sent = script ? PQsendQuery(c, text.constData())
                          : PQsendQueryParams(c, text.constData(), parameters, nullptr, values, lengths, formats,
                                              binary ? 1 : 0);
  if (!sent) return {};
  statements_.fetch_add(1, std::memory_order_relaxed);
  return Answer();
}

PgResult PgConnection::Answer() const {
  PGconn* c = conn_;
  NetworkWait wait(QStringLiteral("Esperando la respuesta del servidor de datos de %1...").arg(MachineOf(server_.host)));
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
  ConnectAttempt a = Connect(server_, server_.database);
  if (!a.ok) {
    PQfinish(a.conn);
    return SessionHeard::Silent;
  }
  const QByteArray pid = QByteArray::number(PQbackendPID(conn_));
  const PgResult r =
      AskOver(a.conn, "SELECT state, wait_event FROM pg_stat_activity WHERE pid = $1", pid, wait, 5);
  const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  bool works = false;
  if (status == PGRES_TUPLES_OK && PQntuples(r.get()) == 1) {
    // Working: busy with the statement, not waiting to send its answer to
    // an end that takes nothing.
    works = std::strcmp(PQgetvalue(r.get(), 0, 0), "active") == 0 &&
            std::strcmp(PQgetvalue(r.get(), 0, 1), "ClientWrite") != 0;
    // Otherwise the session waits for this end, or answered in vain: it is
    // ended, so that its locks and its transaction go with it now rather
    // than when the server gives up on the link.
    if (!works) AskOver(a.conn, "SELECT pg_terminate_backend($1, 3000)", pid, wait, 5);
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
      const int failure = ConnectionFailure(a.message, a.conn && PQconnectionNeedsPassword(a.conn));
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

qint64 PgConnection::RowsChanged(PGresult* result) {
  const char* tuples = result ? PQcmdTuples(result) : nullptr;
  return tuples && *tuples ? std::atoll(tuples) : 0;
}

qint64 PgConnection::Execute(const QString& sql, const QVariantList& values) {
  const SqlOp op = OpOfStatement(sql);
  if (op == SqlOp::Insert || op == SqlOp::Update || op == SqlOp::Delete)
    return Serialized([&] {
      const qint64 changed = RowsChanged(Run(sql, values, op).get());
      if (changed > 0) NoteWrite(TablesWrittenBy(op, WrittenTable(sql), UpdatedColumns(sql)));
      return changed;
    });
  Run(sql, values, op);
  if (op != SqlOp::Read) NoteWrite();
  return 0;
}

qint64 PgConnection::Serialized(const std::function<qint64()>& write) {
  if (inTransaction_) return write();
  Begin();
  qint64 changed = 0;
  try {
    changed = write();
  } catch (...) {
    if (inTransaction_) Rollback();
    throw;
  }
  Commit();
  return changed;
}

const PgConnection::References& PgConnection::Referring() const {
  KeepStructure();
  if (!referring_) {
    References referring;
    for (const ForeignKeyInfo& fk : ForeignKeys()) {
      const QString parent = fk.parent.toLower();
      referring.children[parent] << fk.child.toLower();
      for (const QString& column : fk.parentColumns) referring.keys[parent].insert(column.toLower());
    }
    referring_ = std::move(referring);
  }
  return *referring_;
}

QStringList PgConnection::TablesWrittenBy(SqlOp op, const QString& table) const {
  if (table.isEmpty()) return {};
  QStringList tables{table.toLower()};
  if (op != SqlOp::Delete && op != SqlOp::UpdateParentKey) return tables;
  const References& referring = Referring();
  for (qsizetype i = 0; i < tables.size(); ++i)
    for (const QString& child : referring.children.value(tables[i]))
      if (!tables.contains(child)) tables << child;
  return tables;
}

QStringList PgConnection::TablesWrittenBy(SqlOp op, const QString& table,
                                          const std::optional<QStringList>& set) const {
  if (op == SqlOp::Update && !table.isEmpty()) {
    if (!set) op = SqlOp::UpdateParentKey;
    const QSet<QString> keys = Referring().keys.value(table.toLower());
    for (qsizetype i = 0; set && i < set->size() && op == SqlOp::Update; ++i)
      if (keys.contains(set->at(i).toLower())) op = SqlOp::UpdateParentKey;
  }
  return TablesWrittenBy(op, table);
}

void PgConnection::ExecuteScript(const QString& sql) {
  Ready();
  const QByteArray text = TranslateForServer(sql, nullptr);
  ForgetStructure();
  PgResult r = Exec(text, 0, nullptr, nullptr, nullptr, true);
  if (PQstatus(conn_) != CONNECTION_OK) Recover(false);
  if (text.toUpper().contains("SET ROLE") || text.toUpper().contains("SET SESSION AUTHORIZATION"))
    sessionBound_ = true;
  NoteWrite();
  const ExecStatusType status = r.get() ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
    RaiseFromResult(r.get(), SqlOp::Schema);
}

std::vector<ColumnType> PgConnection::ColumnTypes(PGresult* result) const {
  KeepStructure();
  const int n = PQnfields(result);
  std::vector<ColumnType> types(static_cast<size_t>(n));
  QList<Oid> unknownTables;
  for (int i = 0; i < n; ++i) {
    const Oid table = PQftable(result, i);
    if (table != InvalidOid && !structure_.declared.contains(quint64(table) << 16) && !unknownTables.contains(table))
      unknownTables.push_back(table);
  }
  for (Oid table : unknownTables) {
    // The declared types of the table's columns, from their comments.
    PgResult r = Run(QStringLiteral("SELECT a.attnum, col_description(a.attrelid, a.attnum) FROM pg_attribute a "
                                    "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped"),
                     {QVariant(static_cast<qint64>(table))}, SqlOp::Read);
    structure_.declared.insert(quint64(table) << 16, ColumnType{});  // the table is known
    for (int row = 0; row < PQntuples(r.get()); ++row) {
      if (PQgetisnull(r.get(), row, 1)) continue;
      const int attnum = std::atoi(PQgetvalue(r.get(), row, 0));
      structure_.declared.insert((quint64(table) << 16) | quint64(attnum),
                       ClassifyDeclaredType(QString::fromUtf8(PQgetvalue(r.get(), row, 1))));
    }
  }
  for (int i = 0; i < n; ++i) {
    const Oid table = PQftable(result, i);
    if (table != InvalidOid) {
      const auto it = structure_.declared.constFind((quint64(table) << 16) | quint64(PQftablecol(result, i)));
      if (it != structure_.declared.constEnd()) {
        types[i] = *it;
        continue;
      }
    }
    switch (PQftype(result, i)) {
      case kBoolOid: types[i].type = DataType::Boolean; break;
      case kInt2Oid:
      case kInt4Oid: types[i].type = DataType::Long; break;
      case kInt8Oid: types[i].type = DataType::BigInt; break;
      case kFloat4Oid:
      case kFloat8Oid:
      case kNumericOid: types[i].type = DataType::Double; break;
      case kByteaOid: types[i].type = DataType::LongBinary; break;
      default: types[i].type = DataType::Variant; break;  // text: read as text
    }
  }
  return types;
}

QVariant PgConnection::Cell(PGresult* result, int row, int column, const ColumnType& type) {
  if (PQgetisnull(result, row, column)) return vb::Null();
  const char* text = PQgetvalue(result, row, column);
  const int length = PQgetlength(result, row, column);
  const Oid oid = PQftype(result, column);
  switch (type.type) {
    case DataType::Boolean:
      if (oid == kBoolOid) return QVariant(text[0] == 't');
      return QVariant(std::strtod(text, nullptr) != 0.0);
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
      if (oid == kInt2Oid || oid == kInt4Oid || oid == kInt8Oid) {
        const qint64 v = std::atoll(text);
        return type.type == DataType::BigInt ? QVariant(v) : IntegerValue(v);
      }
      if (oid == kFloat4Oid || oid == kFloat8Oid || oid == kNumericOid) return QVariant(std::strtod(text, nullptr));
      return QVariant(QString::fromUtf8(text, length));
    case DataType::Currency:
    case DataType::Single:
    case DataType::Double:
      if (oid == kFloat4Oid) return QVariant(SingleValue(text, length));
      if (oid == kInt2Oid || oid == kInt4Oid || oid == kInt8Oid || oid == kFloat8Oid || oid == kNumericOid)
        return QVariant(std::strtod(text, nullptr));
      return QVariant(QString::fromUtf8(text, length));
    case DataType::Date: {
      double serial = 0;
      if (!ParseStoredDate(text, length, &serial)) return vb::Null();  // damaged: no date
      return QVariant::fromValue(vb::Date(serial));
    }
    case DataType::Binary:
    case DataType::LongBinary: {
      if (oid != kByteaOid) return QVariant(QByteArray(text, length));
      size_t n = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
      QByteArray b(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(n));
      PQfreemem(bytes);
      return QVariant(b);
    }
    default: return QVariant(QString::fromUtf8(text, length));
  }
}

void PgConnection::ReadRows(const QString& sql, const QVariantList& values,
                            const std::function<void(const QVariantList& row)>& each) const {
  PgResult r = Run(sql, values, SqlOp::Read);
  const std::vector<ColumnType> types = ColumnTypes(r.get());
  const int rows = PQntuples(r.get()), columns = PQnfields(r.get());
  QVariantList row;
  row.reserve(columns);
  for (int i = 0; i < rows; ++i) {
    row.clear();
    for (int j = 0; j < columns; ++j) row.push_back(Cell(r.get(), i, j, types[j]));
    each(row);
  }
}

qint64 PgConnection::LastInsertId() const {
  // lastval() fails while no sequence was used in the session, which would
  // spoil an open transaction: asked under a savepoint there.
  if (inTransaction_) Run(QByteArrayLiteral("SAVEPOINT corvanel_ultimo"), 0, {}, SqlOp::Other);
  PgResult r;
  try {
    r = Run(QByteArrayLiteral("SELECT lastval()"), 0, {}, SqlOp::Read);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == server_error::NotAnswering || e.Number() == server_error::OperationLost) throw;
  }
  const bool ok = r.get() && PQntuples(r.get()) == 1;
  if (inTransaction_)
    Run(ok ? QByteArrayLiteral("RELEASE SAVEPOINT corvanel_ultimo")
           : QByteArrayLiteral("ROLLBACK TO SAVEPOINT corvanel_ultimo"),
        0, {}, SqlOp::Other);
  return ok ? std::atoll(PQgetvalue(r.get(), 0, 0)) : 0;
}

void PgConnection::Begin() {
  RefuseWhileWaiting();
  if (inTransaction_)
    vb::Raise(vb::err::DbTransactionNesting,
              QStringLiteral("Ya hay una transacción abierta en esta base de datos; no se admiten transacciones "
                             "anidadas."));
  txWritten_.clear();
  txWroteAll_ = false;
  txMarks_.clear();
  for (;;) {
    // BEGIN counts as a read: cut short, it is simply run again.
    Run(QStringLiteral("BEGIN"), {}, SqlOp::Read);
    inTransaction_ = true;
    // One writer at a time, as BEGIN IMMEDIATE: waits up to the lock
    // timeout, then 3260, or, while the handler says so, waits again. Once
    // it holds the lock, the transaction's id, to ask the server about it
    // should its COMMIT's answer be lost.
    try {
      PgResult r = Run(QStringLiteral("SELECT txid_current() FROM (SELECT pg_advisory_xact_lock(%1, %2)) AS escritor")
                           .arg(kLockClass)
                           .arg(kWriterLock),
                       {}, SqlOp::Other);
      transactionId_ = std::atoll(PQgetvalue(r.get(), 0, 0));
      return;
    } catch (const vb::RuntimeError& e) {
      if (inTransaction_) Rollback();
      if (e.Number() != vb::err::RecordLocked) throw;
      ConnectionTrouble busy;
      busy.kind = ConnectionTrouble::Busy;
      busy.server = server_;
      busy.detail = e.Description();
      busy.holder = WriterLockHolder();
      if (!AskAgain(busy))
        vb::Raise(vb::err::RecordLocked,
                  QStringLiteral("La base de datos del servidor (%1) está ocupada por otro equipo%2: espere a que "
                                 "termine y vuelva a intentarlo.")
                      .arg(name_, busy.holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(busy.holder)));
    }
  }
}

// No writers' lock: the server keeps this transaction's view of the rows
// while others write.
void PgConnection::BeginSnapshot() {
  if (inTransaction_) Begin();  // which refuses a transaction inside another one
  Run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {}, SqlOp::Other);
  inTransaction_ = true;
  transactionId_ = 0;  // it writes nothing
}

void PgConnection::Commit() {
  if (!inTransaction_) vb::Raise(vb::err::DbNoTransaction);
  // A connection found lost now lost the transaction with it (raised,
  // still open here until Rollback).
  Ready();
  // A failed COMMIT ends the transaction on the server all the same.
  inTransaction_ = false;
  const qint64 id = std::exchange(transactionId_, 0);
  const int backend = PQbackendPID(conn_);
  PgResult r = Exec(QByteArrayLiteral("COMMIT"), 0, nullptr, nullptr, nullptr, false);
  const bool stored = r.get() && PQstatus(conn_) == CONNECTION_OK && PQresultStatus(r.get()) == PGRES_COMMAND_OK &&
                      std::strcmp(PQcmdStatus(r.get()), "COMMIT") == 0;
  // Not stored, or not known to be: this connection reads those tables
  // again too.
  if (!stored) {
    for (const QString& table : std::as_const(txWritten_)) NoteChange(&table);
    if (txWroteAll_) NoteChange(nullptr);
  }
  const std::vector<std::pair<quint64, int>> marks = std::exchange(txMarks_, {});
  EndWrites(true);
  if (stored) NameOwnRows(marks);
  if (r.get() && PQstatus(conn_) == CONNECTION_OK) {
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) RaiseFromResult(r.get(), SqlOp::Other);
    // The server answers a COMMIT of a transaction that one of its
    // statements spoilt by undoing it.
    if (std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
      vb::Raise(vb::err::DbEngineError,
                QStringLiteral("El servidor de datos (%1) deshizo la transacción al terminarla, porque una de sus "
                               "instrucciones había fallado: no se guardó nada de ella.")
                    .arg(name_));
    return;
  }
  // The answer was lost: the server says whether it committed (a snapshot
  // wrote nothing: whichever, nothing is lost).
  if (id == 0) return;
  switch (LostCommitOutcome(id, backend)) {
    case Outcome::Committed: {
      ConnectionTrouble committed;
      committed.kind = ConnectionTrouble::Committed;
      committed.server = server_;
      AskAgain(committed);
      return;
    }
    case Outcome::Aborted:
      vb::Raise(server_error::OperationLost,
                QStringLiteral("Se perdió la conexión con el servidor de datos (%1) mientras se guardaba un cambio, "
                               "que el servidor deshizo: no se guardó. Vuelva a hacerlo.")
                    .arg(name_));
    case Outcome::Unknown: RaiseWriteUnknown();
  }
}

PgConnection::Outcome PgConnection::LostCommitOutcome(qint64 id, int backend) {
  if (sessionBound_) return Outcome::Unknown;  // not made again
  try {
    Reconnect(false);
    for (int asked = 0; asked < 2; ++asked) {
      PgResult r = Run(QStringLiteral("SELECT txid_status(?)"), {id}, SqlOp::Read);
      const QByteArray status = PQgetisnull(r.get(), 0, 0) ? QByteArray() : QByteArray(PQgetvalue(r.get(), 0, 0));
      if (status == "committed") return Outcome::Committed;
      if (status == "aborted") return Outcome::Aborted;
      if (status != "in progress" || asked > 0) break;
      // The old session still runs on the server, which has not noticed
      // the loss yet: it is ended (a COMMIT under way ends first), and
      // then the transaction is done one way or the other.
      Run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE pid = ? AND "
                         "application_name = ?"),
          {backend, ApplicationName()}, SqlOp::Other);
    }
  } catch (const vb::RuntimeError&) {
    // Not reached, or it cannot say: unknown.
  }
  return Outcome::Unknown;
}

void PgConnection::Rollback() {
  if (!inTransaction_) vb::Raise(vb::err::DbNoTransaction);
  // The transaction is the statement's that waits: it stays as it is.
  RefuseWhileWaiting();
  inTransaction_ = false;
  transactionId_ = 0;
  // A lost connection's transaction was undone by the server.
  const bool lost = transactionLost_ || HungUp();
  transactionLost_ = false;
  if (!lost) {
    PgResult r = Exec(QByteArrayLiteral("ROLLBACK"), 0, nullptr, nullptr, nullptr, false);
    // Cut short, it raises nothing (the server undoes the transaction of a
    // session that ends; the connection is made again at the next
    // statement), so that what led to the rollback is what is reported.
    if (PQstatus(conn_) == CONNECTION_OK && (!r.get() || PQresultStatus(r.get()) != PGRES_COMMAND_OK))
      RaiseFromResult(r.get(), SqlOp::Other);
  }
  // What the transaction changed of the structure is undone with it.
  ForgetStructure();
  EndWrites(false);
}

bool HoldDatabase(Database& db) {
  if (!db.IsServer()) vb::Raise(vb::err::DbOperationNotSupported);
  return db.Scalar(QString::fromUtf8(HoldStatement())).toBool();
}

bool PgConnection::HungUp() const {
  PGconn* c = conn();
  return PQstatus(c) != CONNECTION_OK || ClosedByServer(c);
}

QString PgConnection::WriterLockHolder() const {
  try {
    PgResult r = Run(QStringLiteral("SELECT a.application_name::text FROM pg_locks l JOIN pg_stat_activity a ON a.pid = "
                                    "l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.classid = %1 AND l.objid "
                                    "= %2 AND l.objsubid = 2 AND l.database = (SELECT oid FROM pg_database WHERE "
                                    "datname = current_database())")
                         .arg(kLockClass)
                         .arg(kWriterLock),
                     {}, SqlOp::Read);
    return PQntuples(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

bool PgConnection::InTransaction() const {
  conn();
  return inTransaction_;
}

QStringList PgConnection::TableNames() const {
  QStringList names;
  ReadRows(QStringLiteral("SELECT table_name::text FROM information_schema.tables WHERE table_schema = "
                          "current_schema() AND table_type = 'BASE TABLE' ORDER BY 1"),
           {}, [&](const QVariantList& row) { names.push_back(row[0].toString()); });
  return names;
}

bool PgConnection::TableExists(const QString& name) const {
  KeepStructure();
  const QString key = name.toLower();
  const auto known = structure_.tablesFound.constFind(key);
  if (known != structure_.tablesFound.constEnd()) return *known;
  PgResult r = Run(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                  "AND table_type = 'BASE TABLE' AND table_name = lower(?)"),
                   {key}, SqlOp::Read);
  const bool found = PQntuples(r.get()) > 0;
  structure_.tablesFound.insert(key, found);
  return found;
}

void PgConnection::ForgetStructure() const {
  structureSeen_ = structureChanges_.fetch_add(1, std::memory_order_acq_rel) + 1;
  DropStructure();
}

void PgConnection::KeepStructure() const {
  // Another connection's change: this one's look-ups go, and the others'
  // stay (a drop here is no change of the structure).
  const quint64 changes = structureChanges_.load(std::memory_order_acquire);
  if (changes == structureSeen_) return;
  structureSeen_ = changes;
  DropStructure();
}

void PgConnection::DropStructure() const {
  structure_ = {};
  referring_.reset();
}

namespace {

// A column as CREATE TABLE and ADD COLUMN give it: type, collation,
// required mark and default.
QString ColumnDefinition(const FieldDef& f) {
  QString column = QuoteName(f.name.toLower()) + u' ' + ServerColumnType(f);
  if (f.collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0 && IsTextType(f.type))
    column += QStringLiteral(" COLLATE nocase");
  if (f.required || f.autoIncrement) column += QStringLiteral(" NOT NULL");
  if (f.defaultValue.isValid() && !f.defaultValue.isNull())
    column += QStringLiteral(" DEFAULT ") + SqlLiteral(f.defaultValue, f.timeOnly);
  else if (f.defaultExpression.compare(QLatin1String("CURRENT_DATE"), Qt::CaseInsensitive) == 0)
    column += QStringLiteral(" DEFAULT to_char(CURRENT_DATE, 'YYYY-MM-DD')");
  else if (f.defaultExpression.compare(QLatin1String("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0)
    column += QStringLiteral(" DEFAULT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')");
  else if (f.defaultExpression.compare(QLatin1String("CURRENT_TIME"), Qt::CaseInsensitive) == 0)
    column += QStringLiteral(" DEFAULT to_char(LOCALTIME, 'HH24:MI:SS')");
  return column;
}

// The declared type of a column, kept as its comment: values are read back
// by it as a file's are.
QString DeclaredTypeComment(const QString& quotedTable, const FieldDef& f) {
  const ColumnType type{f.type, f.size, f.timeOnly};
  const QString declared = f.declaredType.isEmpty() ? DeclaredTypeName(type) : f.declaredType;
  return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
      .arg(quotedTable, QuoteName(f.name.toLower()), SqlLiteral(QVariant(declared)));
}

}  // namespace

void PgConnection::CreateTable(const TableDef& table) {
  const QString name = QuoteName(table.name.toLower());
  QStringList columns;
  const IndexDef* primary = table.PrimaryKey();
  bool hasAutonumber = false;
  for (const FieldDef& f : table.fields) {
    hasAutonumber = hasAutonumber || f.autoIncrement;
    columns.push_back(ColumnDefinition(f));
  }
  // Every row has an id that result sets find it by, as a file's rows do:
  // the autonumber where the table has one, else a hidden row id.
  if (!hasAutonumber) columns.push_back(QStringLiteral("rowid BIGINT GENERATED ALWAYS AS IDENTITY UNIQUE"));
  if (primary) {
    QStringList keys;
    for (const QString& f : primary->fields) keys.push_back(QuoteName(f.toLower()));
    columns.push_back(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(u", ")));
  } else if (hasAutonumber) {
    for (const FieldDef& f : table.fields)
      if (f.autoIncrement) columns.push_back(QStringLiteral("PRIMARY KEY (%1)").arg(QuoteName(f.name.toLower())));
  }
  QString script = QStringLiteral("CREATE TABLE %1 (%2);").arg(name, columns.join(u", "));
  if (primary && hasAutonumber)
    for (const FieldDef& f : table.fields)
      if (f.autoIncrement && (primary->fields.size() != 1 || primary->fields[0].compare(f.name, Qt::CaseInsensitive)))
        script += QStringLiteral("CREATE INDEX %1 ON %2 (%3);")
                      .arg(QuoteName(table.name.toLower() + QStringLiteral("_rowid")), name,
                           QuoteName(f.name.toLower()));
  for (const FieldDef& f : table.fields) script += DeclaredTypeComment(name, f);
  for (const IndexDef& index : table.indexes) {
    if (index.primary) continue;
    QStringList keys;
    for (int i = 0; i < index.fields.size(); ++i)
      keys.push_back(QuoteName(index.fields[i].toLower()) +
                     (i < index.descending.size() && index.descending[i] ? QStringLiteral(" DESC") : QString()));
    script += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);")
                  .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                       QuoteName((table.name + u'_' + index.name).toLower()), name, keys.join(u", "));
  }
  if (!rowNotices_) script += ServerPreparationScript();
  ExecuteScript(script);
  rowNotices_ = true;
  // The change feed: each statement names the rows it wrote by their id
  // (RowIdColumn: the autonumber, else the hidden row id).
  QString rowid = QStringLiteral("rowid");
  for (const FieldDef& f : table.fields)
    if (f.autoIncrement) {
      rowid = f.name.toLower();
      break;
    }
  Run(QStringLiteral("SELECT corvanel_poner_avisos(CAST(? AS regclass), ?)"), {name, rowid}, SqlOp::Schema);
}

void PgConnection::AddField(const QString& table, const FieldDef& field) {
  const QString found = FindTable(table);
  if (found.isEmpty()) RaiseWithDetail(vb::err::ItemNotInCollection, table);
  for (const ColumnInfo& col : Columns(found))
    if (col.name.compare(field.name, Qt::CaseInsensitive) == 0)
      RaiseWithDetail(vb::err::DbFieldDefinedTwice, field.name);
  // An autonumber would change the table's row id: the table is made again
  // on a file, which a server with other users on it does not do.
  if (field.autoIncrement) vb::Raise(vb::err::DbOperationNotSupported);
  const bool fills = (field.defaultValue.isValid() && !field.defaultValue.isNull()) ||
                     !field.defaultExpression.isEmpty();
  if (field.required && !fills) {
    PgResult r = Run(QStringLiteral("SELECT 1 FROM ") + QuoteName(found) + QStringLiteral(" LIMIT 1"), {},
                     SqlOp::Read);
    if (PQntuples(r.get()) > 0) RaiseWithDetail(vb::err::DbFieldRequired, field.name);
  }
  const QString name = QuoteName(found);
  ExecuteScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(name, ColumnDefinition(field)) +
                DeclaredTypeComment(name, field));
}

void PgConnection::DropTable(const QString& name) {
  if (!TableExists(name)) RaiseWithDetail(vb::err::ItemNotInCollection, name);
  Execute(QStringLiteral("DROP TABLE ") + QuoteName(name.toLower()));
}

void PgConnection::CreateRelation(const RelationDef& relation) {
  QStringList fields, foreign;
  for (const RelationField& f : relation.fields) {
    fields.push_back(QuoteName(f.name.toLower()));
    foreign.push_back(QuoteName(f.foreignName.toLower()));
  }
  Execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)%6%7")
              .arg(QuoteName(relation.foreignTable.toLower()), QuoteName(relation.name.toLower()),
                   foreign.join(u", "), QuoteName(relation.table.toLower()), fields.join(u", "),
                   relation.cascadeUpdate ? QStringLiteral(" ON UPDATE CASCADE") : QString(),
                   relation.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString()));
}

void PgConnection::ResetAutonumber(const QString& table, qint64 given) {
  PgResult r = Run(QStringLiteral("SELECT a.attname::text FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                  "WHERE c.relname = lower(?) AND c.relnamespace = current_schema()::regnamespace "
                                  "AND a.attidentity <> '' AND a.attname <> 'rowid'"),
                   {table}, SqlOp::Read);
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const QString column = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    const QString name = QuoteName(table.toLower());
    Run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), GREATEST(COALESCE((SELECT MAX(%1) FROM %2), 0), "
                       "?) + 1, false)")
            .arg(QuoteName(column), name),
        {name, column, given}, SqlOp::Other);
  }
}

qint64 PgConnection::AutonumberGiven(const QString& table) const {
  const QString rowid = RowIdColumn(table);
  if (rowid.isEmpty() || rowid == u"rowid") return 0;
  PgResult r = Run(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {QuoteName(table.toLower()), rowid},
                   SqlOp::Read);
  if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return 0;
  // The sequence's name comes from the server's catalogue, quoted by it.
  PgResult s = Run("SELECT last_value, is_called FROM " + QByteArray(PQgetvalue(r.get(), 0, 0)), 0, {}, SqlOp::Read);
  const qint64 last = std::atoll(PQgetvalue(s.get(), 0, 0));
  return PQgetvalue(s.get(), 0, 1)[0] == 't' ? last : last - 1;
}

void PgConnection::PollForeignChanges(QSet<QString>* tables) {
  PGconn* c = conn();
  lastPollMs_ = CoarseMilliseconds();
  if (asking || transactionLost_ || waiting_) return;
  if (!PQconsumeInput(c)) {
    // A link the user gave up waiting on is not tried again for a look at
    // others' changes (a window shown again looks, and would wait on it
    // again at once): the next statement makes it again.
    if (gaveUp_) return;
    Ready();  // lost: made again, which counts as a change of everything
    c = conn_;
  }
  // One read takes what one receive gives (the room left in the input
  // buffer, or one TLS record): others' writes made while this program
  // waited on its user come as a burst of notices that takes several. All
  // that has come is read at this look, none left for the next one.
  for (bool taken = true; taken;) {
    taken = false;
    while (PGnotify* n = PQnotifies(c)) {
      taken = true;
      // Our own commits are counted already.
      if (n->be_pid != PQbackendPID(c)) {
        const ForeignChange change = ReadNotice(QString::fromUtf8(n->extra));
        NoteChange(&change.table, change.rows.empty() ? nullptr : &change.rows, change.group);
        if (tables) tables->insert(change.table);
      }
      PQfreemem(n);
    }
    if (taken && !PQconsumeInput(c)) break;
  }
}

void PgConnection::PollForeignChangesSoon() {
  if (CoarseMilliseconds() - lastPollMs_ >= 100) PollForeignChanges();
}

void PgConnection::NoteWrite(const QString& table) {
  const quint64 mark = NoteChange(&table);
  if (inTransaction_) {
    txWritten_.insert(table.toLower());
    txMarks_.emplace_back(mark, TableId(table));
  } else {
    TellOthers(&table);
  }
}

void PgConnection::NoteWrite() {
  NoteChange(nullptr);
  if (inTransaction_) txWroteAll_ = true;
  else TellOthers(nullptr);
}

void PgConnection::NoteWrite(const QStringList& tables) {
  if (tables.isEmpty()) NoteWrite();
  for (const QString& table : tables) NoteWrite(table);
}

void PgConnection::EndWrites(bool committed) {
  txMarks_.clear();
  const QSet<QString> tables = std::exchange(txWritten_, {});
  const bool all = std::exchange(txWroteAll_, false);
  if (all) {
    if (committed) TellOthers(nullptr);
    else NoteChange(nullptr);
    return;
  }
  for (const QString& table : tables) {
    if (committed) TellOthers(&table);
    else NoteChange(&table);
  }
}

void PgConnection::NameOwnRows(const std::vector<std::pair<quint64, int>>& marks) {
  if (marks.empty() || !conn_) return;
  std::vector<RowChange> rows;
  QSet<int> whole;
  const int self = PQbackendPID(conn_);
  while (PGnotify* n = PQnotifies(conn_)) {
    const ForeignChange change = ReadNotice(QString::fromUtf8(n->extra));
    if (n->be_pid != self) {
      NoteChange(&change.table, change.rows.empty() ? nullptr : &change.rows, change.group);
    } else {
      QMutexLocker lock(&changesMutex_);
      const int table = TableIdLocked(change.table);
      const int group = change.group.isEmpty() ? 0 : GroupIdLocked(change.group);
      if (change.rows.empty()) whole.insert(table);
      for (RowChange r : change.rows) {
        r.table = table;
        r.group = group;
        rows.push_back(r);
      }
    }
    PQfreemem(n);
  }
  // A table one of whose notices named no rows stays changed whole.
  std::erase_if(rows, [&](const RowChange& r) { return whole.contains(r.table); });
  QMutexLocker lock(&changesMutex_);
  changes_.NameRows(marks, rows);
}

quint64 PgConnection::NoteChange(const QString* table, const std::vector<RowChange>* rows, const QString& group) {
  QMutexLocker lock(&changesMutex_);
  const quint64 now = generation_.load(std::memory_order_relaxed) + 1;
  if (!table) {
    changes_.Everything(now);
  } else if (!rows) {
    changes_.Table(now, TableIdLocked(*table));
  } else {
    std::vector<RowChange> named = *rows;
    const int id = TableIdLocked(*table);
    const int groupId = group.isEmpty() ? 0 : GroupIdLocked(group);
    for (RowChange& r : named) {
      r.table = id;
      r.group = groupId;
    }
    changes_.Rows(now, named);
  }
  generation_.store(now, std::memory_order_release);
  return now;
}

void PgConnection::TellOthers(const QString* table) {
  if (database_.isEmpty()) return;
  OpenConnections& open = Connections();
  QMutexLocker lock(&open.mutex);
  for (auto it = open.of.constFind(database_); it != open.of.constEnd() && it.key() == database_; ++it)
    if (*it != this) (*it)->NoteChange(table);
}

void PgConnection::Savepoint(const char* sql) {
  // A change of the structure after the savepoint may be undone.
  if (std::strncmp(sql, "ROLLBACK", 8) == 0) ForgetStructure();
  Run(QByteArray(sql), 0, {}, SqlOp::Other);
}

QString PgConnection::ColumnName(Oid table, int column) const {
  KeepStructure();
  const quint64 key = (quint64(table) << 16) | quint64(column);
  const auto known = structure_.columnNames.constFind(key);
  if (known != structure_.columnNames.constEnd()) return *known;
  PgResult r = Run(QStringLiteral("SELECT attnum, attname::text FROM pg_attribute WHERE attrelid = ? AND attnum > 0"),
                   {QVariant(static_cast<qint64>(table))}, SqlOp::Read);
  for (int i = 0; i < PQntuples(r.get()); ++i)
    structure_.columnNames.insert((quint64(table) << 16) | quint64(std::atoi(PQgetvalue(r.get(), i, 0))),
                        QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
  return structure_.columnNames.value(key);
}

QString PgConnection::TableName(Oid table) const {
  KeepStructure();
  const auto known = structure_.tableNames.constFind(table);
  if (known != structure_.tableNames.constEnd()) return *known;
  PgResult r = Run(QStringLiteral("SELECT relname::text FROM pg_class WHERE oid = ?"),
                   {QVariant(static_cast<qint64>(table))}, SqlOp::Read);
  const QString name = PQntuples(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
  structure_.tableNames.insert(table, name);
  return name;
}

qint64 PgConnection::WholeCell(PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return 0;
  const char* p = PQgetvalue(result, row, column);
  if (PQfformat(result, column) == 0) return std::atoll(p);
  const int n = PQgetlength(result, row, column);
  return n == 2 || n == 4 || n == 8 ? BigEndian(p, n) : 0;
}

ResultRows::ResultRows(PGresult* result, std::vector<int> columns)
    : result_(result), columns_(std::move(columns)), binary_(PQbinaryTuples(result) != 0) {
  const size_t n = columns_.size();
  types_.reserve(n);
  for (int column : columns_) types_.push_back(PQftype(result, column));
  if (binary_) {
    given_.resize(n);
  } else {
    texts_.resize(n);
    lengths_.resize(n);
    blob_ = std::make_unique<bool[]>(n);
  }
}

qint64 ResultRows::Append(int row, RowStore& store) {
  const size_t n = columns_.size();
  if (binary_) {
    using Given = RowStore::Given;
    for (size_t i = 0; i < n; ++i) {
      const int column = columns_[i];
      Given& g = given_[i];
      g.kind = Given::kNull;
      if (PQgetisnull(result_, row, column)) continue;
      const char* p = PQgetvalue(result_, row, column);
      const int length = PQgetlength(result_, row, column);
      switch (types_[i]) {
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid:
          if (length != 2 && length != 4 && length != 8) vb::Raise(vb::err::DbEngineError);
          g.kind = Given::kWhole;
          g.whole = BigEndian(p, length);
          break;
        case kOidOid:
          if (length != 4) vb::Raise(vb::err::DbEngineError);
          g.kind = Given::kWhole;
          g.whole = BigEndian(p, 4) & 0xFFFFFFFF;
          break;
        case kFloat4Oid: {
          if (length != 4) vb::Raise(vb::err::DbEngineError);
          const auto bits = static_cast<std::uint32_t>(BigEndian(p, 4));
          float f = 0;
          std::memcpy(&f, &bits, sizeof f);
          g.kind = Given::kSingle;
          g.number = static_cast<double>(f);
          break;
        }
        case kFloat8Oid: {
          if (length != 8) vb::Raise(vb::err::DbEngineError);
          const auto bits = static_cast<std::uint64_t>(BigEndian(p, 8));
          std::memcpy(&g.number, &bits, sizeof g.number);
          g.kind = Given::kDouble;
          break;
        }
        case kBoolOid:
          g.kind = Given::kText;
          g.p = length > 0 && p[0] ? "t" : "f";
          g.n = 1;
          break;
        case kNumericOid:
          if (numerics_.empty()) numerics_.resize(n);  // the cells point into it
          numerics_[i] = NumericText(p, length);
          g.kind = Given::kText;
          g.p = numerics_[i].data();
          g.n = static_cast<int>(numerics_[i].size());
          break;
        case kByteaOid:
          g.kind = Given::kBlob;
          g.p = p;
          g.n = length;
          break;
        default:  // a text: its bytes
          g.kind = Given::kText;
          g.p = p;
          g.n = length;
          break;
      }
    }
    return store.AppendGiven(given_.data());
  }
  bytes_.clear();
  for (size_t i = 0; i < n; ++i) {
    const int column = columns_[i];
    blob_[i] = false;
    if (PQgetisnull(result_, row, column)) {
      texts_[i] = nullptr;
      lengths_[i] = 0;
      continue;
    }
    texts_[i] = PQgetvalue(result_, row, column);
    lengths_[i] = PQgetlength(result_, row, column);
    const Oid oid = types_[i];
    if (oid == kFloat4Oid) {
      if (singles_.empty()) singles_.resize(n);  // the texts point into it
      std::array<char, 32>& text = singles_[i];
      const auto written = std::to_chars(text.data(), text.data() + text.size(), SingleValue(texts_[i], lengths_[i]));
      texts_[i] = text.data();
      lengths_[i] = static_cast<int>(written.ptr - text.data());
    } else if (oid == kByteaOid) {
      size_t length = 0;
      unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texts_[i]), &length);
      if (bytes_.capacity() < n) bytes_.reserve(n);  // the texts point into it
      bytes_.emplace_back(reinterpret_cast<const char*>(b), static_cast<qsizetype>(length));
      PQfreemem(b);
      texts_[i] = bytes_.back().constData();
      lengths_[i] = static_cast<int>(bytes_.back().size());
      blob_[i] = true;
    }
  }
  return store.AppendTexts(texts_.data(), lengths_.data(), blob_.get());
}

// ---------------------------------------------------------------- what a database asks

QVariant PgConnection::Scalar(const QString& sql, const QVariantList& values) {
  PgResult r = Run(sql, values, OpOfStatement(sql));
  if (PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0) return vb::Null();
  return Cell(r.get(), 0, 0, ColumnTypes(r.get())[0]);
}

namespace {

// A statement for the server, translated once.
class ServerStatement final : public EngineStatement {
 public:
  ServerStatement(std::shared_ptr<PgConnection> server, const QString& sql)
      : server_(std::move(server)),
        op_(OpOfStatement(sql)),
        table_(WrittenTable(sql)),
        set_(op_ == SqlOp::Update ? UpdatedColumns(sql) : std::nullopt),
        text_(TranslateForServer(sql, &parameters_)) {}

  qint64 Run(const QVariantList& values) override {
    if (op_ == SqlOp::Insert || op_ == SqlOp::Update || op_ == SqlOp::Delete)
      return server_->Serialized([&] {
        const qint64 changed = PgConnection::RowsChanged(server_->Run(text_, parameters_, values, op_).get());
        if (changed > 0) server_->NoteWrite(server_->TablesWrittenBy(op_, table_, set_));
        return changed;
      });
    const qint64 changed = PgConnection::RowsChanged(server_->Run(text_, parameters_, values, op_).get());
    if (op_ != SqlOp::Read) server_->NoteWrite();
    return changed;
  }

 private:
  std::shared_ptr<PgConnection> server_;
  SqlOp op_;
  QString table_;  // the table a write writes
  std::optional<QStringList> set_;  // the columns an update sets (when told)
  int parameters_ = 0;
  QByteArray text_;
};

}  // namespace

std::shared_ptr<EngineStatement> PgConnection::PrepareStatement(const QString& sql) {
  return std::make_shared<ServerStatement>(std::static_pointer_cast<PgConnection>(shared_from_this()), sql);
}

QStringList PgConnection::QuickCheck() const {
  conn();  // 3420 once closed
  return {};
}

int PgConnection::TableId(const QString& table) const {
  QMutexLocker lock(&changesMutex_);
  return TableIdLocked(table);
}

int PgConnection::TableIdLocked(const QString& table) const { return NameId(tableIds_, table.toLower()); }

int PgConnection::GroupId(const QString& group) const {
  QMutexLocker lock(&changesMutex_);
  return GroupIdLocked(group);
}

int PgConnection::GroupIdLocked(const QString& group) const { return NameId(groupIds_, group); }

int PgConnection::NameId(QStringList& names, const QString& name) {
  qsizetype i = names.indexOf(name);
  if (i < 0) {
    names.push_back(name);
    i = names.size() - 1;
  }
  return static_cast<int>(i) + 1;
}

bool PgConnection::ChangesSince(quint64 since, int table, std::vector<RowChange>* rows, bool* wholeTable) const {
  QMutexLocker lock(&changesMutex_);
  return changes_.ChangesSince(since, table, rows, wholeTable);
}

}  // namespace dao
