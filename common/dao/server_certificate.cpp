// The certificate recorded for the server of network use, and the check
// every program of the project makes of a server's certificate with it.

#include "common/dao/server.h"
#include "common/platform/settings_store.h"

namespace dao {

namespace {

const QString kSection = QStringLiteral("Certificados_Red");
// The key of the certificate of the server's database this computer works
// on (a computer in network use works on one).
const QString kKey = QStringLiteral("Servidor");
// The key of earlier versions: the machine (as written, lower case) and
// port.
QString EarlierKey(const QString& host, int port) { return host.trimmed().toLower() + u':' + QString::number(port); }

}  // namespace

QString PinnedCertificate(const ServerAddress& server) {
  const QString pinned = vb::GetSetting(kSection, kKey, QString()).trimmed();
  if (!pinned.isEmpty()) return pinned;
  const QString earlier = vb::GetSetting(kSection, EarlierKey(server.host, server.port), QString()).trimmed();
  PinCertificate(earlier);
  return earlier;
}

void PinCertificate(const QString& fingerprint) {
  if (fingerprint.isEmpty()) return;
  vb::SaveSetting(kSection, kKey, fingerprint);
}

QString CertificateChangedText(const QString& host) {
  return QStringLiteral("El certificado del servidor de datos de la máquina ") + host +
         QStringLiteral(" cambió desde que se configuró la conexión. Si el servidor se reinstaló o cambió su "
                        "certificado, vuelva a ejecutar el asistente de configuración de red; si no, avise al "
                        "administrador: otra máquina podría estar haciéndose pasar por el servidor.");
}

QString CheckPinnedCertificate(const ServerAddress& server, const QString& fingerprint) {
  const QString pinned = PinnedCertificate(server);
  if (!fingerprint.isEmpty() && !pinned.isEmpty() && pinned.compare(fingerprint, Qt::CaseInsensitive) == 0) return {};
  return CertificateChangedText(server.host);
}

}  // namespace dao
