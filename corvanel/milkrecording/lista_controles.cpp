/*
 * Sets the age limits for controls, summarises the farm's recent production per day and builds the
 * inconsistency texts. Produccion_Reciente keeps its last result in Ultima_Lectura, shared by all
 * callers, and reuses it while the mark taken with it still holds for the same statement and
 * values.
 */
#include "corvanel/milkrecording/lista_controles.h"

#include "common/dao/database.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace Lista_Controles {

namespace {
// Test days on or before this day are old (36 months before today).
vb::Date Limite_Antiguo(const vb::Date& hoy) { return vb::DateAdd(QStringLiteral("m"), -36, hoy.DatePart()); }

// What Produccion_Reciente last read, and the mark of that read.
struct Ultima {
  conjuntos::Lectura lectura;
  std::map<qint32, Produccion_Control> produccion;
};
Ultima Ultima_Lectura;
}  // namespace

// The limit day itself is old: with today at 15 May, a control of 15 May three years back is old
// and one of 16 May is not.
bool Es_Antiguo(const vb::Date& fecha, const vb::Date& hoy) { return fecha.DatePart() <= Limite_Antiguo(hoy); }

bool Se_Puede_Verificar(const vb::Date& fecha, const vb::Date& hoy) {
  return fecha >= vb::DateAdd(QStringLiteral("yyyy"), -1, hoy.DatePart());
}

std::map<qint32, Produccion_Control> Produccion_Reciente(const vb::Date& hoy) {
  QString sql = QStringLiteral("SELECT Fecha_Control, COUNT(*)");
  // The columns follow kAnalisis order, which the row reader relies on when it takes fila[2 + a].
  // A Null value fails the comparison and counts as absent.
  for (const Analisis& a : kAnalisis)
    sql += QStringLiteral(", MAX(CASE WHEN %1 <> -1 THEN 1 ELSE 0 END)").arg(QLatin1String(a.Campo));
  sql += QStringLiteral(" FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                        "AND Fecha_Control > ? GROUP BY Fecha_Control");
  const vb::Date limite = Limite_Antiguo(hoy);
  const QVariantList valores = conjuntos::EPT() << limite.serial;  // as the mark compares them
  Ultima& ultima = Ultima_Lectura;
  if (ultima.lectura.Vigente(sql, valores, {"Produccion"}, conjuntos::Grupo_Tambo())) return ultima.produccion;
  // Emptied first, so a read that throws leaves no old result behind.
  ultima = {};
  // The mark is taken before the rows are read, so a write during the read makes it outdated
  // instead of passing unnoticed.
  const conjuntos::Lectura lectura = conjuntos::Lectura::Antes_De_Leer(sql, valores);
  std::map<qint32, Produccion_Control> leidas;
  Base_Datos.ReadRows(sql, conjuntos::EPT() << QVariant::fromValue(limite), [&](const QVariantList& fila) {
    const vb::Date dia = CL_Rutinas::Campo_Fecha(fila[0]);
    // Dates with a time can round to the same day, so counts are added and marks combined: serials
    // 45000.6 and 45001 both land on 45001.
    Produccion_Control& p = leidas[static_cast<qint32>(vb::RoundHalfEven(dia.serial))];
    p.Filas += fila[1].toLongLong();
    for (size_t a = 0; a < kAnalisis.size(); ++a) p.Analisis[a] = p.Analisis[a] || fila[2 + int(a)].toLongLong() != 0;
  });
  ultima = {lectura, leidas};
  return leidas;
}

std::optional<std::pair<QString, int>> Inconsistencias(CDObjeto& raiz, int N_Entidad, int N_Productor, int N_Tambo,
                                                       const vb::Date& fecha) {
  raiz.setFecha(vb::Today());
  // The farm is selected first because the chain below goes through the tree's current selection.
  if (!raiz.SeleccionarTambo(N_Entidad, N_Productor, N_Tambo)) return std::nullopt;
  CDControles& controles = raiz.Entidad().Productor().Establecimiento().Tambo().Control();
  return arbol::InconsistenciasDelControl(controles, fecha);
}

QString Titulo_Inconsistencias(const vb::Date& fecha) {
  return QStringLiteral("Inconsistencias en la carga del control de la fecha ") + vb::DateText(fecha.DatePart()) +
         QStringLiteral(":");
}

QString Texto_Inconsistencias(const QString& informe, int cantidad) {
  return informe + QStringLiteral("\r\nTotal de inconsistencias: ") + QString::number(cantidad) + QStringLiteral(".");
}

}  // namespace Lista_Controles
