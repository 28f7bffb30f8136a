#include "corvanel/herd/reglas_lactancia.h"

#include "common/dao/database.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/estado_animal.h"

namespace {

// An abortion starts a lactation this many days after a service, or after
// the lactation start before it.
constexpr double kDias_Desde_Servicio = 152;
constexpr double kDias_Desde_Lactancia = 200;

// The day number of a date: its value rounded half to even.
double Dia(const vb::Date& fecha) {
  return vb::RoundHalfEven(fecha.serial);
}
QVariant Como_Fecha(double dia) {
  return QVariant::fromValue(vb::Date(dia));
}

vb::Date Fecha_Evento(const dao::Recordset& rs) {
  return CL_Rutinas::Campo_Fecha(rs.Value(QStringLiteral("Fecha_Evento")));
}
qint32 Campo(const dao::Recordset& rs, const char* nombre) {
  return CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(nombre)));
}

// Puts Rs_Eventos_Animal on the last of the animal's events before day `dia`
// that meets `condicion`, leaving out row `excluido`; false when none does.
bool Ultimo_Antes(const QString& condicion, double dia, qint32 excluido) {
  Rs_Eventos_Animal.FindLast(condicion + QStringLiteral(" And [Fecha_Evento] < ? And [N_Evento] <> ?"),
                             {Como_Fecha(dia), excluido});
  return !Rs_Eventos_Animal.NoMatch();
}

// Puts Rs_Eventos_Animal on the animal's last lactation start before day
// `dia`, leaving out row `excluido`; false when there is none. An event
// whose code is damage starts none, whatever its mark.
bool Ultimo_Inicio_Antes(double dia, qint32 excluido) {
  const QString criterio =
      QStringLiteral("[IniciaNuevaLactancia] = True And [Fecha_Evento] < ? And [N_Evento] <> ?");
  const QVariantList valores{Como_Fecha(dia), excluido};
  for (Rs_Eventos_Animal.FindLast(criterio, valores); !Rs_Eventos_Animal.NoMatch();
       Rs_Eventos_Animal.FindPrevious(criterio, valores)) {
    const qint16 codigo = Codigo_Evento::Leido(Rs_Eventos_Animal.Value(QStringLiteral("Cod_Evento")));
    if (Codigo_Evento::Inicia_Lactancia(codigo, true)) return true;
  }
  return false;
}

// Releases Rs_Eventos_Animal when it goes out of scope.
struct Liberar_Eventos_Animal {
  ~Liberar_Eventos_Animal() { Rs_Eventos_Animal = dao::Recordset(); }
};

}  // namespace

namespace CL_Funciones {

bool Inicia_Nueva_Lactancia(const QString& RP, qint32 Cod_Evento, const vb::Date& Fecha, qint32 N_Evento,
                            qint32 Cod_Pendiente, const vb::Date& Fecha_Pendiente, bool Lactancia_Pendiente) {
  return Inicia_Nueva_Lactancia(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, RP, Cod_Evento, Fecha,
                                N_Evento, Cod_Pendiente, Fecha_Pendiente, Lactancia_Pendiente);
}

bool Inicia_Nueva_Lactancia(qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo, const QString& RP,
                            qint32 Cod_Evento, const vb::Date& Fecha, qint32 N_Evento, qint32 Cod_Pendiente,
                            const vb::Date& Fecha_Pendiente, bool Lactancia_Pendiente) {
  if (Cod_Evento == Codigo_Evento::Parto) return true;
  if (Cod_Evento != Codigo_Evento::Aborto) return false;
  CL_Rutinas::Abrir_Eventos_Animal(RP, N_Entidad, N_Productor, N_Tambo);
  const double D = Dia(Fecha);
  const double PD = Dia(Fecha_Pendiente);
  const bool pendienteCuenta = Cod_Pendiente >= 0 && Fecha_Pendiente < Fecha;

  const bool hayFila = Ultimo_Antes(QStringLiteral("[Cod_Evento] In (2, 0, 15)"), D, N_Evento);
  if (!hayFila && !pendienteCuenta) return true;

  // The event before the abortion: the stored one, unless the pending one is later.
  qint32 codigo = Cod_Pendiente;
  vb::Date fecha = Fecha_Pendiente;
  bool lactancia = Lactancia_Pendiente;
  if (hayFila && Fecha_Evento(Rs_Eventos_Animal) > vb::Date(PD)) {
    codigo = Campo(Rs_Eventos_Animal, "Cod_Evento");
    fecha = Fecha_Evento(Rs_Eventos_Animal);
    lactancia = CL_Rutinas::Campo_Booleano(Rs_Eventos_Animal.Value(QStringLiteral("IniciaNuevaLactancia")));
  }

  if (codigo == Codigo_Evento::Servicio) return D - Dia(fecha) >= kDias_Desde_Servicio;
  if (codigo != Codigo_Evento::Parto && codigo != Codigo_Evento::Aborto) return false;
  if (lactancia) return D - Dia(fecha) >= kDias_Desde_Lactancia;
  // A calving or abortion that started no lactation: from the last start.
  if (!Ultimo_Inicio_Antes(D, N_Evento)) return true;
  if (Lactancia_Pendiente && pendienteCuenta) return true;
  const vb::Date inicio = Fecha_Evento(Rs_Eventos_Animal);
  return D - Dia(inicio > vb::Date(PD) ? inicio : Fecha_Pendiente) >= kDias_Desde_Lactancia;
}

qint32 Cantidad_Crias_A_Registrar(qint32 Sexo, qint32 Estado) {
  constexpr qint32 kAmbosMuertos = 4;
  constexpr qint32 kMuerto = 1;
  constexpr qint32 kVivoYMuerto = 5;
  if (Estado == kAmbosMuertos) return 0;
  switch (Sexo) {
    case 2:  // H-H
      return Estado == kVivoYMuerto ? 1 : 2;
    case 3:  // H-M
      return 1;
    case 5:  // H
      return Estado == kMuerto ? 0 : 1;
    default:  // males, nothing recorded, unknown codes
      return 0;
  }
}

qint32 Buscar_Servicio_Del_Parto(const QString& RP, const vb::Date& Fecha_Parto, vb::Date& Fecha_Servicio,
                                 qint32 N_Evento_Servicio_Excluido, qint32 N_Evento_Parto_Excluido,
                                 qint32& N_Evento_Servicio) {
  const Liberar_Eventos_Animal liberar;
  Fecha_Servicio = vb::Date::Zero();
  qint32 toro = 0;
  CL_Rutinas::Abrir_Eventos_Animal(RP);
  if (!Hay_Eventos_Animal) return 0;
  const double D = Dia(Fecha_Parto);
  if (!Ultimo_Antes(QStringLiteral("[Cod_Evento] = 2"), D, N_Evento_Servicio_Excluido)) return 0;

  const vb::Date servicio = Fecha_Evento(Rs_Eventos_Animal);
  Fecha_Servicio = servicio;
  const double gestacion = D - Dia(servicio);
  const QVariant minimo = Rs_Tambos.Value(QStringLiteral("Minimo_Gestacion"));
  const QVariant maximo = Rs_Tambos.Value(QStringLiteral("Maximo_Gestacion"));
  const auto vacio = [](const QVariant& v) { return !v.isValid() || vb::IsNull(v); };
  if (!vacio(minimo) && !vacio(maximo) && gestacion > vb::CDbl(minimo) && gestacion < vb::CDbl(maximo)) {
    toro = Campo(Rs_Eventos_Animal, "HBA_Toro");
    N_Evento_Servicio = Campo(Rs_Eventos_Animal, "N_Evento");
  } else {
    Fecha_Servicio = vb::Date::Zero();
    return 0;
  }
  // A calving between the service and this one: the service led to that one.
  if (Ultimo_Antes(QStringLiteral("[Cod_Evento] = 0"), D, N_Evento_Parto_Excluido) &&
      !(Fecha_Evento(Rs_Eventos_Animal) < servicio)) {
    Fecha_Servicio = vb::Date::Zero();
    return 0;
  }
  return toro;
}

bool Tiene_Muerte_O_Venta(QString& RP, qint32& Tipo) {
  Completar_RP(RP);
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral(
          "SELECT Cod_Evento FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
          "AND RP = ? AND Cod_Evento IN (9, 16) ORDER BY Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST"),
      dao::RecordsetType::Snapshot, {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, RP});
  Tipo = 0;
  const bool hay = !rs.Eof();
  if (hay) Tipo = CL_Rutinas::Campo_Long(rs.Value(0)) == Codigo_Evento::Venta ? 1 : 2;
  rs.Close();
  return hay;
}

}  // namespace CL_Funciones
