#include "corvanel/herd/historia_animal.h"

#include "common/controls/flex_grid.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/textos_codigos.h"

namespace {

constexpr int kAlineacion_Centro = 3;
constexpr int kAlineacion_Izquierda = 0;
// The grid scrolls so that this many rows show up to the last one.
constexpr int kFilas_Visibles = 5;

const QString kPendiente = QStringLiteral("??");

qint32 Campo(const dao::Recordset& rs, const char* nombre) {
  return CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(nombre)));
}
QString Texto(const dao::Recordset& rs, const char* nombre) {
  return CL_Rutinas::Campo_Texto(rs.Value(QString::fromLatin1(nombre)));
}

// Puts `rs` on the first row with that number in `campo`; false when none has it.
bool Buscar(dao::Recordset& rs, const char* campo, qint32 numero) {
  rs.FindFirst(QStringLiteral("[") + QString::fromLatin1(campo) + QStringLiteral("] = ?"), {numero});
  return !rs.NoMatch();
}

// The calf of a single female.
QString Texto_Hembra(const QString& cria) {
  if (cria.isEmpty()) return {};
  if (cria == kPendiente) return QString::fromUtf8("RP cría: pendiente");
  return QString::fromUtf8("RP cría: ") + cria;
}

// The calves of twin females.
QString Texto_Mellizas(const QString& cria, const QString& cria2) {
  QString texto;
  if (cria == kPendiente)
    texto = QStringLiteral("RP pendiente");
  else if (!cria.isEmpty())
    texto = QStringLiteral("RP ") + cria;
  if (cria2.isEmpty()) return texto;
  if (cria2 != kPendiente) return texto + QStringLiteral(" y ") + cria2;
  if (texto == QStringLiteral("RP pendiente")) return QStringLiteral("RP pendientes");
  if (!texto.isEmpty()) return texto + QStringLiteral(" y pendiente");
  return QStringLiteral("RP pendiente y ") + cria2;
}

// The bull of an insemination: its nickname from the farm's semen stock, or
// its number.
QString Apodo_Toro(qint32 hba) {
  if (Tambo_Stock_Semen) {
    if (Rs_Stock_Semen.IsNothing())
      CL_Rutinas::Abrir_Stock_Semen(CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))));
    if (Buscar(Rs_Stock_Semen, "HBA_Toro", hba)) {
      const QString apodo = Texto(Rs_Stock_Semen, "Apodo");
      const QString numero = QString::number(Campo(Rs_Stock_Semen, "HBA_Toro"));
      if (!apodo.trimmed().isEmpty()) return apodo + QStringLiteral(" (") + numero + QLatin1Char(')');
      return numero;
    }
  }
  return (Usar_HBA ? QStringLiteral("HBA: ") : QStringLiteral("Toro: ")) + QString::number(hba);
}

// The bull of a service, by its number.
QString Texto_Toro(qint32 hba) {
  if (hba > 0) return Apodo_Toro(hba);
  if (hba < -1) {
    if (Rs_Toros_Servicio_Natural.IsNothing()) CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
    return Buscar(Rs_Toros_Servicio_Natural, "N_Toro", hba) ? Texto(Rs_Toros_Servicio_Natural, "Nombre")
                                                            : QString();
  }
  return QStringLiteral("Sin Inf. de toro");
}

// The detail of the event at the current row of `rs`, described as `descripcion`.
QString Detalle(const dao::Recordset& rs, const QString& descripcion) {
  switch (Codigo_Evento::Leido(rs.Value(QStringLiteral("Cod_Evento")))) {
    case Codigo_Evento::Parto:
      if (descripcion == QStringLiteral("Aborto")) return {};
      switch (Campo(rs, "Codigo1")) {
        case 0:
          return QStringLiteral("No Info. de sexo");
        case 1:
          return QStringLiteral("Macho");
        case 2:
          return Texto_Mellizas(Texto(rs, "RP_Cria"), Texto(rs, "RP_Cria_2"));
        case 3:
          return QStringLiteral("Mell. H-M");
        case 4:
          return QStringLiteral("Mell. M-M");
        case 5:
          return Texto_Hembra(Texto(rs, "RP_Cria"));
        default:
          return {};
      }
    case Codigo_Evento::Servicio:
      return Texto_Toro(Campo(rs, "HBA_Toro"));
    case Codigo_Evento::Analisis:
      return CL_Funciones::Texto_Tipificacion(11, Campo(rs, "Codigo2"), 0, false).toString();
    case Codigo_Evento::Aborto:
      return CL_Rutinas::Campo_Booleano(rs.Value(QStringLiteral("IniciaNuevaLactancia")))
                 ? QStringLiteral("Inicia lactancia")
                 : QString();
    case Codigo_Evento::Alta:
      return QString::number(Campo(rs, "N_Partos"));
    default:
      return {};
  }
}

// The description of the event at the current row of `rs`; a service with
// an inseminator gets his name.
QString Descripcion(const dao::Recordset& rs) {
  QString texto = CL_Funciones::Descripcion_Evento(rs);
  const qint32 inseminador = Campo(rs, "N_Inseminador");
  if (Codigo_Evento::Leido(rs.Value(QStringLiteral("Cod_Evento"))) == Codigo_Evento::Servicio &&
      Campo(rs, "HBA_Toro") > -1 && inseminador > 0) {
    if (Rs_Inseminadores.IsNothing()) CL_Rutinas::Abrir_Inseminadores();
    if (Buscar(Rs_Inseminadores, "N_Inseminador", inseminador))
      texto += QStringLiteral(" - ") + Texto(Rs_Inseminadores, "Nombre_Inseminador");
  }
  return texto;
}

void Celda(controls::FlexGrid& grilla, int fila, int columna, int alineacion, const QString& texto) {
  grilla.setRow(fila);
  grilla.setCol(columna);
  if (alineacion >= 0) grilla.setCellAlignment(alineacion);
  grilla.setTextMatrix(fila, columna, texto);
}

}  // namespace

namespace CL_Rutinas {

void Mostrar_Historia_Animal(controls::FlexGrid& grilla, QString& RP) {
  CL_Funciones::Completar_RP(RP);
  grilla.Clear();
  if (Rs_Eventos.IsNothing()) Abrir_Eventos(false, false);
  // Events written since the farm's events were opened (by this program or
  // another computer) are shown: the animal's own are then read, alone, and
  // Rs_Eventos stays as it stands, on its row, for its other users (who
  // open it again when they need what was written since: Eventos_Al_Dia
  // tells them).
  const bool al_dia = Eventos_Al_Dia();
  dao::Recordset rs = al_dia ? Rs_Eventos : Eventos_Del_Animal(RP);
  std::optional<dao::Bookmark> volver;
  if (al_dia && rs.AbsolutePosition() > 0) volver = rs.GetBookmark();

  grilla.setRows(1);
  grilla.setVisible(false);
  grilla.setRows(2);
  grilla.setTextMatrix(0, 0, QStringLiteral("Fecha"));
  grilla.setTextMatrix(0, 1, QStringLiteral("Evento"));

  int n = 1;
  const auto mostrar = [&] {
    if (grilla.Rows() < n + 1) grilla.setRows(n + 1);
    // A date another program damaged reads as Null: shown empty.
    const QVariant fecha = rs.Value(QStringLiteral("Fecha_Evento"));
    Celda(grilla, n, 0, kAlineacion_Centro,
          vb::IsNull(fecha) ? QString() : vb::Format(Campo_Fecha(fecha), QStringLiteral("dd/mm/yy")));
    const QString descripcion = Descripcion(rs);
    Celda(grilla, n, 1, kAlineacion_Izquierda, descripcion);
    Celda(grilla, n, 2, kAlineacion_Izquierda, Detalle(rs, descripcion));
    Celda(grilla, n, 3, -1, QString::number(Campo(rs, "N_Evento")));
    ++n;
  };
  // The registration event first; then the others, leaving it out.
  const QString delAnimal = QStringLiteral("[RP] = ?");
  QString criterio = delAnimal;
  rs.FindFirst(delAnimal + QStringLiteral(" And [Cod_Evento] = 100"), {RP});
  if (!rs.NoMatch()) {
    mostrar();
    criterio += QStringLiteral(" And ") + QLatin1String(Codigo_Evento::kCriterio_No_Alta);
  }
  for (rs.FindFirst(criterio, {RP}); !rs.NoMatch(); rs.FindNext(criterio, {RP})) mostrar();

  if (grilla.Rows() == 2 && grilla.TextMatrix(1, 1).isEmpty()) grilla.setRows(1);
  if (n > kFilas_Visibles) grilla.setTopRow(n - kFilas_Visibles);
  if (volver) rs.SetBookmark(*volver);
  grilla.setVisible(true);
}

}  // namespace CL_Rutinas
