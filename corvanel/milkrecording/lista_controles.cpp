#include "corvanel/milkrecording/lista_controles.h"

#include "common/platform/vb_datetime.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace Lista_Controles {

bool Es_Antiguo(const vb::Date& fecha, const vb::Date& hoy) {
  return fecha.DatePart() <= vb::DateAdd(QStringLiteral("m"), -36, hoy.DatePart());
}

bool Se_Puede_Verificar(const vb::Date& fecha, const vb::Date& hoy) {
  return fecha >= vb::DateAdd(QStringLiteral("yyyy"), -1, hoy.DatePart());
}

std::optional<std::pair<QString, int>> Inconsistencias(CDObjeto& raiz, int N_Entidad, int N_Productor, int N_Tambo,
                                                       const vb::Date& fecha) {
  raiz.setFecha(vb::Today());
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
