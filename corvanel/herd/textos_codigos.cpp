/*
 * Turns stored numeric codes into display text, and some texts back into numbers. Catalogue texts
 * pass through Buscar_Texto, which moves the catalogue to a table and then to a code, and tells a
 * missing code apart from an empty text. Descripcion_Evento reads one event row and picks, by the
 * event's type, which of its four codes to look up through Texto_Tipificacion. The origin and farm
 * functions query the database and take the current entity and producer from globals.
 */
#include "corvanel/herd/textos_codigos.h"

#include <array>
#include <optional>

#include "common/dao/database.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"

namespace {

// The somatic-cell scale from grade 3: the representative count and the
// highest count of each grade.
constexpr int kPrimer_Grado = 3;
constexpr qint32 kMenor_Recuento = 130000;
struct Grado {
  qint32 celulas;
  qint32 hasta;
};
// Position 0 is grade 3 and position 32 is grade 35. The upper bounds must stay in rising order,
// because Grado_Por_Celulas takes the first one that the count does not exceed.
constexpr std::array<Grado, 33> kGrados{
    {{140000, 158332},   {168333, 186666},   {196666, 215000},   {225000, 253750},   {263750, 292500},
     {302500, 331250},   {341250, 370000},   {380000, 418000},   {428000, 466000},   {476000, 514000},
     {524000, 562000},   {572000, 610000},   {620000, 670000},   {680000, 730000},   {740000, 790000},
     {800000, 850000},   {860000, 910000},   {920000, 988000},   {998000, 1066000},  {1076000, 1144000},
     {1154000, 1222000}, {1232000, 1300000}, {1310000, 1378000}, {1388000, 1456000}, {1466000, 1534000},
     {1544000, 1612000}, {1622000, 1690000}, {1700000, 1806000}, {1816000, 1922000}, {1932000, 2038000},
     {2048000, 2154000}, {2164000, 2270000}, {2280000, 2300000}}};

// The text of a code of one table of a catalogue; nothing when the table
// does not hold the code. 3451 when the catalogue lacks the table.
std::optional<QString> Buscar_Texto(CTablas& catalogo, qint32 tabla, qint32 codigo, qint16 modo) {
  catalogo.BuscarTablaPorNumero(tabla);
  const std::shared_ptr<CTipificaciones> codigos = catalogo.Tipificacion();
  if (!codigos) vb::Raise(vb::err::ObjectVariableNotSet);
  // A successful search leaves the list on the row found, and the text is read from that row.
  if (!codigos->Buscar(codigo, false)) return std::nullopt;
  return modo == 0 ? codigos->Descripción() : codigos->Abreviatura();
}

// Keeps a missing code, an invalid QVariant, distinct from a code whose text is empty, a valid
// QVariant with an empty string.
QVariant Como_Variant(const std::optional<QString>& texto) {
  return texto ? QVariant(*texto) : QVariant();
}

qint32 Campo(const dao::Recordset& rs, const char* nombre) {
  return CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(nombre)));
}

}  // namespace

namespace CL_Funciones {

qint32 Celulas_Por_Grado(qint32 grado) {
  // Widened to 64 bits so that subtracting 3 cannot overflow for the lowest qint32. Grade 5 gives
  // position 2 and so 196666; grade 2 gives -1, outside the table.
  const qint64 i = static_cast<qint64>(grado) - kPrimer_Grado;
  return i >= 0 && i < static_cast<qint64>(kGrados.size()) ? kGrados[static_cast<size_t>(i)].celulas : -1;
}

qint16 Grado_Por_Celulas(qint32 celulas) {
  if (celulas < kMenor_Recuento) return -1;
  // 250000 exceeds the bounds 158332, 186666 and 215000 and stops at 253750, position 3, so its
  // grade is 6.
  for (size_t i = 0; i < kGrados.size(); ++i)
    if (celulas <= kGrados[i].hasta) return static_cast<qint16>(kPrimer_Grado + static_cast<int>(i));
  return -1;
}

QString Texto_Codigo(CTablas& catalogo, qint32 tabla, qint32 codigo, qint16 modo) {
  return Buscar_Texto(catalogo, tabla, codigo, modo).value_or(QString());
}

QVariant Texto_Tipificacion(qint32 Tabla, qint32 Codigo, qint16 Modo, bool Forzar) {
  return Texto_Tipificacion(Tabla, Codigo, Modo, Forzar, Rs_Eventos);
}

QVariant Texto_Tipificacion(qint32 Tabla, qint32 Codigo, qint16 Modo, bool Forzar, const dao::Recordset& Eventos) {
  if (Tabla == -1 || Codigo == -1) return {};
  try {
    if (Codigo != 0 || Forzar || Tabla == 11 || Tabla == 25)
      return Como_Variant(Buscar_Texto(Tablas_Codigos(), Tabla, Codigo, Modo));
    // No information: named after the event's type.
    const dao::Recordset& eventos = Texto_Evento_Desde_Animal ? Rs_Eventos_Animal : Eventos;
    // While Texto_Evento_Desde_Animal is set, the type comes from Rs_Eventos_Animal even when the
    // caller passed its own Eventos.
    const qint32 tipo = Codigo_Evento::Leido(eventos.Value(QStringLiteral("Cod_Evento")));
    if (Modo == 0) return Tipos_Evento().NombrePorCod_Evento(tipo, true) + QStringLiteral(" S/inf.");
    return Tipos_Evento().NombrePorCod_Evento(tipo, false).left(3) + QStringLiteral(" S/inf.");
  } catch (const vb::RuntimeError&) {
    // A table the catalogue lacks ends here as Empty, which Descripcion_Evento turns into an empty
    // string; Texto_Comentario and Texto_Codigo let the same error through.
    return {};
  }
}

QVariant Texto_Comentario(qint16 Cod_Evento, qint16 Codigo, qint16 Modo) {
  if (Cod_Evento == -1 || Codigo == -1) return {};
  // Event type 7 reads table 107. The look-up runs before Modo is tested, so a missing table
  // raises even for a Modo that would give Empty.
  const std::optional<QString> texto = Buscar_Texto(Tablas_Comentarios(), Cod_Evento + 100, Codigo, Modo);
  return Modo == 0 || Modo == 1 ? Como_Variant(texto) : QVariant();
}

QString Descripcion_Evento() { return Descripcion_Evento(Rs_Eventos); }

QString Descripcion_Evento(const dao::Recordset& Eventos) {
  const dao::Recordset& rs = Eventos;
  const qint32 tipo = Codigo_Evento::Leido(rs.Value(QStringLiteral("Cod_Evento")));
  const qint32 c1 = Campo(rs, "Codigo1");
  const qint32 c2 = Campo(rs, "Codigo2");
  const qint32 c3 = Campo(rs, "Codigo3");
  const qint32 c4 = Campo(rs, "Codigo4");
  // Passes the same row on, so that a code 0 can be named after this event rather than the current
  // row of Rs_Eventos.
  const auto descripcion = [&rs](qint32 tabla, qint32 codigo) {
    return Texto_Tipificacion(tabla, codigo, 0, false, rs).toString();
  };
  const auto abreviatura = [&rs](qint32 tabla, qint32 codigo) {
    return Texto_Tipificacion(tabla, codigo, 1, false, rs).toString();
  };
  // A type the catalogue lacks (damage another program left) is unknown.
  const auto nombre = [tipo] {
    if (tipo != Codigo_Evento::Alta && !Tipo_Evento_Conocido(tipo)) return Evento_Desconocido();
    return Tipos_Evento().NombrePorCod_Evento(tipo, false);
  };
  switch (tipo) {
    case Codigo_Evento::Parto:
      // c2 equal to 2 decides before c1 is looked at: c1 = 5 with c2 = 2 gives only the text of
      // code 2 in table 20.
      if (c2 == 2) return descripcion(20, c2);
      if (c1 == 2) return nombre() + QLatin1Char(' ') + abreviatura(13, c1);
      if (c1 == 5) return nombre() + QLatin1Char(' ') + descripcion(13, c1);
      return nombre();
    case Codigo_Evento::Tacto:
      // With c1 at 0 the first positive code wins, c2 then c3, and c4 is the fallback even at 0:
      // c2 = 0 and c3 = 4 reads code 4 of table 0.
      if (c1 == 0 && c2 > 0) return descripcion(24, c2);
      if (c1 == 0 && c3 > 0) return descripcion(0, c3);
      if (c1 == 0) return descripcion(7, c4);
      if ((c1 == 2 || c1 == 8) && c2 > 0)
        return abreviatura(24, c2) + QStringLiteral(" (") + abreviatura(1, c1) + QLatin1Char(')');
      return descripcion(1, c1);
    case 7:
      return descripcion(18, c1);
    case Codigo_Evento::Enfermedad:
      // Without a positive c1 the event is described by c2 in table 8, the table that Medicacion
      // also uses.
      return c1 > 0 ? descripcion(17, c1) : descripcion(8, c2);
    case Codigo_Evento::Medicacion:
      return descripcion(8, c1);
    case Codigo_Evento::Analisis:
      return QStringLiteral("An. ") + descripcion(14, c1);
    case Codigo_Evento::Indicacion_Especial:
      return descripcion(25, c1);
    default:
      return nombre();
  }
}

qint32 Codigo_Origen(QString& Descripcion) {
  Descripcion = Descripcion.trimmed();
  if (Descripcion.isEmpty()) return 0;
  Rs_Origenes_Animales.FindFirst(QStringLiteral("[Descripcion] = ?"), {Descripcion});
  if (!Rs_Origenes_Animales.NoMatch()) return Campo(Rs_Origenes_Animales, "Cod_Origen");
  Base_Datos.Execute(QStringLiteral("INSERT INTO Origenes_Animales (N_Entidad, N_Productor, Descripcion) "
                                    "VALUES (?, ?, ?)"),
                     {N_Entidad_Corriente, N_Productor_Corriente, Descripcion});
  // Read straight after the insert, since another insert on the connection would replace it.
  const qint32 codigo = static_cast<qint32>(Base_Datos.LastInsertId());
  // Reopens the set that FindFirst searches, so that the next call with this text finds the row
  // instead of inserting it again.
  CL_Rutinas::Abrir_Origenes_Animales();
  return codigo;
}

QVariant Nombre_Productor(qint32 N_Entidad, qint32 N_Productor) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Nombre_Prod FROM Productores WHERE N_Entidad = ? AND N_Productor = ?"),
      dao::RecordsetType::Snapshot, {N_Entidad, N_Productor});
  QVariant nombre;
  if (!rs.Eof()) nombre = CL_Rutinas::Campo_Texto(rs.Value(0));
  rs.Close();
  return nombre;
}

QString Descripcion_Tambo(const QVariant& N_Entidad, const QVariant& N_Productor, const QVariant& N_Tambo,
                          const QVariant& Nombre_Est) {
  // Only an invalid QVariant counts as not given; a 0 or an empty string that is passed is used as
  // it stands.
  const auto o = [](const QVariant& valor, const QVariant& corriente) {
    return valor.isValid() ? valor : corriente;
  };
  const qint32 entidad = vb::CLng(o(N_Entidad, N_Entidad_Corriente));
  const qint32 productor = vb::CLng(o(N_Productor, N_Productor_Corriente));
  const qint32 tambo = vb::CLng(o(N_Tambo, N_Tambo_Corriente));
  const QString nombre = vb::CStr(o(Nombre_Est, Nombre_Tambo_Corriente));
  const QString W = MLenguaje::Tambo_Mayuscula();
  const QString T = vb::Format(tambo, Formato_Tambo);
  // Queries the database each time it is called, which happens only on the branches that name the
  // producer. A producer not found leaves the heading ending in " de ".
  const auto de_productor = [&] {
    return QStringLiteral(" de ") + Nombre_Productor(entidad, productor).toString();
  };
  const auto con_numeros = [&] {
    return W + QLatin1Char(' ') + vb::Format(entidad, Formato_Entidad) + QLatin1Char('-') +
           vb::Format(productor, Formato_Productor) + QLatin1Char('-') + T + de_productor();
  };

  switch (Usar_Programa_Para) {
    case 1:
    case 2:
      return con_numeros();
    case 3: {
      dao::Recordset tambos = Base_Datos.OpenRecordset(
          QStringLiteral("SELECT Nombre_Est FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? "
                         "ORDER BY Nombre_Est COLLATE ES NULLS FIRST"),
          dao::RecordsetType::Snapshot, {entidad, productor});
      const qint64 cantidad = tambos.RecordCount();
      bool otroNombre = false;
      for (; !tambos.Eof(); tambos.MoveNext())
        if (CL_Rutinas::Campo_Texto(tambos.Value(0)) != nombre) otroNombre = true;
      tambos.Close();
      if (cantidad == 0) return con_numeros();
      if (cantidad == 1) return W + de_productor();
      if (!otroNombre) return W + QLatin1Char(' ') + nombre + de_productor();
      return W + QLatin1Char(' ') + T + QStringLiteral(", establecimiento ") + nombre + de_productor();
    }
    default:
      return {};
  }
}

qint32 Numero_RP(const QString& RP) {
  QString resto = RP;
  if (!resto.isEmpty() && !(resto.at(0) >= QLatin1Char('1') && resto.at(0) <= QLatin1Char('9')))
    resto.remove(0, 1);
  return vb::ReadLong(resto).value;
}

}  // namespace CL_Funciones
