/*
 * Moves the chart's switches and colours between an Ajustes_Grafico and the settings store, and
 * keeps the card's page number beside them. Two tables pair each key with a pointer to its field,
 * and loading and saving both walk these tables, so a setting is read and written under the same
 * key. Values are checked on reading; saving writes them as they are.
 */
#include "corvanel/herd/animalcard/ajustes_grafico.h"

#include "common/platform/settings_store.h"

namespace Config_Ficha {

// The key is the field's own name turned into text, so renaming a field also changes its key, and
// values stored under the old name are no longer found.
#define CLAVE(nombre) Clave_Interruptor{#nombre, &Ajustes_Grafico::nombre}
// The array size must equal the number of entries: a shorter list would compile and leave null
// keys and null member pointers, which the loops below would then use.
const std::array<Clave_Interruptor, 34> Claves_Interruptores = {
    CLAVE(GraficarProduccion),
    CLAVE(GraficarKilosLecheTotal),
    CLAVE(GraficarLeche1Ord),
    CLAVE(GraficarLeche2Ord),
    CLAVE(GraficarLeche3Ord),
    CLAVE(GraficarKilosGrasa),
    CLAVE(GraficarPorcentajeGrasa),
    CLAVE(GraficarKilosProteinas),
    CLAVE(GraficarPorcentajeProteinas),
    CLAVE(GraficarKilosLactosa),
    CLAVE(GraficarPorcentajeLactosa),
    CLAVE(GraficarCelulasSomaticas),
    CLAVE(GraficarEventos),
    CLAVE(GraficarSoloAPartirUltimoParto),
    CLAVE(GraficarProduccionComoCurva),
    CLAVE(GraficarCurvaAPartirDelParto),
    CLAVE(GraficarCurvaHastaElSecado),
    CLAVE(GraficarSimulacionCurvaProduccion),
    CLAVE(GraficarLineasMeses),
    CLAVE(GraficarLineasSemanas),
    CLAVE(GraficarLineasProduccion),
    CLAVE(GraficarSombraEnLactanciasAnteriores),
    CLAVE(GraficarColocarEtiquetasIdentificacionVariables),
    CLAVE(GraficarEtiquetasKilosLecheTotal),
    CLAVE(GraficarEtiquetasLeche1Ord),
    CLAVE(GraficarEtiquetasLeche2Ord),
    CLAVE(GraficarEtiquetasLeche3Ord),
    CLAVE(GraficarEtiquetasKilosGrasa),
    CLAVE(GraficarEtiquetasPorcentajeGrasa),
    CLAVE(GraficarEtiquetasKilosProteinas),
    CLAVE(GraficarEtiquetasPorcentajeProteinas),
    CLAVE(GraficarEtiquetasKilosLactosa),
    CLAVE(GraficarEtiquetasPorcentajeLactosa),
    CLAVE(GraficarEtiquetasCelulasSomaticas),
};
#undef CLAVE

// The same macro name is defined anew for colours, which works only because the first definition
// was removed above.
#define CLAVE(nombre) Clave_Color{#nombre, &Ajustes_Grafico::nombre}
const std::array<Clave_Color, 12> Claves_Colores = {
    CLAVE(ColorKilosLecheTotal),     CLAVE(ColorLeche1Ord),           CLAVE(ColorLeche2Ord),
    CLAVE(ColorLeche3Ord),           CLAVE(ColorKilosGrasa),          CLAVE(ColorPorcentajeGrasa),
    CLAVE(ColorKilosProteinas),      CLAVE(ColorPorcentajeProteinas), CLAVE(ColorKilosLactosa),
    CLAVE(ColorPorcentajeLactosa),   CLAVE(ColorCelulasSomaticas),    CLAVE(ColorFondo),
};
#undef CLAVE

namespace {
const QString& Seccion() {
  static const QString seccion = QString::fromLatin1(kSeccion);
  return seccion;
}
}  // namespace

// Each field in the tables is overwritten, whatever `ajustes` held before. A switch's default is
// passed as -1 or 0, so a missing key passes through the same test against 0 as a stored number.
void Cargar_Ajustes_Grafico(Ajustes_Grafico& ajustes) {
  const Ajustes_Grafico defecto = Ajustes_Grafico_Predeterminados();
  for (const Clave_Interruptor& c : Claves_Interruptores)
    ajustes.*c.miembro =
        vb::GetSettingLong(Seccion(), QString::fromLatin1(c.clave), defecto.*c.miembro ? -1 : 0) != 0;
  for (const Clave_Color& c : Claves_Colores) {
    // The range is tested on the long, before narrowing: 16777216, one above 0xFFFFFF, gives the
    // default colour, and so does -1.
    const long valor = vb::GetSettingLong(Seccion(), QString::fromLatin1(c.clave), defecto.*c.miembro);
    // A colour beyond the RGB range was not written by the program.
    ajustes.*c.miembro = valor < 0 || valor > 0xFFFFFF ? defecto.*c.miembro : static_cast<qint32>(valor);
  }
}

void Guardar_Ajustes_Grafico(const Ajustes_Grafico& ajustes) {
  for (const Clave_Interruptor& c : Claves_Interruptores)
    vb::SaveSetting(Seccion(), QString::fromLatin1(c.clave), ajustes.*c.miembro ? QStringLiteral("-1") : QStringLiteral("0"));
  for (const Clave_Color& c : Claves_Colores)
    vb::SaveSetting(Seccion(), QString::fromLatin1(c.clave), QString::number(ajustes.*c.miembro));
}

// A number that does not fit a page gives page 0 instead of wrapping round: 40000 cast to qint16
// would become -25536.
qint16 Leer_Pagina_Guardada() {
  const long pagina = vb::GetSettingLong(Seccion(), QString::fromLatin1(kClave_Pagina), 0);
  return pagina < 0 || pagina > 32767 ? 0 : static_cast<qint16>(pagina);
}

// A negative page is written as it is, but Leer_Pagina_Guardada reads it back as 0.
void Guardar_Pagina(qint16 pagina) {
  vb::SaveSetting(Seccion(), QString::fromLatin1(kClave_Pagina), QString::number(pagina));
}

}  // namespace Config_Ficha
