/*
 * Works out what two desktop panels have to say, from stored settings and record counts alone.
 * Leer turns the chosen frequency into weights and a limit, weighs the stored counters and, once
 * the sum reaches the limit, has the details and date texts built. Paso_Pendiente looks for the
 * first registration still missing, and Texto and Mas_Informacion put that step into words.
 * Nothing is remembered between calls, but Paso_Pendiente counts the shared result sets, so they
 * must already stand for the current context.
 */
#include "corvanel/mainwindow/paneles_escritorio.h"

#include <QtNumeric>
#include <limits>

#include "common/platform/settings_store.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"

namespace Aviso_Backup {
namespace {

const QString kSeccion = QStringLiteral("Aviso_Backup");

constexpr qint64 kMayor = std::numeric_limits<qint64>::max();
constexpr qint64 kMenor = std::numeric_limits<qint64>::min();

// An overflowing product takes the limit that matches its sign, negative only when the signs of
// the factors differ. The factors come from settings and can be huge; a product wrapped to a
// negative number could keep a due reminder hidden.
qint64 Producto(qint64 a, qint64 b) {
  qint64 r = 0;
  if (qMulOverflow(a, b, &r)) return (a < 0) != (b < 0) ? kMenor : kMayor;
  return r;
}

// A sum overflows only when both terms have the same sign, so the sign of a alone tells which
// limit to return.
qint64 Suma(qint64 a, qint64 b) {
  qint64 r = 0;
  if (qAddOverflow(a, b, &r)) return a < 0 ? kMenor : kMayor;
  return r;
}

qint64 Numero(const char* clave, long predeterminado) {
  return vb::GetSettingLong(kSeccion, QString::fromLatin1(clave), predeterminado);
}

// "3 operaciones " or "1 operación ".
QString Operaciones(qint64 cantidad) {
  // The trailing space belongs to the result, because Detalles appends the kind of operation
  // directly after it.
  return QString::number(cantidad) +
         (cantidad == 1 ? QStringLiteral(" operación ") : QStringLiteral(" operaciones "));
}

}  // namespace

Pesos Pesos_De(long opcion) {
  switch (opcion) {
    case 0: return {5, 3, 1, 150};
    case 1: return {5, 3, 1, 300};
    case 2: return {5, 3, 1, 600};
    case 3:
      return {Numero("Valor_Personalizado_Animales", 5), Numero("Valor_Personalizado_Eventos", 5),
              Numero("Valor_Personalizado_Produccion", 5), Numero("Valor_Personalizado_Limite", 300)};
    default: return {5, 3, 1, 0};
  }
}

// With option 1, 20 animal, 50 event and 40 production operations give 100 + 150 + 40 = 290, below
// the limit of 300; two more animal operations make it 300 and the reminder is due.
qint64 Suma_Ponderada(const Pesos& pesos, qint64 A, qint64 E, qint64 P) {
  return Suma(Suma(Producto(A, pesos.Animales), Producto(E, pesos.Eventos)), Producto(P, pesos.Produccion));
}

QString Detalles(qint64 A, qint64 E, qint64 P, qint64 N) {
  QString texto = Suma(Suma(A, E), P) == 1 ? QStringLiteral("Se realizó ") : QStringLiteral("Se realizaron ");
  if (A > 0) texto += Operaciones(A) + QStringLiteral("con animales");
  if (E > 0) {
    // The comma is used only when production data follows, since the last part brings its own " y
    // ". With A = 3, E = 1 and P = 0 the line reads "Se realizaron 3 operaciones con animales y 1
    // operación de eventos."
    if (A > 0) texto += P < 1 ? QStringLiteral(" y ") : QStringLiteral(", ");
    texto += Operaciones(E) + QStringLiteral("de eventos");
  }
  if (P > 0) {
    if (A > 0 || E > 0) texto += QStringLiteral(" y ");
    texto += Operaciones(P) + QStringLiteral("de datos de controles");
    // New controls are mentioned only as a detail of the production part, so with P at 0 the value
    // of N has no effect.
    if (N == 1) {
      texto += QStringLiteral(" (1 control nuevo)");
    } else if (N > 1) {
      texto += QStringLiteral(" (") + QString::number(N) + QStringLiteral(" controles nuevos)");
    }
  }
  return texto + QLatin1Char('.');
}

QString Linea_Ultimo_Backup(const QString& fecha) {
  const std::optional<vb::Date> dia = vb::ParseDateText(fecha.trimmed());
  // Leer passes "0" when no date is stored, and that must hide the line. Rounding the serial also
  // takes a fraction close to zero, such as 0.25, for day 0.
  if (!dia || vb::RoundHalfEven(dia->serial) == 0) return {};
  return QStringLiteral("Ultimo backup: ") + dia->toQDate().toString(QStringLiteral("dd/MM/yyyy"));
}

Estado Leer() {
  if (vb::GetSettingDouble(kSeccion, QStringLiteral("Recordar_Backup_SiNo"), 1) != 1) return {};
  const Pesos pesos = Pesos_De(vb::GetSettingLong(kSeccion, QStringLiteral("Opcion_Aviso_Backup"), 1));
  const qint64 A = Numero("Cantidad_Operaciones_Animales", 0);
  const qint64 E = Numero("Cantidad_Operaciones_Eventos", 0);
  const qint64 P = Numero("Cantidad_Operaciones_DatosProduccion", 0);
  // A sum equal to the limit already shows the reminder. The new controls are read only after this
  // test because they carry no weight.
  if (Suma_Ponderada(pesos, A, E, P) < pesos.Limite) return {};
  const qint64 N = Numero("Cantidad_Operaciones_ControlesNuevos", 0);
  return {true, Detalles(A, E, P, N),
          Linea_Ultimo_Backup(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"),
                                             QStringLiteral("0")))};
}

}  // namespace Aviso_Backup

namespace Guia_Inicial {
namespace {

constexpr qint64 kAnimales_Minimos = 10;
constexpr qint64 kEventos_Suficientes = 100;  // on the farm: the guide is done
constexpr qint64 kEventos_Base = 10;          // in the database, other than registrations
constexpr int kCod_Evento_Alta = 100;         // the registration of an animal

}  // namespace

// The order of the tests is the order in which the user is guided: a later step is reported only
// when the earlier ones are satisfied, so moving a test changes which advice appears first.
Paso Paso_Pendiente() {
  if (Rs_Entidades.RecordCount() == 0) return Paso::Entidad;
  if (Rs_Productores.RecordCount() == 0) return Paso::Productores;
  if (Rs_Tambos.RecordCount() == 0) return Paso::Tambos;
  if (Rs_Animales.RecordCount() < kAnimales_Minimos) return Paso::Animales;
  const qint64 eventos = Rs_Eventos.RecordCount();
  if (eventos == 0) return Paso::Eventos;
  // A farm with this many events ends the guide without querying the whole database.
  if (eventos >= kEventos_Suficientes) return Paso::Ninguno;
  // Counted up to the number that matters.
  const qint64 enLaBase =
      Base_Datos
          .Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Eventos WHERE Cod_Evento <> ? LIMIT ?) "
                                 "AS primeros"),
                  {kCod_Evento_Alta, kEventos_Base})
          .toLongLong();
  // The inner LIMIT stops the count at 10, so the result is 0 to 10 and only "fewer than 10" can
  // be told from it. A farm with 40 events stays on this step while the database holds 8 that are
  // not registrations.
  return enLaBase < kEventos_Base ? Paso::Eventos : Paso::Ninguno;
}

QString Texto(Paso paso, const QString& tambos) {
  switch (paso) {
    case Paso::Entidad:
      return QStringLiteral(
          "Es necesario que dé de alta una entidad o agrupación de productores, o servicio veterinario, etc.");
    case Paso::Productores: return QStringLiteral("Es necesario dar de alta uno o más productores.");
    case Paso::Tambos: return QStringLiteral("Es necesario dar de alta uno o más ") + tambos + QLatin1Char('.');
    case Paso::Animales: return QStringLiteral("Es necesario dar de alta los animales.");
    case Paso::Eventos:
      return QStringLiteral("Es necesario dar de alta eventos de los animales (partos, servicios, etc.)");
    case Paso::Ninguno: break;
  }
  // Ninguno leaves the switch and gives an empty text, as there is nothing to ask for.
  return {};
}

QString Mas_Informacion(Paso paso, const QString& tambos, const QString& menuTambos) {
  switch (paso) {
    case Paso::Entidad:
      return QStringLiteral(
          "En el menú 'General', presione 'Entidades', aparecerá un formulario, presionando en el botón 'Nueva' que "
          "aparece abajo podrá dar de alta una entidad.");
    case Paso::Productores:
      return QStringLiteral(
          "En el menú 'General', presione 'Productores', aparecerá un formulario con un botón 'Nuevo' abajo, presione "
          "este botón para dar de alta un productor.");
    case Paso::Tambos:
      return QStringLiteral("En el menú 'General', presione '") + menuTambos +
             QStringLiteral("', aparecerá un formulario; presionando en el botón 'Nuevo' que aparece abajo podrá dar "
                            "de alta ") +
             tambos +
             QStringLiteral(". En el formulario de alta hay una serie de pasos donde se especifica la forma de "
                            "trabajo, parámetros reproductivos, etc.");
    case Paso::Animales:
      return QStringLiteral(
          "En el menú 'Animales', presione 'General Animales', aparecerá un formulario, abajo hay un botón que dice "
          "'Altas'. Presionando este botón aparece una pantalla para efectuar las altas. Luego en ese formulario, "
          "presionando en el botón que dice 'Configuración' puede personalizar los datos que desea cargar de los "
          "animales.");
    case Paso::Eventos:
      return QStringLiteral(
          "En el menú 'Animales', presione 'Cargar Eventos', aparecerá una pantalla donde se efectúan las cargas de "
          "los eventos. Es recomendable al principio cargar al menos el último parto y último servicio de cada "
          "animal.");
    case Paso::Ninguno: break;
  }
  return {};
}

}  // namespace Guia_Inicial
