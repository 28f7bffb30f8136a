#include <QByteArray>
#include <cctype>

#include "common/dao/server.h"

namespace dao {

namespace {

constexpr QLatin1StringView kScheme("postgresql://");
constexpr QLatin1StringView kShortScheme("postgres://");

// Bytes that stand as they are in an address; every other byte of the
// text's UTF-8 is written %XX.
QString Encoded(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

// The text of %XX-encoded UTF-8; false when an escape is broken or the bytes
// are no UTF-8.
bool Decoded(QStringView part, QString* out) {
  const QByteArray raw = part.toUtf8();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') continue;
    if (i + 2 >= raw.size() || !std::isxdigit(static_cast<unsigned char>(raw[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(raw[i + 2])))
      return false;
  }
  const QByteArray bytes = QByteArray::fromPercentEncoding(raw);
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() != bytes) return false;
  *out = text;
  return true;
}

// Whether a host between brackets is an IPv6 address as it is written
// back: hexadecimal digits, colons and the dots of an IPv4 tail, with at
// least one colon, and maybe a zone after '%' ("fe80::1%eth0").
bool IsIpv6Text(const QString& host) {
  const qsizetype zone = host.indexOf(u'%');
  const QStringView address = QStringView(host).left(zone < 0 ? host.size() : zone);
  if (!address.contains(u':')) return false;
  for (QChar c : address)
    if (!(c.unicode() < 128 && std::isxdigit(c.unicode())) && c != u':' && c != u'.') return false;
  if (zone < 0) return true;
  const QStringView name = QStringView(host).mid(zone + 1);
  if (name.isEmpty()) return false;
  for (QChar c : name)
    if (!(c.unicode() < 128 && (std::isalnum(c.unicode()) || c == u'_' || c == u'-' || c == u'.'))) return false;
  return true;
}

}  // namespace

QString HostRefusal(const QString& host) {
  // The client library reads a list of hosts where a comma parts them (and
  // goes on to the next on a refusal, a link nobody judged).
  if (host.contains(u','))
    return QStringLiteral("La dirección del servidor de datos nombra más de una máquina (\"%1\"): escriba una sola, "
                          "por su nombre o su dirección, sin comas.")
        .arg(host);
  for (QChar c : host)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return QStringLiteral("La dirección del servidor de datos tiene caracteres de control: escriba el nombre o la "
                            "dirección de la máquina.");
  if (host.contains(u':') && !host.startsWith(u'/') && !IsIpv6Text(host))
    return QStringLiteral("\"%1\" no es el nombre ni la dirección de una máquina: escriba el nombre del servidor o "
                          "su dirección (una de IPv6, como ::1, tal cual) y el puerto en su campo.")
        .arg(host);
  return {};
}

QString ServerAddressText(const ServerAddress& server) {
  QString text = kScheme;
  if (!server.user.isEmpty()) text += Encoded(server.user) + u'@';
  // An address of IPv6 goes between brackets, as its colons would read as
  // the port's; any other host is escaped, so that nothing in it ("@",
  // brackets, a colon) reads as another part. A host with a colon that is
  // no IPv6 address (nor a socket's folder) is no host (HostRefusal): its
  // text is no address either.
  text += IsIpv6Text(server.host) ? u'[' + server.host + u']' : Encoded(server.host);
  return text + u':' + QString::number(server.port) + u'/' + Encoded(server.database);
}

bool IsServerAddress(const QString& text) {
  return text.startsWith(kScheme, Qt::CaseInsensitive) || text.startsWith(kShortScheme, Qt::CaseInsensitive);
}

bool ParseServerAddress(const QString& text, ServerAddress* server) {
  QStringView rest(text);
  if (rest.startsWith(kScheme, Qt::CaseInsensitive)) rest = rest.mid(kScheme.size());
  else if (rest.startsWith(kShortScheme, Qt::CaseInsensitive)) rest = rest.mid(kShortScheme.size());
  else return false;
  const qsizetype slash = rest.indexOf(u'/');
  if (slash < 0) return false;
  QStringView authority = rest.left(slash);
  const QStringView databasePart = rest.mid(slash + 1);
  ServerAddress a;
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    if (!Decoded(authority.left(at), &a.user) || a.user.isEmpty() || a.user.contains(u':')) return false;
    authority = authority.mid(at + 1);
  }
  QStringView portPart;
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    if (close < 0) return false;
    a.host = authority.mid(1, close - 1).toString();
    if (!IsIpv6Text(a.host)) return false;
    const QStringView after = authority.mid(close + 1);
    if (!after.isEmpty()) {
      if (!after.startsWith(u':')) return false;
      portPart = after.mid(1);
      if (portPart.isEmpty()) return false;
    }
  } else {
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon >= 0) {
      portPart = authority.mid(colon + 1);
      if (portPart.isEmpty()) return false;
      authority = authority.left(colon);
    }
    if (!Decoded(authority, &a.host)) return false;
    // A colon in a host written without brackets ("%3A", or one left
    // before the port's) is no address this program writes so: refused,
    // as it would be written back in another form.
    if (a.host.contains(u':') && !a.host.startsWith(u'/')) return false;
  }
  if (a.host.isEmpty()) return false;
  if (!portPart.isEmpty()) {
    if (portPart.size() > 5) return false;
    for (QChar c : portPart)
      if (c < u'0' || c > u'9') return false;
    a.port = portPart.toInt();
    if (a.port < 1 || a.port > 65535) return false;
  }
  // Options (?…) and fragments are not part of an address of this program.
  if (databasePart.contains(u'?') || databasePart.contains(u'#') || databasePart.contains(u'/')) return false;
  if (!Decoded(databasePart, &a.database) || a.database.isEmpty()) return false;
  *server = a;
  return true;
}

}  // namespace dao
