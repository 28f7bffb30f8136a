/*
 * Plays a PostgreSQL server that lets nobody in, to show what a client sends while it logs in. One
 * thread accepts clients on a loopback address and serves them one after another: it answers
 * requests to encrypt, reads the start of the session, asks for a password and ends with an error.
 * What arrives is noted as lines of text that the test reads from its own thread, so the notes and
 * the refusal to give are kept under one mutex.
 */
#include "servidor_falso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QMutexLocker>

namespace testing_support {

namespace {

constexpr quint32 kPedidoSsl = 80877103;
constexpr quint32 kPedidoGss = 80877104;
constexpr quint32 kProtocolo3 = 196608;

// One client's link: the socket, encrypted once `ssl` is set.
struct Canal {
  int fd = -1;
  // Leer and Escribir choose by this at each call, so setting it switches the link to encryption
  // from the next byte on.
  SSL* ssl = nullptr;

  bool Leer(char* datos, int n) {
    // One read may bring less than was asked, say 1 byte of 4, so it goes on until all n are
    // there. A closed link, an error or the receive timeout gives false; n = 0 succeeds without
    // reading.
    for (int hecho = 0; hecho < n;) {
      const int leido = ssl ? SSL_read(ssl, datos + hecho, n - hecho)
                            : static_cast<int>(::recv(fd, datos + hecho, static_cast<size_t>(n - hecho), 0));
      if (leido <= 0) return false;
      hecho += leido;
    }
    return true;
  }
  bool Escribir(const QByteArray& datos) {
    const int n = static_cast<int>(datos.size());
    // A short write counts as a failure. MSG_NOSIGNAL covers only the plain send; SSL_write has no
    // such flag, which is why Escuchar blocks SIGPIPE.
    const int escrito =
        ssl ? SSL_write(ssl, datos.constData(), n) : static_cast<int>(::send(fd, datos.constData(), datos.size(), MSG_NOSIGNAL));
    return escrito == n;
  }
  // The protocol sends the highest byte first: 00 00 00 08 is 8.
  bool Entero(quint32* valor) {
    unsigned char b[4];
    if (!Leer(reinterpret_cast<char*>(b), 4)) return false;
    *valor = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    return true;
  }
};

QByteArray Entero(quint32 v) {
  QByteArray b(4, '\0');
  b[0] = char(v >> 24);
  b[1] = char(v >> 16);
  b[2] = char(v >> 8);
  b[3] = char(v);
  return b;
}

// A self-signed certificate and its key, made now; the fingerprint in *huella.
SSL_CTX* Contexto(QString* huella) {
  EVP_PKEY* clave = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* certificado = X509_new();
  if (!clave || !certificado) return nullptr;
  ASN1_INTEGER_set(X509_get_serialNumber(certificado), 4711);
  X509_gmtime_adj(X509_getm_notBefore(certificado), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificado), 3600L * 24 * 365);
  X509_set_pubkey(certificado, clave);
  X509_NAME* nombre = X509_get_subject_name(certificado);
  X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("impostor"), -1, -1, 0);
  // The issuer is the subject itself, which makes it self-signed. Every field must be set before
  // X509_sign, whose signature covers them.
  X509_set_issuer_name(certificado, nombre);
  SSL_CTX* contexto = nullptr;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  if (X509_sign(certificado, clave, EVP_sha256()) > 0 &&
      X509_digest(certificado, EVP_sha256(), digest, &largo) == 1) {
    *huella = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), largo).toHex(':').toUpper());
    contexto = SSL_CTX_new(TLS_server_method());
    if (contexto && (SSL_CTX_use_certificate(contexto, certificado) != 1 ||
                     SSL_CTX_use_PrivateKey(contexto, clave) != 1)) {
      SSL_CTX_free(contexto);
      contexto = nullptr;
    }
  }
  // The context keeps references of its own to both, so these can go.
  X509_free(certificado);
  EVP_PKEY_free(clave);
  return contexto;
}

}  // namespace

ServidorFalso::ServidorFalso(bool cifrado, int puerto, const QString& direccion) : cifrado_(cifrado) {
  if (cifrado_) {
    contexto_ = Contexto(&huella_);
    if (!contexto_) {
      error_ = QStringLiteral("no se pudo hacer el certificado");
      return;
    }
  }
  escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int si = 1;
  ::setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  socklen_t largo = sizeof a;
  if (::inet_pton(AF_INET, direccion.toLatin1().constData(), &a.sin_addr) != 1 ||
      (ntohl(a.sin_addr.s_addr) >> 24) != 127) {
    error_ = QStringLiteral("%1 no es una dirección de 127.0.0.0/8").arg(direccion);
    return;
  }
  if (::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escucha_, 16) != 0 ||
      ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    error_ = QStringLiteral("no se pudo escuchar en %1, puerto %2").arg(direccion).arg(puerto);
    return;
  }
  // With `puerto` 0 the system chose one, which getsockname has put in `a`.
  puerto_ = ntohs(a.sin_port);
  // Started last, since the thread uses the socket and the context; after a failure above there is
  // no thread.
  hilo_ = std::thread([this] { Escuchar(); });
}

ServidorFalso::~ServidorFalso() {
  parar_ = true;
  // The thread must be over before the socket and the context it uses are released. It may take a
  // moment, as a client being served is finished first.
  if (hilo_.joinable()) hilo_.join();
  if (escucha_ >= 0) ::close(escucha_);
  SSL_CTX_free(static_cast<SSL_CTX*>(contexto_));
}

QStringList ServidorFalso::Recibido() const {
  QMutexLocker cierre(&cerrojo_);
  return recibido_;
}

QStringList ServidorFalso::Contrasenas() const {
  QStringList contrasenas;
  for (const QString& linea : Recibido())
    if (linea.startsWith(QStringLiteral("contraseña "))) contrasenas << linea.mid(11);
  return contrasenas;
}

// Counts for clients whose session start is read from now on; an empty `estado` goes back to
// asking for the password.
void ServidorFalso::Rechazar(const QString& estado) {
  QMutexLocker cierre(&cerrojo_);
  rechazo_ = estado;
}

void ServidorFalso::Anotar(const QString& linea) {
  QMutexLocker cierre(&cerrojo_);
  recibido_ << linea;
}

void ServidorFalso::Escuchar() {
  // A client that hangs up while it is written to ends that write, not the
  // test (the signal stays with this thread, blocked).
  sigset_t tubo;
  sigemptyset(&tubo);
  sigaddset(&tubo, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &tubo, nullptr);
  while (!parar_) {
    pollfd espera{escucha_, POLLIN, 0};
    // Waits at most 20 ms at a time, so that parar_ is soon noticed with no client coming.
    if (::poll(&espera, 1, 20) <= 0) continue;
    const int cliente = ::accept(escucha_, nullptr, nullptr);
    if (cliente < 0) continue;
    ++conexiones_;
    // A client that goes quiet does not hold the server.
    timeval espera_maxima{3, 0};
    ::setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &espera_maxima, sizeof espera_maxima);
    Atender(cliente);
    ::close(cliente);
  }
}

void ServidorFalso::Atender(int cliente) {
  Canal canal{cliente, nullptr};
  // Ends the encryption on every way out of Atender, while the socket is still open: Escuchar
  // closes it only afterwards.
  struct Cierre {
    Canal& c;
    ~Cierre() {
      if (c.ssl) {
        SSL_shutdown(c.ssl);
        SSL_free(c.ssl);
      }
    }
  } cierre{canal};
  // The requests to encrypt, then the start of the session.
  QByteArray inicio;
  for (;;) {
    quint32 largo = 0, codigo = 0;
    // The length counts its own 4 bytes and the code's 4, hence at least 8; the upper limit bounds
    // what is allocated for the rest.
    if (!canal.Entero(&largo) || largo < 8 || largo > 10000 || !canal.Entero(&codigo)) return;
    if (codigo == kPedidoSsl && largo == 8 && !canal.ssl) {
      ++pedidos_cifrado_;
      // This one byte goes unencrypted, so canal.ssl is set only after it. After an "N" the client
      // may go on in the clear or hang up, which ends the next read.
      if (!canal.Escribir(cifrado_ ? QByteArray("S") : QByteArray("N"))) return;
      if (!cifrado_) continue;
      canal.ssl = SSL_new(static_cast<SSL_CTX*>(contexto_));
      SSL_set_fd(canal.ssl, cliente);
      if (SSL_accept(canal.ssl) != 1) return;
      continue;
    }
    if (codigo == kPedidoGss && largo == 8) {
      Anotar(QStringLiteral("pedido de cifrado GSSAPI"));
      if (!canal.Escribir(QByteArray("N"))) return;
      continue;
    }
    if (codigo != kProtocolo3) {
      Anotar(QStringLiteral("otro pedido %1").arg(codigo));
      return;
    }
    inicio.resize(largo - 8);
    if (!canal.Leer(inicio.data(), static_cast<int>(inicio.size()))) return;
    break;
  }
  QStringList parametros;
  const QList<QByteArray> partes = inicio.split('\0');
  // Names and values alternate, each ended by a zero byte, and an empty name ends the list: user,
  // ana, database, x become "user=ana database=x".
  for (int i = 0; i + 1 < partes.size() && !partes[i].isEmpty(); i += 2)
    parametros << QString::fromUtf8(partes[i]) + u'=' + QString::fromUtf8(partes[i + 1]);
  Anotar(QStringLiteral("inicio ") + parametros.join(u' '));
  QString rechazo;
  {
    QMutexLocker cierre(&cerrojo_);
    rechazo = rechazo_;
  }
  if (!rechazo.isEmpty()) {
    // Each field is a letter, its text and a zero byte; one more zero ends the message. The length
    // sent counts itself but not the leading "E", hence the 4 added.
    const QByteArray error = QByteArray("SFATAL") + '\0' + "C" + rechazo.toLatin1() + '\0' + "Mno ahora" + '\0' + '\0';
    canal.Escribir(QByteArray("E") + Entero(static_cast<quint32>(error.size() + 4)) + error);
    return;
  }
  // The password, as it stands, or a SCRAM login without channel binding.
  const QByteArray pedido = sin_vinculo_ ? Entero(10) + QByteArray("SCRAM-SHA-256") + '\0' + '\0' : Entero(3);
  // For a plain password the body is 4 bytes and the length 8; for SCRAM it is 4 + 13 + 2 = 19 and
  // the length 23, the last zero ending the list of methods.
  if (!canal.Escribir(QByteArray("R") + Entero(static_cast<quint32>(pedido.size() + 4)) + pedido)) return;
  char tipo = 0;
  quint32 largo = 0;
  if (!canal.Leer(&tipo, 1) || !canal.Entero(&largo) || largo < 4 || largo > 10000) return;
  QByteArray cuerpo(static_cast<qsizetype>(largo - 4), '\0');
  if (!canal.Leer(cuerpo.data(), static_cast<int>(cuerpo.size()))) return;
  // After a SCRAM request the text up to the first zero is the method's name, so that is what gets
  // noted as the password.
  if (tipo == 'p') Anotar(QStringLiteral("contraseña ") + QString::fromUtf8(cuerpo.left(cuerpo.indexOf('\0'))));
  const QByteArray error = QByteArray("SFATAL") + '\0' + "C28P01" + '\0' + "Mno" + '\0' + '\0';
  canal.Escribir(QByteArray("E") + Entero(static_cast<quint32>(error.size() + 4)) + error);
}

}  // namespace testing_support
