/*
 * Searches the bull register and shapes the hits into rows for a list. Buscar builds its sets of
 * conditions, counts them for the progress total, then reads them in turn and keeps a bull the
 * first time it appears, so the order of the sets decides the order of the list. It does not test
 * the text itself: Texto_Buscable belongs before it, and Estado_Busqueda words its result
 * afterwards. No state is kept between calls.
 */
#include "corvanel/semen/busqueda_toros.h"

#include <QSet>
#include <limits>

#include "common/dao/database.h"
#include "common/platform/locale_settings.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"

namespace Busqueda_Toros {

namespace {

int Caracteres_Utiles(const QString& texto) {
  int n = 0;
  for (const QChar c : texto)
    if (c != u'*' && c != u'?') ++n;
  return n;
}

// Buscar reads these columns by position, 0 to 3, so a change of their order must be made there
// too.
const QString kCampos = QStringLiteral("SELECT HBA_Toro, RP_Toro, Nombre_Toro, Fec_Nac_Toro FROM TOROS WHERE ");

}  // namespace

Fila Fila_Toro(qint32 hba, const QString& rp, const QString& nombre, const QString& apodo, const QVariant& nacimiento) {
  Fila f;
  f.HBA = hba;
  f.Columnas[0] = QString::number(hba);
  f.Columnas[1] = rp;
  f.Columnas[2] = nombre;
  f.Columnas[3] = apodo;
  // The zero padding makes text order agree with number order: 9 becomes "00000009" and sorts
  // before "00020000".
  f.Columnas[5] = vb::Format(static_cast<double>(hba), QStringLiteral("00000000"));
  f.Columnas[6] = vb::Format(static_cast<double>(Funciones::Numero_En_Texto(rp)), QStringLiteral("00000"));
  if (nacimiento.isValid() && !vb::IsNull(nacimiento)) {
    const QDate dia = vb::CDate(nacimiento).toQDate();
    f.Columnas[4] = dia.toString(platform::ShortDatePattern());
    f.Columnas[7] = dia.toString(QStringLiteral("yyyyMMdd"));
  }
  return f;
}

bool Texto_Buscable(const QString& texto, Criterio criterio) {
  if (texto.trimmed().isEmpty()) return false;
  const int n = Caracteres_Utiles(texto);
  switch (criterio) {
    case Criterio::Contenga:
      return n >= 2;
    case Criterio::Comience:
      // "*a" is refused because Patron would make it "*a*", a search for a single contained
      // character; "*ab" passes.
      return n >= 1 && !(texto.startsWith(u'*') && n == 1);
    case Criterio::Igual:
      return n >= 1;
  }
  return false;
}

QString Codigo(Criterio criterio) {
  switch (criterio) {
    case Criterio::Contenga:
      return QStringLiteral("CT");
    case Criterio::Comience:
      return QStringLiteral("CM");
    case Criterio::Igual:
      break;
  }
  return QStringLiteral("IG");
}

// Wildcards typed by the user stay active under Igual as well: "LA*" is passed on unchanged and
// matches names that begin with LA.
QString Patron(const QString& texto, Criterio criterio) {
  switch (criterio) {
    case Criterio::Contenga:
      return u'*' + texto + u'*';
    case Criterio::Comience:
      return texto + u'*';
    case Criterio::Igual:
      break;
  }
  return texto;
}

Resultado Buscar(const QString& texto, Criterio criterio, const QHash<qint32, QString>& apodos,
                 const std::function<void(int, qint64)>& progreso) {
  struct Conjunto {
    QString filtro;
    QVariantList valores;
  };
  std::vector<Conjunto> conjuntos;
  bool ok = false;
  const double v = texto.trimmed().toDouble(&ok);
  // The upper limit keeps v within the range of an HBA. A smaller number, such as 150, is looked
  // for as RP and name alone.
  const bool porHBA = ok && v >= 20000 && v <= std::numeric_limits<qint32>::max();
  if (porHBA) {
    const qint64 desde = static_cast<qint64>(v);
    if (criterio == Criterio::Igual) {
      conjuntos.push_back({QStringLiteral("HBA_Toro = ?"), {v}});
    } else {
      // 25000 lists the bulls from 25000 to 25500. The sum is made in 64 bits, so it cannot
      // overflow near the qint32 limit.
      conjuntos.push_back({QStringLiteral("HBA_Toro >= ? AND HBA_Toro <= ?"), {v, desde + 500}});
    }
  }
  const QString patron = Patron(texto, criterio);
  conjuntos.push_back({QStringLiteral("jet_like(RP_Toro, ?)"), {patron}});
  conjuntos.push_back({QStringLiteral("jet_like(Nombre_Toro, ?)"), {patron}});

  Resultado r;
  for (const Conjunto& c : conjuntos)
    r.Total += Base_Toros.Scalar(QStringLiteral("SELECT COUNT(*) FROM TOROS WHERE ") + c.filtro, c.valores).toLongLong();
  // Both 26 and 30 rows give 39. The result is at least 13 and lies above the count, so a progress
  // bar can divide by it.
  const qint64 totalProgreso = r.Total / 13 * 13 + 13;

  QSet<qint32> listados;
  for (std::size_t i = 0; i < conjuntos.size(); ++i) {
    dao::Recordset rs = Base_Toros.OpenRecordset(kCampos + conjuntos[i].filtro + QStringLiteral(" ORDER BY HBA_Toro"),
                                                 dao::RecordsetType::Snapshot, conjuntos[i].valores);
    // The first set is the HBA one only when porHBA put it there; otherwise it is the RP set,
    // which must not set the flag.
    if (i == 0 && porHBA) r.Hubo_Por_HBA = !rs.Eof();
    for (; !rs.Eof(); rs.MoveNext()) {
      const qint32 hba = rs.IntValue(0);
      if (!listados.contains(hba)) {
        listados.insert(hba);
        r.Filas.push_back(Fila_Toro(hba, rs.TextValue(1), rs.TextValue(2), apodos.value(hba),
                                          rs.IsNullValue(3) ? QVariant() : QVariant::fromValue(rs.DateValue(3))));
      }
      if (progreso && r.Filas.size() % 13 == 0) progreso(static_cast<int>(r.Filas.size()), totalProgreso);
    }
  }
  return r;
}

QString Estado_Busqueda(const Resultado& resultado) {
  if (resultado.Hubo_Por_HBA) return {};
  const std::size_t n = resultado.Filas.size();
  return n == 1 ? QStringLiteral("1 coincidencia") : QString::number(n) + QStringLiteral(" coincidencias");
}

}  // namespace Busqueda_Toros
