/*
 * Turns the stored row of an animal and its state in the event cache into the texts of one grid
 * row, and works out which columns are worth showing. Anchos_Columnas searches Rs_Animales and so
 * moves its current row; it has to run before the walk that calls Fila_Animal_Corriente for each
 * animal. The state arrives through shared variables that Calcular_Estado_Animal_En_Memoria fills,
 * so a row is built only after that call.
 */
#include "corvanel/herd/filas_animales.h"

#include "common/platform/vb_format.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/textos_codigos.h"

namespace filas_animales {

// The two columns without title or width carry sort keys, the birth date at 6 and the RP at 7. The
// list sorts by them in place of the visible texts.
const std::array<Columna, kColumnas> kColumnas_Grilla{{{"RP", 800},
                                                       {"Lote", 1400},
                                                       {"Nombre", 2400},
                                                       {"Fecha Nac.", 1200},
                                                       {"Partos", 600},
                                                       {"Días lact.", 900},
                                                       {"", 0},
                                                       {"", 0},
                                                       {"RC animal", 1000},
                                                       {"RP madre", 1000},
                                                       {"HBA padre", 1000},
                                                       {"Categoría", 900},
                                                       {"Procedencia", 2000}}};

namespace {

const QString kVendida = QStringLiteral("Vendida");
const QString kMuerta = QStringLiteral("Muerta");

// Some animal's field differs from `valor`.
bool Alguno(const char* campo, const QVariant& valor) {
  Rs_Animales.FindFirst(QString::fromLatin1(campo) + QStringLiteral(" <> ?"), {valor});
  return !Rs_Animales.NoMatch();
}

QString Campo(const char* nombre) { return CL_Rutinas::Campo_Texto(Rs_Animales.Value(QString::fromLatin1(nombre))); }
qint32 Numero(const char* nombre) { return CL_Rutinas::Campo_Long(Rs_Animales.Value(QString::fromLatin1(nombre))); }

}  // namespace

std::array<int, kColumnas> Anchos_Columnas() {
  std::array<int, kColumnas> anchos{};
  for (int c = 0; c < kColumnas; ++c) anchos[static_cast<size_t>(c)] = kColumnas_Grilla[static_cast<size_t>(c)].Ancho;
  // With no animals there is nothing to search, so the optional columns are closed directly, the
  // name excepted.
  if (!Hay_Animales) {
    for (int c : {1, 8, 9, 10, 12}) anchos[static_cast<size_t>(c)] = 0;
    return anchos;
  }
  const bool loteo = CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Realiza_Loteo_SiNo")));
  if (!loteo) anchos[kCol_Lote] = 0;
  if (!Alguno("Nombre_Animal", QString())) anchos[kCol_Nombre] = 0;
  if (!(Usar_RC && Alguno("RC", 0))) anchos[8] = 0;
  if (!Alguno("RP_Madre", QString())) anchos[9] = 0;
  if (!(Usar_HBA && Alguno("HBA_Padre", 0))) anchos[10] = 0;
  if (!Alguno("Cod_Origen", 0)) anchos[12] = 0;
  return anchos;
}

qint32 Lote_Actual() { return CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("Lote_animales_Actual"))); }

Fila Fila_Animal_Corriente(const vb::Date& hoy) {
  QString rp = Campo("RP");
  // Sets Vendida_O_Muerta_Animal, Partos_Animal and Dias_Lactancia_Animal, read below; without it
  // they would still describe another animal.
  CL_Rutinas::Calcular_Estado_Animal_En_Memoria(rp, hoy);
  Fila f;
  f.Descartada = Vendida_O_Muerta_Animal;
  f.Celdas = QStringList(kColumnas, QString());
  QStringList& c = f.Celdas;
  c[kCol_RP] = rp;
  c[kCol_Nombre] = Campo("Nombre_Animal");
  if (f.Descartada) {
    qint32 tipo = 0;
    // Type 1 reads as sold and any other as dead. These texts take the place of the birth date,
    // and Es_Descartada later recognises the row by them.
    CL_Funciones::Tiene_Muerte_O_Venta_En_Memoria(rp, tipo);
    c[kCol_Nacimiento] = tipo == 1 ? kVendida : kMuerta;
  } else {
    c[kCol_Lote] = Campo(Lote_Actual() == 2 ? "Lote_2" : "Lote_1");
    const vb::Date fecha = CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Nacimiento")));
    if (!fecha.IsZero()) {
      c[kCol_Nacimiento] = vb::ShortDateText(fecha);
      // Year first, so that text order is date order: 5 March 2021 gives 20210305, ahead of
      // 20211101. It stays empty for discarded animals and unknown dates.
      c[kCol_Clave_Nacimiento] = fecha.toQDate().toString(QStringLiteral("yyyyMMdd"));
    }
    c[4] = QString::number(Partos_Animal);
    // Lactation days below 1 leave the cell empty, except -2, which reads "Seca".
    if (Dias_Lactancia_Animal >= 1)
      c[5] = QString::number(Dias_Lactancia_Animal);
    else if (Dias_Lactancia_Animal == -2)
      c[5] = QStringLiteral("Seca");
  }
  c[kCol_Clave_RP] = CL_Funciones::Clave_Orden_RP(rp);
  if (Numero("RC") > 0) c[8] = QString::number(Numero("RC"));
  c[9] = Campo("RP_Madre");
  if (Numero("HBA_Padre") > 0) c[10] = QString::number(Numero("HBA_Padre"));
  const QString categoria = CL_Funciones::Texto_Categoria(Numero("Categoria"));
  c[11] = categoria == QLatin1String("PB")
              ? categoria
              : categoria + QLatin1Char(' ') + CL_Funciones::Texto_Seccion(Numero("Seccion"));
  // When the cache lacks the RP, the positioning leaves the previous animal current. Comparing the
  // RP keeps that animal's origin out of this row.
  CL_Rutinas::Posicionar_Animal_En_Memoria(rp);
  c[12] = Animales_En_Memoria[static_cast<size_t>(Indice_Animal_En_Memoria)].RP == rp
              ? Animales_En_Memoria[static_cast<size_t>(Indice_Animal_En_Memoria)].Origen
              : QString();
  return f;
}

bool Es_Descartada(const QString& textoNacimiento) {
  return textoNacimiento == kVendida || textoNacimiento == kMuerta;
}

}  // namespace filas_animales
