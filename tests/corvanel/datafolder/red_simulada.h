#pragma once
// A local network played back to the program: while it lives, every run of
// `net`, `smbclient`, `avahi-browse` and `gio` is answered from the state
// below with the texts those tools print (their documented formats; the
// gio texts as gio 2.x printed them on a machine without gvfs-backends),
// and recorded. No test reaches Samba, Avahi or the network.

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/platform/run_program.h"

namespace red_prueba {

// What `gio info` printed for a local folder (the lines the program reads,
// and some around them).
inline QString Salida_Gio_Info(const QString& direccion, const QString& carpeta) {
  return QStringLiteral("display name: da_corva en establo\nname: /\ntype: directory\nsize: 0\nuri: ") + direccion +
         QStringLiteral("\nlocal path: ") + carpeta +
         QStringLiteral("\nunix mount: gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw,nosuid,nodev,relatime\n"
                        "attributes:\n  standard::type: 2\n  standard::name: /\n");
}

class RedSimulada {
 public:
  struct Recurso {
    QString path;
    QString comentario;
    QString acceso;
  };

  // This computer's user shares, by name.
  QMap<QString, Recurso> locales;
  // False: `net` answers as for a user outside sambashare.
  bool netPermitido = true;
  // Machines that announce SMB (avahi), and the shares each one lists; a
  // machine announced without a list of shares does not answer.
  QStringList anunciadas;
  QMap<QString, QStringList> recursosDe;
  // Mounted shares: "smb://machine/share/" → local folder.
  QMap<QString, QString> montajes;
  // Every run, as "program arg arg …".
  QStringList corridas;

  RedSimulada() {
    anterior_ = platform::SetRunProgramHandler(
        [this](const QString& programa, const QStringList& argumentos, int) { return Responder(programa, argumentos); });
  }
  ~RedSimulada() { platform::SetRunProgramHandler(anterior_); }
  RedSimulada(const RedSimulada&) = delete;
  RedSimulada& operator=(const RedSimulada&) = delete;

  // The runs of one program.
  QStringList De(const QString& programa) const {
    QStringList r;
    for (const QString& c : corridas)
      if (c.section(u' ', 0, 0) == programa) r << c;
    return r;
  }

 private:
  static platform::ProgramRun Salida(int codigo, const QString& salida, const QString& errores = {}) {
    platform::ProgramRun r;
    r.started = true;
    r.finished = true;
    r.exitCode = codigo;
    r.output = salida;
    r.errors = errores;
    return r;
  }

  platform::ProgramRun Responder(const QString& programa, const QStringList& a) {
    corridas << (QStringList{programa} + a).join(u' ');
    if (programa == QLatin1String("net")) return Net(a);
    if (programa == QLatin1String("smbclient")) return Smbclient(a.value(3).mid(2));
    if (programa == QLatin1String("avahi-browse")) return Avahi();
    if (programa == QLatin1String("gio")) return Gio(a.value(0), a.value(1));
    return platform::ProgramRun{};
  }

  platform::ProgramRun Net(const QStringList& a) {
    if (!netPermitido)
      return Salida(255, {},
                    QStringLiteral("net usershare: cannot open usershare directory /var/lib/samba/usershares. "
                                   "Error Permission denied\n"));
    const QString orden = a.value(1);
    if (orden == QLatin1String("info")) {
      QString salida;
      for (auto it = locales.cbegin(); it != locales.cend(); ++it) {
        if (it.key().compare(a.value(2), Qt::CaseInsensitive) != 0) continue;
        salida += u'[' + it.key().toLower() + QStringLiteral("]\npath=") + it->path + QStringLiteral("\ncomment=") +
                  it->comentario + QStringLiteral("\nusershare_acl=") + it->acceso + QStringLiteral(",\nguest_ok=n\n\n");
      }
      return Salida(0, salida);
    }
    if (orden == QLatin1String("add")) {
      locales[a.value(2)] = {a.value(3), a.value(4), a.value(5)};
      return Salida(0, {});
    }
    if (orden == QLatin1String("delete")) {
      if (locales.remove(a.value(2)) > 0) return Salida(0, {});
      return Salida(255, {},
                    QStringLiteral("net usershare delete: unable to delete usershare %1. Error was No such file or "
                                   "directory\n")
                        .arg(a.value(2).toLower()));
    }
    return Salida(255, {});
  }

  platform::ProgramRun Smbclient(const QString& maquina) {
    if (!recursosDe.contains(maquina))
      return Salida(1, {},
                    QStringLiteral("do_connect: Connection to %1 failed (Error NT_STATUS_HOST_UNREACHABLE)\n").arg(maquina));
    QString salida;
    for (const QString& r : recursosDe.value(maquina)) salida += QStringLiteral("Disk|") + r + QStringLiteral("|\n");
    salida += QStringLiteral("IPC|IPC$|IPC Service (Samba 4.17.12-Debian)\nSMB1 disabled -- no workgroup available\n");
    return Salida(0, salida);
  }

  platform::ProgramRun Avahi() const {
    QString salida;
    for (const QString& m : anunciadas) {
      const QString nombre = m.section(u'.', 0, 0).toUpper();
      for (const char* protocolo : {"IPv6", "IPv4"})
        salida += QStringLiteral("+;enp1s0;%1;%2;Microsoft Windows Network;local\n").arg(QLatin1String(protocolo), nombre);
      salida += QStringLiteral("=;enp1s0;IPv6;%1;Microsoft Windows Network;local;%2;fe80::5054:ff:fe12:3456;445;\n")
                    .arg(nombre, m);
      salida += QStringLiteral("=;enp1s0;IPv4;%1;Microsoft Windows Network;local;%2;192.168.1.20;445;\n").arg(nombre, m);
    }
    return Salida(0, salida);
  }

  platform::ProgramRun Gio(const QString& orden, const QString& direccion) const {
    if (orden == QLatin1String("info") && montajes.contains(direccion))
      return Salida(0, Salida_Gio_Info(direccion, montajes.value(direccion)));
    // As gio printed it where no backend serves smb:// (exit code 2).
    if (orden == QLatin1String("mount"))
      return Salida(2, {}, QStringLiteral("gio: %1: volume doesn\u2019t implement mount\n").arg(direccion));
    return Salida(2, {}, QStringLiteral("gio: %1: Operation not supported\n").arg(direccion));
  }

  platform::RunProgramHandler anterior_;
};

}  // namespace red_prueba
