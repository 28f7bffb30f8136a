/*
 * Reads and writes the settings of production entry and derives from them the column colours and
 * the conversion of somatic-cell cells. When the entry mode changes, Hay_Cambio_Modo tells whether
 * cells need converting and Convertir_Celda_Cel_Som rewrites one cell at a time. No state is kept
 * here; the caller holds the previous mode and passes it in.
 */
#include "corvanel/milkrecording/configuracion_carga_produccion.h"

#include <cmath>
#include <limits>

#include "common/platform/safe_number.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "corvanel/herd/textos_codigos.h"

namespace Config_Carga_Produccion {

namespace {

const QString kModo = QStringLiteral("Modo_Carga_Cel_Som");
const QString kColor = QStringLiteral("Color_Columna");
const QString kEventos = QStringLiteral("Permitir_Cargar_Eventos");

// A number that does not fit gives the default instead of being cut to 16 bits: 65536 would
// otherwise become 0, which is a valid mode and a valid colour.
qint16 Entero_16(long valor, qint16 predeterminado) {
  if (valor < std::numeric_limits<qint16>::min() || valor > std::numeric_limits<qint16>::max()) return predeterminado;
  return static_cast<qint16>(valor);
}

}  // namespace

Configuracion Leer_Configuracion() {
  const QString seccion = QString::fromLatin1(kSeccion);
  Configuracion valores;
  valores.Color_Columna = Entero_16(vb::GetSettingLong(seccion, kColor, 1), 1);
  valores.Modo_Carga_Cel_Som = Entero_16(vb::GetSettingLong(seccion, kModo, 1), 1);
  valores.Permitir_Cargar_Eventos = vb::GetSettingLong(seccion, kEventos, 1) != 0;
  return valores;
}

void Guardar_Configuracion(const Configuracion& valores) {
  const QString seccion = QString::fromLatin1(kSeccion);
  vb::SaveSetting(seccion, kColor, QString::number(valores.Color_Columna));
  vb::SaveSetting(seccion, kModo, QString::number(valores.Modo_Carga_Cel_Som));
  vb::SaveSetting(seccion, kEventos, valores.Permitir_Cargar_Eventos ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<Colores_Columnas> Colores_De(qint16 Color_Columna) {
  switch (Color_Columna) {
    case 0: {
      const controls::OleColor fondo = controls::SystemColor::WindowBackground;
      return Colores_Columnas{fondo, fondo, fondo, fondo};
    }
    case 1:
      // Blue is the high byte and red the low one, so 0x00F0FFFF is a pale yellow. Option 2 lowers
      // the same bytes to C0 for stronger shades of the same hues.
      return Colores_Columnas{0x00F0FFFF, 0x00F0FFF0, 0x00F0F0FF, 0x00FFFFF0};
    case 2:
      return Colores_Columnas{0x00C0FFFF, 0x00C0FFC0, 0x00C0C0FF, 0x00FFFFC0};
    default:
      return std::nullopt;
  }
}

bool Hay_Cambio_Modo(bool Usa_Cel_Som, qint16 Modo_Cel_Som_Anterior, qint16 Modo_Carga_Cel_Som) {
  return Usa_Cel_Som && Modo_Cel_Som_Anterior != Modo_Carga_Cel_Som;
}

QString Convertir_Celda_Cel_Som(const QString& texto, qint16 Modo_Cel_Som_Anterior) {
  if (texto.isEmpty()) return texto;
  const vb::NumberReading<double> leido = vb::ReadVal(texto);
  if (leido.status == vb::NumberStatus::OutOfRange) return texto;
  const double numero = vb::RoundHalfEven(leido.value);
  // A cell holds at most 7 characters; anything beyond 32 bits has no
  // counterpart in either direction.
  if (!std::isfinite(numero) || std::fabs(numero) > std::numeric_limits<qint32>::max()) return texto;
  // The range test above must come first, because casting a double that does not fit in 32 bits is
  // undefined.
  const auto valor = static_cast<qint32>(numero);
  // The previous mode names what the cell holds now: 0 means a count, to be turned into a grade.
  // Both functions answer -1 when there is no counterpart, and the cell then stays as typed.
  const qint32 convertido = Modo_Cel_Som_Anterior == 0 ? CL_Funciones::Grado_Por_Celulas(valor)
                                                        : CL_Funciones::Celulas_Por_Grado(valor);
  return convertido == -1 ? texto : QString::number(convertido);
}

}  // namespace Config_Carga_Produccion
