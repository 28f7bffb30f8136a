#include "corvanel/dbupdate/MActualizador_Base_recodificacion.h"

#include <QSet>
#include <climits>
#include <utility>
#include <vector>

#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "corvanel/dbupdate/MActualizador_Base.h"

namespace MActualizador_Base {
namespace {

dao::Database& B() { return Base_A_Actualizar; }

qint64 Ejecutar(const QString& sql, const QVariantList& valores = {}) { return B().Execute(sql, valores); }

struct Fila_Codigo {
  qint32 codigo;
  QString descripcion;  // "" for a Null one, which contains no text
};

// The rows of one table, by Codigo, above `desde` (every row for INT_MIN,
// which a column of 16 bits cannot be compared with on a server).
std::vector<Fila_Codigo> Filas(int tabla, int desde) {
  std::vector<Fila_Codigo> filas;
  const bool todas = desde == INT_MIN;
  dao::Recordset rs = B().OpenRecordset(
      QStringLiteral("SELECT Codigo, Descripcion FROM Tablas WHERE Tabla = ?%1 ORDER BY Codigo")
          .arg(todas ? QString() : QStringLiteral(" AND Codigo > ?")),
      todas ? QVariantList{tabla} : QVariantList{tabla, desde});
  for (; !rs.Eof(); rs.MoveNext()) filas.push_back({rs.IntValue(0), rs.TextValue(1)});
  return filas;
}

void Mover_Fila(int tabla, int codigo, int tablaNueva, int codigoNuevo) {
  Ejecutar(QStringLiteral("UPDATE Tablas SET Tabla = ?, Codigo = ? WHERE Tabla = ? AND Codigo = ?"),
           {tablaNueva, codigoNuevo, tabla, codigo});
}

void Borrar_Fila(int tabla, int codigo) {
  Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE rowid = "
                          "(SELECT min(rowid) FROM Tablas WHERE Tabla = ? AND Codigo = ?)"),
           {tabla, codigo});
}

// An event entered as a calving or a disease that was an abortion.
constexpr char kComoAborto[] = "UPDATE Eventos SET Cod_Evento = 15, Codigo1 = 0, Codigo2 = -1, Codigo3 = -1 ";

// Comment tables numbered from 22 move to 100; those of the event types
// that no longer exist go. A row that cannot move is left as it is.
void Renumerar_Comentarios() {
  std::vector<std::pair<qint64, int>> filas;
  {
    dao::Recordset rs =
        B().OpenRecordset(QStringLiteral("SELECT rowid, Tabla FROM Tablas WHERE Tabla > 21 ORDER BY rowid"), {});
    for (; !rs.Eof(); rs.MoveNext()) filas.emplace_back(rs.Int64Value(0), rs.IntValue(1));
  }
  for (const auto& [fila, tabla] : filas) {
    try {
      if (tabla == 23 || tabla == 28 || tabla == 29 || tabla == 30 || tabla == 36) {
        Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE rowid = ?"), {fila});
      } else {
        Ejecutar(QStringLiteral("UPDATE Tablas SET Tabla = ? WHERE rowid = ?"), {tabla + 78, fila});
      }
    } catch (const vb::RuntimeError&) {
      // Skipped, as the older coding's renumbering did.
    }
  }
}

void Ventas_Que_Eran_Muertes() {
  constexpr std::pair<int, int> kVentaMuerte[] = {{36, 1}, {16, 2},  {18, 3},  {22, 5}, {23, 6},  {25, 0},
                                                  {26, 7}, {27, 8},  {28, 9},  {29, 10}, {30, 0}, {31, 11}};
  for (const auto& [venta, muerte] : kVentaMuerte) {
    Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = 16, Codigo1 = ? WHERE Cod_Evento = 9 AND Codigo1 = ?"),
             {muerte, venta});
  }
  Refrescar_Mensaje();
  for (const auto& [venta, muerte] : kVentaMuerte) Borrar_Fila(2, venta);
  Refrescar_Mensaje();
}

// Death reasons kept in the sales' table become death codes from 12 on. A
// sale turned into a death is no sale any more, so a later row never takes
// it again.
void Otras_Causas_De_Muerte() {
  int contador = 12;
  for (const Fila_Codigo& fila : Filas(2, INT_MIN)) {
    const QString d = fila.descripcion.toLower();
    if (!d.contains(QStringLiteral("muerte")) && !d.contains(QStringLiteral("muerta"))) continue;
    Mover_Fila(2, fila.codigo, 3, contador);
    Ejecutar(QStringLiteral("UPDATE Eventos SET Cod_Evento = 16, Codigo1 = ? WHERE Cod_Evento = 9 AND Codigo1 = ?"),
             {contador, fila.codigo});
    ++contador;
  }
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo1 = 0 WHERE Cod_Evento = 9 AND Codigo1 = 13"));
  Borrar_Fila(2, 13);
  Refrescar_Mensaje();
}

// Diagnosis, uterus disease, ovary disease, medication, route: the older
// layout had no uterus disease and other diagnosis numbers.
void Disposicion_Del_Tacto() {
  Ejecutar(QStringLiteral(
      "UPDATE Eventos SET Codigo5 = Codigo4, Codigo4 = Codigo3, Codigo3 = Codigo2, "
      "Codigo2 = CASE WHEN Codigo1 > 4 THEN Codigo1 ELSE 0 END, "
      "Codigo1 = CASE WHEN Codigo1 > 4 THEN 0 WHEN Codigo1 = 2 THEN 4 WHEN Codigo1 = 3 THEN 5 "
      "WHEN Codigo1 = 4 THEN 3 ELSE Codigo1 END WHERE Cod_Evento = 5"));
  Refrescar_Mensaje();
}

// The diagnosis a user's row of table 1 stands for, from its text; 0 for
// none.
int Diagnostico_Por_Texto(const QString& descripcion) {
  static const std::vector<std::pair<QStringList, int>> kLineas = {
      {{QStringLiteral("vacia normal"), QStringLiteral("vacía normal")}, 1},
      {{QStringLiteral("vacía"), QStringLiteral("vacia")}, 2},
      {{QStringLiteral("preñada")}, 4},
      {{QStringLiteral("las"), QStringLiteral("l.a.s."), QStringLiteral("librada a ")}, 3},
      {{QStringLiteral("iun"), QStringLiteral("i.u.n."), QStringLiteral("uterina normal")}, 6},
      {{QStringLiteral("iul"), QStringLiteral("i.u.l."), QStringLiteral("uterina lenta")}, 7},
  };
  const QString d = descripcion.toLower();
  for (const auto& [textos, valor] : kLineas) {
    for (const QString& t : textos) {
      if (d.contains(t)) return valor;
    }
  }
  return 0;
}

void Diagnosticos_De_Usuario() {
  const std::vector<Fila_Codigo> filas = Filas(1, 4);
  if (filas.empty()) {
    vb::MsgBox(QStringLiteral("No se encontraron en tablas valores de eventos"), vb::vbCritical | vb::vbOKOnly);
  }
  // Codigo2 does not change here, so the palpations of a row are those of
  // the set taken before the step.
  for (const Fila_Codigo& fila : filas) {
    const int valor = Diagnostico_Por_Texto(fila.descripcion);
    if (valor == 0) continue;
    Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo1 = ? WHERE Cod_Evento = 5 AND Codigo2 = ?"),
             {valor, fila.codigo});
    Borrar_Fila(1, fila.codigo);
  }
  Refrescar_Mensaje();
}

// The user diagnoses left become uterus diseases from 23 on; each
// palpation is renumbered at most once.
void Enfermedades_De_Utero() {
  const std::vector<Fila_Codigo> filas = Filas(1, 4);
  if (!filas.empty()) {
    std::vector<std::pair<qint32, qint32>> tactos;  // N_Evento, Codigo2 before the step
    {
      dao::Recordset rs = B().OpenRecordset(
          QStringLiteral("SELECT N_Evento, Codigo2 FROM Eventos WHERE Cod_Evento = 5 ORDER BY N_Evento"), {});
      for (; !rs.Eof(); rs.MoveNext()) {
        if (!rs.IsNullValue(1)) tactos.emplace_back(rs.IntValue(0), rs.IntValue(1));
      }
    }
    QSet<qint32> renumerados;
    int contador = 23;
    for (const Fila_Codigo& fila : filas) {
      Mover_Fila(1, fila.codigo, 24, contador);
      for (const auto& [evento, codigo2] : tactos) {
        if (codigo2 != fila.codigo || renumerados.contains(evento)) continue;
        Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo2 = ? WHERE N_Evento = ?"), {contador, evento});
        renumerados.insert(evento);
      }
      ++contador;
    }
  }
  Refrescar_Mensaje();
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo2 = 1 WHERE Cod_Evento = 5 AND Codigo1 IN (1, 3, 4, 5, 6, 7)"));
  Refrescar_Mensaje();
}

void Codigos_Sueltos() {
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo1 = Codigo2, Codigo2 = -1 WHERE Cod_Evento = 4"));
  Refrescar_Mensaje();
  struct Cambio {
    int evento;
    const char* campo;
    int antes, despues;
  };
  constexpr Cambio kCambios[] = {{5, "Codigo3", 1, 14}, {0, "Codigo2", 7, 2},  {11, "Codigo1", 29, 8},
                                 {13, "Codigo2", 1, 0},  {13, "Codigo2", 2, 1}, {0, "Codigo3", 3, 2}};
  for (const Cambio& c : kCambios) {
    Ejecutar(QStringLiteral("UPDATE Eventos SET \"%1\" = ? WHERE Cod_Evento = ? AND \"%1\" = ?")
                 .arg(QLatin1String(c.campo)),
             {c.despues, c.evento, c.antes});
  }
  Borrar_Fila(11, 2);
  Refrescar_Mensaje();
  Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE Tabla = 13 AND Codigo > 5"));
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo1 = 0 WHERE Cod_Evento = 0 AND Codigo1 > 5"));
  Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE Tabla = 4 AND Codigo > 2"));
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo3 = 0 WHERE Cod_Evento = 0 AND Codigo3 > 2"));
  const QVariant sinInformacion = B().Scalar(
      QStringLiteral("SELECT Codigo FROM Tablas WHERE Tabla = 3 AND Descripcion = ? COLLATE ES ORDER BY rowid LIMIT 1"),
      {QStringLiteral("Muerte por sin Información")});
  if (sinInformacion.isValid() && !sinInformacion.isNull()) {
    Borrar_Fila(3, sinInformacion.toInt());
    Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo1 = 0 WHERE Cod_Evento = 16 AND Codigo1 = ?"), {sinInformacion});
    Refrescar_Mensaje();
  }
}

}  // namespace

void Recodificar_Eventos_Y_Tablas() {
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE Cod_Evento IN (1, 6, 7, 8, 14)"));
  Refrescar_Mensaje();
  Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE Tabla IN (3, 12, 15, 16, 18, 19)"));
  Refrescar_Mensaje();
  Renumerar_Comentarios();
  Refrescar_Mensaje();
  Ejecutar(QLatin1String(kComoAborto) + QStringLiteral("WHERE Cod_Evento = 0 AND Codigo2 = 2"));
  for (const Fila_Codigo& fila : Filas(17, INT_MIN)) {
    // Like without regard to case, as the database's own Like matches.
    if (!vb::Like(fila.descripcion, QStringLiteral("*aborto*"), true)) continue;
    Ejecutar(QLatin1String(kComoAborto) + QStringLiteral("WHERE Cod_Evento = 11 AND Codigo1 = ?"), {fila.codigo});
    Borrar_Fila(17, fila.codigo);
  }
  Refrescar_Mensaje();
  Ejecutar(QStringLiteral("UPDATE Eventos SET IniciaNuevaLactancia = 1 WHERE Cod_Evento = 0"));
  Refrescar_Mensaje();
  Ventas_Que_Eran_Muertes();
  Otras_Causas_De_Muerte();
  Disposicion_Del_Tacto();
  Diagnosticos_De_Usuario();
  Enfermedades_De_Utero();
  Codigos_Sueltos();
}

}  // namespace MActualizador_Base
