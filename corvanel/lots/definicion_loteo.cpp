/*
 * Checks, converts, stores and loads lotting definitions, with Pantalla_Loteo as the form they all
 * pass through. A screen that passes Falta_Ingresar_Datos can become a CLoteo, while Guardar
 * writes it to the Loteos and Lotes tables, reusing a stored definition of the farm when an equal
 * one exists. In the other direction, stored rows are read into the same screen structures and
 * then either shown or turned into a CLoteo. Definiciones_Loteo ties this to one farm and
 * remembers the code of the current definition, which saving and loading both change.
 */
#include "corvanel/lots/definicion_loteo.h"

#include <QRegularExpression>
#include <cmath>

#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/CDTabla.h"

namespace loteo {

namespace {

constexpr int kErrorIndiceLote = 456;
constexpr int kErrorLoteoNoEncontrado = 563;

// The order by N_Lote matters beyond display: saved rows are compared with the screen's position
// by position.
const QString kLotesDe = QStringLiteral("SELECT * FROM Lotes WHERE Cod_Loteo = ? ORDER BY N_Lote");

QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : vb::Null(); }
// Widening a float to double loses nothing, which counts because Iguales compares production
// bounds exactly.
QVariant Opcional(const std::optional<float>& v) { return v ? QVariant(static_cast<double>(*v)) : vb::Null(); }

// A Lotes row of the current position of `rs` as a row of the screen.
Fila_Lote Fila_De(const dao::Recordset& rs) {
  using CL_Rutinas::Campo_Booleano;
  using CL_Rutinas::Campo_Long;
  using CL_Rutinas::Campo_Texto;
  auto valor = [&](const char* campo) { return rs.Value(QString::fromLatin1(campo)); };
  auto entero = [&](const char* campo) { return std::optional<int>(Campo_Long(valor(campo))); };
  auto simple = [&](const char* campo) {
    const QVariant v = valor(campo);
    // A stored Null becomes 0 rather than an empty optional, so a criterion that is on never reads
    // back as missing its production bounds.
    return std::optional<float>(vb::IsNull(v) || !v.isValid() ? 0.0f : v.toFloat());
  };
  Fila_Lote f;
  f.Indice = Campo_Long(valor("N_Lote"));
  f.Id_Lote = Campo_Texto(valor("Id_Lote"));
  f.Dias_Lactancia_SiNo = Campo_Booleano(valor("Dias_Lactancia_SiNo"));
  // The bounds of a criterion that is off are left as empty optionals, whatever the table holds;
  // the same goes for the criteria below.
  if (f.Dias_Lactancia_SiNo) {
    f.Dias_Lactancia_Desde = entero("Dias_Lactancia_Desde");
    f.Dias_Lactancia_Hasta = entero("Dias_Lactancia_Hasta");
  }
  f.Produccion_SiNo = Campo_Booleano(valor("Produccion_SiNo"));
  if (f.Produccion_SiNo) {
    f.Produccion_Desde = simple("Produccion_Desde");
    f.Produccion_Hasta = simple("Produccion_Hasta");
  }
  f.Cantidad_Partos_SiNo = Campo_Booleano(valor("Cantidad_Partos_SiNo"));
  if (f.Cantidad_Partos_SiNo) {
    f.Cantidad_Partos_Desde = entero("Cantidad_Partos_Desde");
    f.Cantidad_Partos_Hasta = entero("Cantidad_Partos_Hasta");
  }
  f.Estado_Reproductivo_SiNo = Campo_Booleano(valor("Estado_Reproductivo_SiNo"));
  if (f.Estado_Reproductivo_SiNo) f.Estado_Reproductivo = Campo_Texto(valor("Estado_Reproductivo"));
  f.Operador = Campo_Texto(valor("Operador"));
  return f;
}

// The head of a Loteos row as the screen shows it.
Pantalla_Loteo Cabecera_De(const dao::Recordset& rs) {
  Pantalla_Loteo p;
  p.Lote_Preparto_SiNo = CL_Rutinas::Campo_Booleano(rs.Value(QStringLiteral("Lote_Preparto_SiNo")));
  if (p.Lote_Preparto_SiNo) {
    p.Id_Lote_Preparto = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Id_Lote_Preparto")));
    // The days are kept as text, because the screen holds what was typed and Loteo_Cambiado
    // compares the two texts.
    p.Dias_Preparto = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Dias_Preparto")));
  }
  p.Id_Lote_Restante = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Id_Lote_Restante")));
  return p;
}

std::vector<Fila_Lote> Filas_Guardadas(dao::Database& base, int cod) {
  std::vector<Fila_Lote> filas;
  dao::Recordset rs = base.OpenRecordset(kLotesDe, QVariantList{cod});
  for (; !rs.Eof(); rs.MoveNext()) filas.push_back(Fila_De(rs));
  return filas;
}

// The stored lot equals the screen's row: the values of criteria that are
// off, and the operator of a row with fewer than two, are not compared.
bool Iguales(const Fila_Lote& guardada, const Fila_Lote& fila) {
  if (guardada.Id_Lote != fila.Id_Lote) return false;
  // Each switch is compared before its values, so from there on testing the screen's switch is
  // enough for both sides. A missing bound counts as 0.
  if (guardada.Produccion_SiNo != fila.Produccion_SiNo) return false;
  if (fila.Produccion_SiNo && (guardada.Produccion_Desde.value_or(0) != fila.Produccion_Desde.value_or(0) ||
                               guardada.Produccion_Hasta.value_or(0) != fila.Produccion_Hasta.value_or(0)))
    return false;
  if (guardada.Dias_Lactancia_SiNo != fila.Dias_Lactancia_SiNo) return false;
  if (fila.Dias_Lactancia_SiNo && (guardada.Dias_Lactancia_Desde.value_or(0) != fila.Dias_Lactancia_Desde.value_or(0) ||
                                   guardada.Dias_Lactancia_Hasta.value_or(0) != fila.Dias_Lactancia_Hasta.value_or(0)))
    return false;
  if (guardada.Cantidad_Partos_SiNo != fila.Cantidad_Partos_SiNo) return false;
  if (fila.Cantidad_Partos_SiNo &&
      (guardada.Cantidad_Partos_Desde.value_or(0) != fila.Cantidad_Partos_Desde.value_or(0) ||
       guardada.Cantidad_Partos_Hasta.value_or(0) != fila.Cantidad_Partos_Hasta.value_or(0)))
    return false;
  if (guardada.Estado_Reproductivo_SiNo != fila.Estado_Reproductivo_SiNo) return false;
  if (fila.Estado_Reproductivo_SiNo && guardada.Estado_Reproductivo != fila.Estado_Reproductivo) return false;
  // All four switches are equal by now, so both rows have the same number of criteria. The stored
  // operator is compared with the effective one, since that is what Guardar writes.
  if (fila.CantidadCondiciones() >= 2 && guardada.Operador != fila.Operador_Efectivo()) return false;
  return true;
}

// Position `i` of `lotes` from a row: its number, name and operator as
// given, each criterion's switch and, only while it is on, its values.
void Poner_Lote(CLotes& lotes, int i, const Fila_Lote& f, int nLote, const QString& operador) {
  lotes.setN_Lote(i, nLote);
  lotes.setId_Lote(i, f.Id_Lote);
  lotes.setDias_Lactancia_SiNo(i, f.Dias_Lactancia_SiNo);
  if (f.Dias_Lactancia_SiNo) {
    lotes.setDias_Lactancia_Desde(i, f.Dias_Lactancia_Desde.value_or(0));
    lotes.setDias_Lactancia_Hasta(i, f.Dias_Lactancia_Hasta.value_or(0));
  }
  lotes.setProduccion_SiNo(i, f.Produccion_SiNo);
  if (f.Produccion_SiNo) {
    lotes.setProduccion_Desde(i, f.Produccion_Desde.value_or(0));
    lotes.setProduccion_Hasta(i, f.Produccion_Hasta.value_or(0));
  }
  lotes.setCantidad_Partos_SiNo(i, f.Cantidad_Partos_SiNo);
  if (f.Cantidad_Partos_SiNo) {
    lotes.setCantidad_Partos_Desde(i, f.Cantidad_Partos_Desde.value_or(0));
    lotes.setCantidad_Partos_Hasta(i, f.Cantidad_Partos_Hasta.value_or(0));
  }
  lotes.setEstado_Reproductivo_SiNo(i, f.Estado_Reproductivo_SiNo);
  if (f.Estado_Reproductivo_SiNo) lotes.setEstado_Reproductivo(i, f.Estado_Reproductivo);
  lotes.setOperador(i, operador);
}

}  // namespace

int Fila_Lote::CantidadCondiciones() const {
  return int(Dias_Lactancia_SiNo) + int(Produccion_SiNo) + int(Cantidad_Partos_SiNo) + int(Estado_Reproductivo_SiNo);
}

QString Fila_Lote::Operador_Efectivo() const {
  // Only an exact "Y" joining two or more criteria counts; an empty operator, another text or a
  // lone criterion gives "O".
  return CantidadCondiciones() > 1 && Operador == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("O");
}

bool Fila_Lote::Falta_Dato() const {
  // A row without criteria is incomplete. For those that are on, both ends of the range are
  // needed; the reproductive state has no range, so it is not looked at here.
  if (CantidadCondiciones() == 0) return true;
  if (Dias_Lactancia_SiNo && (!Dias_Lactancia_Desde || !Dias_Lactancia_Hasta)) return true;
  if (Produccion_SiNo && (!Produccion_Desde || !Produccion_Hasta)) return true;
  if (Cantidad_Partos_SiNo && (!Cantidad_Partos_Desde || !Cantidad_Partos_Hasta)) return true;
  return false;
}

bool Falta_Ingresar_Datos(const Pantalla_Loteo& pantalla) {
  // Only emptiness is tested here; whether the days are a whole number is checked by Guardar.
  if (pantalla.Lote_Preparto_SiNo && pantalla.Dias_Preparto.isEmpty()) return true;
  // The pre-calving lot is enough by itself: a definition with it and no rows is complete, but one
  // without it needs at least one row.
  if (!pantalla.Lote_Preparto_SiNo && pantalla.Filas.empty()) return true;
  for (const Fila_Lote& f : pantalla.Filas) {
    if (f.Falta_Dato()) return true;
  }
  return false;
}

std::optional<CLoteo> Datos_Loteo(const Pantalla_Loteo& pantalla) {
  if (Falta_Ingresar_Datos(pantalla)) {
    vb::MsgBox(QStringLiteral("Error, Datos loteo incompleto"), vb::vbOKOnly);
    return std::nullopt;
  }
  CLoteo l;
  l.Lote_Preparto_SiNo = pantalla.Lote_Preparto_SiNo;
  if (l.Lote_Preparto_SiNo) {
    l.Dias_Preparto = vb::ReadLong(pantalla.Dias_Preparto).value;
    l.Id_Lote_Preparto = pantalla.Id_Lote_Preparto;
  }
  // The size has to be set before the loop, which both takes its limit from it and fills positions
  // 1 to Cantidad.
  l.Lote.setCantidad(static_cast<int>(pantalla.Filas.size()));
  for (int i = 1; i <= l.Lote.Cantidad(); ++i) {
    const Fila_Lote& f = pantalla.Filas[static_cast<std::size_t>(i - 1)];
    Poner_Lote(l.Lote, i, f, i, f.Operador_Efectivo());
  }
  l.Id_Lote_Restante = pantalla.Id_Lote_Restante;
  return l;
}

int CantidadLotes(const Pantalla_Loteo& pantalla) {
  // The last 1 is the remaining lot, which every definition has. A pre-calving lot and two rows
  // make 4.
  return static_cast<int>(pantalla.Filas.size()) + (pantalla.Lote_Preparto_SiNo ? 1 : 0) + 1;
}

// Lots are numbered as pre-calving, rows, remaining. With a pre-calving lot and two rows, 1 is the
// pre-calving lot, 2 and 3 are the rows and 4 is the remaining lot; without the pre-calving lot
// the rows start at 1.
QString Id_Lote(const Pantalla_Loteo& pantalla, int indice) {
  if (indice < 1 || indice > CantidadLotes(pantalla))
    vb::Raise(kErrorIndiceLote, QStringLiteral("Índice de lote no válido"));
  if (pantalla.Lote_Preparto_SiNo) {
    if (indice == 1) return pantalla.Id_Lote_Preparto;
    // Takes the pre-calving lot out of the count, so that from here the rows are 1 to Filas.size()
    // in both cases.
    --indice;
  }
  if (indice <= static_cast<int>(pantalla.Filas.size())) return pantalla.Filas[static_cast<std::size_t>(indice - 1)].Id_Lote;
  return pantalla.Id_Lote_Restante;
}

std::optional<int> Dias_Enteros(const QString& texto) {
  // Signs, decimals and an empty text are refused. Nine digits at most keep the value at or below
  // 999999999, so toInt cannot overflow an int.
  static const QRegularExpression entero(QStringLiteral("^[0-9]{1,9}$"));
  if (!entero.match(texto).hasMatch()) return std::nullopt;
  return texto.toInt();
}

// Builds the same object as Datos_Loteo but from the tables, without the completeness check or any
// message. A Null code and a code with no row both give nothing, so the caller need not tell them
// apart.
std::optional<CLoteo> Leer_Loteo(dao::Database& base, const QVariant& codLoteo) {
  if (vb::IsNull(codLoteo) || !codLoteo.isValid()) return std::nullopt;
  const int cod = CL_Rutinas::Campo_Long(codLoteo);
  dao::Recordset cabecera = base.OpenRecordset(QStringLiteral("SELECT * FROM Loteos WHERE Cod_Loteo = ?"), QVariantList{cod});
  if (cabecera.Eof()) return std::nullopt;
  const Pantalla_Loteo p = Cabecera_De(cabecera);
  CLoteo l;
  l.Lote_Preparto_SiNo = p.Lote_Preparto_SiNo;
  if (l.Lote_Preparto_SiNo) {
    // Read again from the record as a number, because the head in `p` carries the days as text.
    l.Dias_Preparto = CL_Rutinas::Campo_Long(cabecera.Value(QStringLiteral("Dias_Preparto")));
    l.Id_Lote_Preparto = p.Id_Lote_Preparto;
  }
  const std::vector<Fila_Lote> filas = Filas_Guardadas(base, cod);
  l.Lote.setCantidad(static_cast<int>(filas.size()));
  for (int i = 1; i <= l.Lote.Cantidad(); ++i) {
    const Fila_Lote& f = filas[static_cast<std::size_t>(i - 1)];
    // Keeps the stored lot number, and fills in "O" for the operator, which Guardar leaves Null in
    // rows with fewer than two criteria.
    Poner_Lote(l.Lote, i, f, f.Indice, f.Operador.isEmpty() ? QStringLiteral("O") : f.Operador);
  }
  l.Id_Lote_Restante = p.Id_Lote_Restante;
  return l;
}

// Lists the farm's definitions other than the current one, from oldest to newest. Without a
// current code the list is empty, even if the farm has definitions.
std::vector<Definicion_Anterior> Definiciones_Anteriores(dao::Database& base, int nEntidad, int nProductor,
                                                         int nTambo, const QVariant& codActual) {
  std::vector<Definicion_Anterior> lista;
  if (vb::IsNull(codActual) || !codActual.isValid()) return lista;
  const int actual = CL_Rutinas::Campo_Long(codActual);
  struct Fila {
    int cod;
    vb::Date fecha;
  };
  std::vector<Fila> filas;
  dao::Recordset rs = base.OpenRecordset(
      QStringLiteral(
          "SELECT Cod_Loteo, Fecha FROM Loteos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
          "AND Cod_Loteo <> ? ORDER BY Fecha NULLS FIRST, Cod_Loteo"),
      QVariantList{nEntidad, nProductor, nTambo, actual});
  for (; !rs.Eof(); rs.MoveNext())
    filas.push_back({CL_Rutinas::Campo_Long(rs.Value(0)), CL_Rutinas::Campo_Fecha(rs.Value(1))});
  const auto mismoDia = [&](std::size_t i, std::size_t j) {
    // Days are compared without their time. The test on `j` lets the caller ask about the row
    // after the last, which gives false.
    return j < filas.size() && std::floor(filas[i].fecha.serial) == std::floor(filas[j].fecha.serial);
  };
  int numero = 0;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    // The first test also keeps i - 1 from wrapping round at 0. The count restarts with each new
    // day.
    if (i == 0 || !mismoDia(i - 1, i)) numero = 0;
    QString texto = QStringLiteral("Definición del loteo utilizada en de la fecha ") + arbol::FechaCorta(filas[i].fecha);
    // Only days with several definitions are numbered: for dates 3, 5, 5 and 8 of a month, the
    // texts end with nothing, (1), (2) and nothing. Looking at the next row is what gives the
    // first of a group its (1).
    if ((i > 0 && mismoDia(i - 1, i)) || mismoDia(i, i + 1)) texto += QStringLiteral(" (%1)").arg(++numero);
    lista.push_back({filas[i].cod, texto});
  }
  return lista;
}

Definiciones_Loteo::Definiciones_Loteo(dao::Database& base, int nEntidad, int nProductor, int nTambo)
    : base_(base), entidad_(nEntidad), productor_(nProductor), tambo_(nTambo) {}

// Reads the heads only and leaves Filas empty; callers fetch the lots of the definitions they need
// with Filas_Guardadas.
std::vector<Definiciones_Loteo::Guardado> Definiciones_Loteo::Leer_Definiciones() const {
  std::vector<Guardado> definiciones;
  dao::Database base = base_;
  dao::Recordset rs =
      base.OpenRecordset(QStringLiteral("SELECT * FROM Loteos WHERE N_Entidad = ? AND N_Productor = ? AND "
                                        "N_Tambo = ? ORDER BY Fecha NULLS FIRST, Cod_Loteo"),
                         QVariantList{entidad_, productor_, tambo_});
  for (; !rs.Eof(); rs.MoveNext()) {
    Guardado g{CL_Rutinas::Campo_Long(rs.Value(QStringLiteral("Cod_Loteo"))), Cabecera_De(rs)};
    definiciones.push_back(std::move(g));
  }
  return definiciones;
}

// Compares the heads first, so lots are read only for definitions whose head matches. False means
// an equal definition is already stored, and codLoteo_ is then its code, which the update in
// Guardar relies on.
bool Definiciones_Loteo::Loteo_Cambiado(const Pantalla_Loteo& pantalla) {
  for (const Guardado& g : Leer_Definiciones()) {
    const Pantalla_Loteo& s = g.pantalla;
    if (s.Lote_Preparto_SiNo != pantalla.Lote_Preparto_SiNo) continue;
    // The name and days of the pre-calving lot count only while it is on, since Cabecera_De does
    // not fill them otherwise.
    if (pantalla.Lote_Preparto_SiNo &&
        (s.Id_Lote_Preparto != pantalla.Id_Lote_Preparto || s.Dias_Preparto != pantalla.Dias_Preparto))
      continue;
    if (s.Id_Lote_Restante != pantalla.Id_Lote_Restante) continue;
    codLoteo_ = g.cod;
    const std::vector<Fila_Lote> guardadas = Filas_Guardadas(base_, g.cod);
    if (guardadas.size() != pantalla.Filas.size()) continue;
    bool iguales = true;
    for (std::size_t i = 0; i < guardadas.size() && iguales; ++i) iguales = Iguales(guardadas[i], pantalla.Filas[i]);
    if (iguales) return false;
  }
  return true;
}

bool Definiciones_Loteo::Guardar(const Pantalla_Loteo& pantalla, dao::Recordset& tambo) {
  // Refused before anything is read or written, so the stored data stay as they were. With the
  // pre-calving lot off, whatever the days field holds is ignored.
  if (pantalla.Lote_Preparto_SiNo && !Dias_Enteros(pantalla.Dias_Preparto)) {
    vb::MsgBox(QStringLiteral("La cantidad de días preparto debe ser un número entero"), vb::vbExclamation);
    return false;
  }
  const bool cambiado = Loteo_Cambiado(pantalla);
  const int previo = codLoteo_;
  const vb::Date hoy = vb::Today();
  try {
    // The definition, its lots and the farm's row are written in one transaction, so that the farm
    // does not end up pointing at a half-written definition.
    dao::RunInTransaction(base_, [&] {
      if (cambiado) {
        base_.Execute(QStringLiteral("INSERT INTO Loteos (Fecha, N_Entidad, N_Productor, N_Tambo, Lote_Preparto_SiNo, "
                                     "Id_Lote_Preparto, Dias_Preparto, Id_Lote_Restante) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QVariant::fromValue(hoy), entidad_, productor_, tambo_, pantalla.Lote_Preparto_SiNo,
                       pantalla.Lote_Preparto_SiNo ? QVariant(pantalla.Id_Lote_Preparto) : vb::Null(),
                       pantalla.Lote_Preparto_SiNo ? QVariant(*Dias_Enteros(pantalla.Dias_Preparto)) : vb::Null(),
                       pantalla.Id_Lote_Restante});
        // Taken right after the insert into Loteos, before any other insert could change it; the
        // lots and the farm's row below are tied to this code.
        codLoteo_ = static_cast<int>(base_.LastInsertId());
        // Clears any lots already filed under the new code, which would otherwise be read back
        // mixed with the ones inserted next.
        base_.Execute(QStringLiteral("DELETE FROM Lotes WHERE Cod_Loteo = ?"), {codLoteo_});
        int n = 0;
        for (const Fila_Lote& f : pantalla.Filas) {
          const bool dias = f.Dias_Lactancia_SiNo, prod = f.Produccion_SiNo, partos = f.Cantidad_Partos_SiNo,
                     estado = f.Estado_Reproductivo_SiNo;
          // Values of criteria that are off go in as Null, and so does the operator of a row with
          // fewer than two. Iguales skips the same fields, so leftovers on the screen do not make
          // a definition look changed.
          base_.Execute(
              QStringLiteral("INSERT INTO Lotes (Cod_Loteo, N_Lote, Id_Lote, Dias_Lactancia_SiNo, Dias_Lactancia_Desde, "
                             "Dias_Lactancia_Hasta, Produccion_SiNo, Produccion_Desde, Produccion_Hasta, "
                             "Cantidad_Partos_SiNo, Cantidad_Partos_Desde, Cantidad_Partos_Hasta, "
                             "Estado_Reproductivo_SiNo, Estado_Reproductivo, Operador) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {codLoteo_, n, f.Id_Lote, dias, dias ? Opcional(f.Dias_Lactancia_Desde) : vb::Null(),
               dias ? Opcional(f.Dias_Lactancia_Hasta) : vb::Null(), prod,
               prod ? Opcional(f.Produccion_Desde) : vb::Null(), prod ? Opcional(f.Produccion_Hasta) : vb::Null(),
               partos, partos ? Opcional(f.Cantidad_Partos_Desde) : vb::Null(),
               partos ? Opcional(f.Cantidad_Partos_Hasta) : vb::Null(), estado,
               estado ? QVariant(f.Estado_Reproductivo) : vb::Null(),
               f.CantidadCondiciones() >= 2 ? QVariant(f.Operador_Efectivo()) : vb::Null()});
          ++n;
        }
      } else {
        // An equal definition is reused by moving its date to today, so saving the same screen
        // twice adds no second copy. The farm's keys in the condition keep the update within this
        // farm.
        const qint64 cambiadas =
            base_.Execute(QStringLiteral("UPDATE Loteos SET Fecha = ? WHERE Cod_Loteo = ? AND N_Entidad = ? AND "
                                         "N_Productor = ? AND N_Tambo = ?"),
                          {QVariant::fromValue(hoy), codLoteo_, entidad_, productor_, tambo_});
        // No row updated means the definition is gone; raising here leaves the transaction before
        // the farm's row is touched.
        if (cambiadas == 0) vb::Raise(kErrorLoteoNoEncontrado, QStringLiteral("No se encontró el loteo"));
      }
      // `tambo` must already stand on the farm's row. This comes last because a new definition's
      // code is known only after its insert.
      tambo.Edit();
      tambo.SetValue(QStringLiteral("Cod_loteo_Actual"), codLoteo_);
      tambo.SetValue(QStringLiteral("Actualizar_loteo"), true);
      tambo.Update();
      // Puts the recordset back on the row just written, so the caller goes on reading the same
      // farm.
      tambo.SetBookmark(tambo.LastModified());
    });
  } catch (...) {
    // The failure may come before Edit or after Update, so the edit is cancelled only if one is
    // still open.
    if (tambo.GetEditMode() != dao::EditMode::None) tambo.CancelUpdate();
    codLoteo_ = previo;
    // The caller gets the error itself; a false result is kept for refused days.
    throw;
  }
  return true;
}

// Searches only among this farm's definitions, so a code that belongs to another farm gives
// nothing.
std::optional<Pantalla_Loteo> Definiciones_Loteo::CargarLoteo(int nCodLoteo) {
  codLoteo_ = nCodLoteo;
  for (Guardado& g : Leer_Definiciones()) {
    if (g.cod != nCodLoteo) continue;
    g.pantalla.Filas = Filas_Guardadas(base_, g.cod);
    for (Fila_Lote& f : g.pantalla.Filas) {
      // With fewer than two criteria there is nothing to join, so an operator left in the table is
      // not shown.
      if (f.CantidadCondiciones() < 2) f.Operador.clear();
    }
    return std::move(g.pantalla);
  }
  return std::nullopt;
}

}  // namespace loteo
