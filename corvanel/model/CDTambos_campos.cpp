// The fields of a farm by name and their catalogue: the farm's own fields
// (settings and herd indicators) and, under the prefix "ÚltimoControl", the
// fields of its last control up to the as-of date.

#include <cmath>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/campos_por_nombre.h"
#include "corvanel/model/guarda_arbol.h"

namespace {

// Resolves a farm's fields by name and reads them by number, in two steps: IndiceCampo turns a
// name into an index, and ValorCampo turns that index into a value of the farm under the cursor.
// Two ranges share the one int: low indices belong to the farm's own table, and those from
// kBaseControl up are passed on to the controls. Campos lists the fields offered to users,
// building the control rows with the same prefix that IndiceCampo takes off again. The table is
// static and holds no farm data, so the farm is handed to each reader at the time of the call.
constexpr int kErrorAtributo = 357;
// The places of the farm's last-control fields: this base plus one plus the
// control's place of the field (the base itself: a field the controls do
// not have).
constexpr int kBaseControl = 100000;
// The catalogue rows: the first kCatalogados fields of the table.
constexpr int kCatalogados = 140;

// Rounds a float setting to a whole number, a half going to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4, while 2.7 gives 3. The rounded value has to fit an int, since the cast does not
// check it.
int Entero(float valor) {
  // The rounding comes before the cast because a cast alone drops the fraction, and 2.7 would
  // become 2.
  return static_cast<int>(vb::RoundHalfEven(valor));
}

// A field whose reading is an action: asking for its value switches the flag on in the farm and
// yields an invalid QVariant. Nothing here switches it off again, so the effect outlasts the read.
QVariant IgnorarFechasDeAlta(CDTambos& t) {
  t.setIgnorarFechasDeAltaDeAnimales(true);
  return {};
}

// The one table behind both the name lookup and the reads. It is built on the first call and
// shared by every CDTambos afterwards, which works because its entries are functions that take the
// farm as an argument. An index obtained from it is meant to be read back through this same table.
const arbol::CamposPorNombre<CDTambos>& CamposDe() {
  // Order matters: the first 140 entries, down to VacasSecasEnBorrador, form the catalogue, and
  // the three after them can be asked for by name but are not listed. A new catalogued field goes
  // before those three and kCatalogados rises by one; otherwise the last catalogued entry drops
  // out of the list. The number after a field is its category. Entries written out by hand differ
  // from the macro's form: two round through Entero, LlevaStockSemen calls a method spelled with a
  // double capital L, and FechaAlta names the base class's method explicitly.
  static const arbol::CamposPorNombre<CDTambos> campos{
      CORVANEL_CAMPO_CAT(CDTambos, TasaDePreñez, 1),
      CORVANEL_CAMPO_CAT(CDTambos, TasaDeConcepción, 1),
      CORVANEL_CAMPO_CAT(CDTambos, TasaDeDetecciónDeCelos, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasLibradasAServicio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasEnCondiciónDeServicio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasServidasUltimos21Dias, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasConCeloUltimos21Dias, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, FechaÚltimoDiagnósticoDePreñez, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia,
                         0),
      CORVANEL_CAMPO_CAT(
          CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros1_PorOrdenDeImportancia, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha2_PorOrdenDeImportancia,
                         0),
      CORVANEL_CAMPO_CAT(
          CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros2_PorOrdenDeImportancia, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha3_PorOrdenDeImportancia,
                         0),
      CORVANEL_CAMPO_CAT(
          CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros3_PorOrdenDeImportancia, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos,
                         FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros1_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha2_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos,
                         FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros2_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha3_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos,
                         FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros3_PorOrdenDeFecha, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioDeEdadAlPrimerParto, 0),
      CORVANEL_CAMPO_CAT(CDTambos, NúmeroDeLactanciaPromedio, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAbortos, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasConEventoParto, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadConIndicaciónRechazo, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasDíasAbiertosExcesivos, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasProblemaParto, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasProblemaPuerperio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasEnLactancia, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasSecas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadPreñadasTotal, 1),
      CORVANEL_CAMPO_CAT(CDTambos, ServiciosPorPreñezVacas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, ServiciosPorPreñezVaquillonas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasPreñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasPreñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasProblemaParto, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasProblemaPuerperio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasEnLactanciaPreñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasSecasPreñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajePreñadasPrimerServicio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasDíasAbiertosExcesivos, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeConIndicaciónRechazo, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeAbortos, 1),
      CORVANEL_CAMPO_CAT(CDTambos, PorcentajeVacasRepetidoras, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasPreñadasEnLactancia, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasPreñadasSecas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVaquillonasPreñadas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadPreñadasPrimerServicio, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAnimalesRodeo, 0),
      CORVANEL_CAMPO_CAT(CDTambos, LlevaAnálisisCelulasSomaticas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioDíasSeca, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioDíasSecaAnterior, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioDíasLactancia, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioDíasLactanciaAnterior, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantAnimPromDíasLact, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantAnimPromDíasLactAnt, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantAnimPromDíasSeca, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantAnimPromDíasSecaAnt, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CargaAnimal, 0),
      CORVANEL_CAMPO_CAT(CDTambos, LlevaAnálisisGrasa, 0),
      CORVANEL_CAMPO_CAT(CDTambos, LlevaAnálisisLactosa, 0),
      CORVANEL_CAMPO_CAT(CDTambos, LlevaAnálisisProteínas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasAvisoParto, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasEnLactancia, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasRepetidoras, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacasSecas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadTerneras, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVaquillonas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadVacas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, DíasCeloPosParto, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CódigoPostal, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Dirección, 0),
      CORVANEL_CAMPO_CAT(CDTambos, ExamenPreservVaquillonas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, ExamenPreservVaquillonasEdad, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasAbiertos, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DiasNoCeloVN, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasExamenPuerpVacas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaSuspensión, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FinSuspensión, 0),
      CORVANEL_CAMPO_CAT(CDTambos, HectareasTotal, 0),
      CORVANEL_CAMPO_CAT(CDTambos, HectareasVacasLecheras, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Hora1Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Hora2Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Hora3Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDTambos, IPC, 1),
      CORVANEL_CAMPO_CAT(CDTambos, IPP, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAnimalesConsiderados_IPP, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAnimalesConsiderados_IPC, 1),
      CORVANEL_CAMPO_CAT(CDTambos, IPPs, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAnimalesConsiderados_IPPs, 1),
      CORVANEL_CAMPO_CAT(CDTambos, IPPc, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadAnimalesConsiderados_IPPc, 1),
      CORVANEL_CAMPO_CAT(CDTambos, IPPF, 1),
      CORVANEL_CAMPO_CAT(CDTambos, IG, 1),
      CORVANEL_CAMPO_CAT(CDTambos, II, 1),
      CORVANEL_CAMPO_CAT(CDTambos, DíasLibradoServicio, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Localidad, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasMáximoCicloEstral, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasMáximoGestación, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasMínimoCicloEstral, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasMínimoGestación, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Número, 0),
      CORVANEL_CAMPO_CAT(CDTambos, NúmeroCompleto, 2),
      CORVANEL_CAMPO_CAT(CDTambos, NombreEst, 0),
      CORVANEL_CAMPO_CAT(CDTambos, CantidadOrdenes, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasNoRetornoServicio, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasPeriodicidadVisita, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PrefijoEst, 0),
      CORVANEL_CAMPO_CAT(CDTambos, PromedioPartosVacas, 1),
      CORVANEL_CAMPO_CAT(CDTambos, Provincia, 0),
      {"RecuentoCelularAlto", [](CDTambos& t) { return arbol::Variante(Entero(t.RecuentoCelularAlto())); },
       0},
      CORVANEL_CAMPO_CAT(CDTambos, DíasSecadoPreñez, 0),
      CORVANEL_CAMPO_CAT(CDTambos, SecadoProducciónPreñada, 0),
      CORVANEL_CAMPO_CAT(CDTambos, DíasSecadoVacias, 0),
      {"SecadoVaciasProducción",
       [](CDTambos& t) { return arbol::Variante(Entero(t.SecadoVaciasProducción())); }, 0},
      {"LlevaStockSemen", [](CDTambos& t) { return arbol::Variante(t.LLevaStockSemen()); }, 0},
      CORVANEL_CAMPO_CAT(CDTambos, HaceServicioNatural, 0),
      CORVANEL_CAMPO_CAT(CDTambos, Teléfono, 0),
      CORVANEL_CAMPO_CAT(CDTambos, TipoMuestraCelulasSomaticas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, TipoMuestraGrasa, 0),
      CORVANEL_CAMPO_CAT(CDTambos, TipoMuestraLactosa, 0),
      CORVANEL_CAMPO_CAT(CDTambos, TipoMuestraProteínas, 0),
      CORVANEL_CAMPO_CAT(CDTambos, VacaRepetidora, 1),
      CORVANEL_CAMPO_CAT(CDTambos, TipoOrdeñe, 1),
      CORVANEL_CAMPO_CAT(CDTambos, TipoControl, 1),
      CORVANEL_CAMPO_CAT(CDTambos, LlevaProdReprod, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CargarComentario, 1),
      CORVANEL_CAMPO_CAT(CDTambos, CargarResponsableDeAcción, 1),
      {"FechaAlta", [](CDTambos& t) { return arbol::Variante(t.CDTablaCompleta::FechaAlta()); }, 2},
      CORVANEL_CAMPO_CAT(CDTambos, NombreInspector, 2),
      CORVANEL_CAMPO_CAT(CDTambos, CodCircuito, 2),
      CORVANEL_CAMPO_CAT(CDTambos, NEntidad, 2),
      CORVANEL_CAMPO_CAT(CDTambos, NProductor, 2),
      CORVANEL_CAMPO_CAT(CDTambos, FechaÚltimoLoteo, 0),
      CORVANEL_CAMPO_CAT(CDTambos, FechaAnteÚltimoLoteo, 0),
      CORVANEL_CAMPO_CAT(CDTambos, RealizaLoteo, 0),
      CORVANEL_CAMPO_CAT(CDTambos, BorradorPorNombre, 0),
      CORVANEL_CAMPO_CAT(CDTambos, VacasSecasEnBorrador, 0),
      CORVANEL_CAMPO(CDTambos, ExamenPuerp),
      CORVANEL_CAMPO(CDTambos, CantidadAnimalesConsiderados_IPPF),
      {"SetearValor_IgnorarFechasDeAltaDeAnimales", &IgnorarFechasDeAlta}};
  return campos;
}

// The prefix in its accented spelling, decoded once from UTF-8 because its first letter is not
// ASCII. Campos writes it in front of the control names and IndiceCampo measures and compares with
// it, so a change here alters both sides together, except for the unaccented spelling IndiceCampo
// also accepts.
const QString& PrefijoControl() {
  static const QString prefijo = QString::fromUtf8("ÚltimoControl");
  return prefijo;
}

}  // namespace

// Builds the list anew on each call: the farm's catalogued fields first, then one row for each
// field in the controls' catalogue. It needs no loaded farm, as it handles names and descriptions
// and reads no values.
std::vector<CDCampo> CDTambos::Campos() {
  std::vector<CDCampo> campos = CamposDe().Catalogo(kCatalogados);
  for (const CDCampo& control : CDControles::CatalogoControles()) {
    CDCampo campo;
    // The name has to be the prefix directly followed by the control's own field name, since
    // IndiceCampo cuts off exactly the prefix's length and looks up the rest among the controls.
    campo.Nombre = PrefijoControl() + control.Nombre;
    // Control rows go under category 1 whatever category the controls' catalogue gives them.
    campo.Categoría = 1;
    campo.NombreParaUsuario = control.NombreParaUsuario + QStringLiteral(" último control");
    campo.Descripción = control.Descripción + QStringLiteral(" del último control");
    campos.push_back(std::move(campo));
  }
  return campos;
}

// Tries the last-control prefix first and the farm's own table second. The result is meant for
// ValorCampo, which tells the two kinds apart by kBaseControl; the farm's own table must therefore
// stay far below 100000 entries.
int CDTambos::IndiceCampo(const QString& nombre) {
  // Counted in QChars, not in UTF-8 bytes, where the accented letter would take two. The
  // unaccented spelling has the same 13 characters, so one length serves for both.
  const int largo = static_cast<int>(PrefijoControl().size());
  // Strictly longer, so that something is left to look up: the bare prefix names no control field
  // and goes to the farm's own table.
  if (nombre.size() > largo) {
    const QString inicio = nombre.left(largo).toLower();
    // Both spellings count, with or without the accent and in either case. The rest of the name is
    // passed on as it was written.
    if (inicio == QLatin1String("ultimocontrol") || inicio == PrefijoControl().toLower()) {
      // A control field at place 4 becomes 100005. The extra one leaves room for a lookup that
      // gives -1, which lands on 100000 and so still counts as a control index instead of falling
      // among the farm's own fields.
      return kBaseControl + 1 + CDControles::IndiceDeCampo(nombre.mid(largo));
    }
  }
  return CamposDe().Indice(nombre);
}

// Reads the field at an index given by IndiceCampo. Control indices are split off first, then
// negative ones are refused, and what remains is read from the farm's own table.
QVariant CDTambos::ValorCampo(int indice) {
  if (indice >= kBaseControl) {
    CDControles& controles = Control();
    // Taken before MoveLast, because the controls' cursor is shared with whoever else is walking
    // that list; the guard lives until the return, after the value has been read.
    arbol::CursorGuardado<CDControles> guardado(controles);
    // A farm with no controls answers with an empty string, not an error. The test comes before
    // the index is decoded, so it holds for whichever control field was asked for.
    if (controles.Cantidad() <= 0) return QString();
    controles.MoveLast();
    // Undoes the sum made in IndiceCampo: 100005 gives back 4, and 100000 gives -1, which leaves
    // it to the controls to answer for a field they do not have.
    return controles.ValorCampo(indice - kBaseControl - 1);
  }
  // Has to come after the control branch and before the table is read, so that no negative index
  // reaches Leer from here.
  if (indice < 0)
    vb::Raise(kErrorAtributo, QStringLiteral("El atributo ") + Atributo() + QStringLiteral(" no existe"));
  return CamposDe().Leer(*this, indice);
}
