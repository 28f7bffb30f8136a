// The fields of a control by name and their catalogue.

#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/campos_por_nombre.h"

namespace {

// The one list behind all the functions below. The catalogue, the search by name and the readers
// all work from it, so an index found by name fits each reader. An index is a place in this list:
// an entry added in the middle shifts the ones after it, so indexes should not be kept beyond a
// run. The names are the keys that stored reports use, so renaming an entry cuts those reports off
// from their field.
const arbol::CamposPorNombre<CDControles>& CamposDe() {
  // Built on the first call and kept until the program ends. The last number of an entry is its
  // category: 0 for what the control's row stores itself, 2 for the staff names looked up in the
  // root's lists, 1 for the rest. ProducciónAnimales is written out by hand because its getter
  // returns a reference to a table; the lambda wraps its address in the QVariant, and reading it
  // also switches the store to its view by control.
  static const arbol::CamposPorNombre<CDControles> campos{
      {"ProducciónAnimales", [](CDControles& t) { return QVariant::fromValue(&t.ProducciónAnimales()); }, 1},
      CORVANEL_CAMPO_CAT(CDControles, NControl, 0),
      CORVANEL_CAMPO_CAT(CDControles, FechaControl, 0),
      CORVANEL_CAMPO_CAT(CDControles, NúmeroLaboratorista, 0),
      CORVANEL_CAMPO_CAT(CDControles, FechaEntragaLaboratorista, 0),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasSecas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasEnLactancia, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLecheGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLeche1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLeche2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLeche3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónGrasaGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónGrasa1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónGrasa2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónGrasa3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLactosaGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLactosa1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLactosa2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónLactosa3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónProteínasGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónProteínas1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónProteínas2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, TotalProducciónProteínas3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, FechaAlta, 0),
      CORVANEL_CAMPO_CAT(CDControles, CantidadOrdenes, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraInicio1Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraInicio2Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraInicio3Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraFin1Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraFin2Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, HoraFin3Ordeñe, 0),
      CORVANEL_CAMPO_CAT(CDControles, CantidadTerneras, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVaquillonas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasParidas, 1),
      CORVANEL_CAMPO_CAT(CDControles, FechaControlAnterior, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVaquillonasParidas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasNuevas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVendidas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasSecadas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadAbortos, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadCríasHembras, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadCríasMachos, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadCríasMuertas, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadVacasMuertas, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioGrasa1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioGrasa2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioGrasa3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioGrasaGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioProteínas1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioProteínas2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioProteínas3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioProteínasGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioLactosa1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioLactosa2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioLactosa3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PorcentajePromedioLactosaGral, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadAnimalesRegistrados1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadAnimalesRegistrados2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadAnimalesRegistrados3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioLechePorVaca1Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioLechePorVaca2Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioLechePorVaca3Ord, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioLechePorVacaDía, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioCelulasSomaticasPorVacaDía, 1),
      CORVANEL_CAMPO_CAT(CDControles, CargaAnimal, 1),
      CORVANEL_CAMPO_CAT(CDControles, HectareasVacasLecheras, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioDíasLactancia, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioDíasLactanciaAnterior, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioDíasSeca, 1),
      CORVANEL_CAMPO_CAT(CDControles, PromedioDíasSecaAnterior, 1),
      CORVANEL_CAMPO_CAT(CDControles, CantidadAnimalesRodeo, 1),
      CORVANEL_CAMPO_CAT(CDControles, NombreInspector, 2),
      CORVANEL_CAMPO_CAT(CDControles, NombreLaboratorista, 2)};
  return campos;
}

}  // namespace

// Static, because the descriptors come from the list alone and no getter is run. The caller owns
// the vector and can fill in Tag without touching the shared list.
std::vector<CDCampo> CDControles::CatalogoControles() { return CamposDe().Catalogo(); }

std::vector<CDCampo> CDControles::Campos() {
  return CatalogoControles();
}

// Static as well, so a name can be resolved once, before there is a table, and the index used for
// row after row.
int CDControles::IndiceDeCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

// The same number as IndiceDeCampo, for callers that hold only the base class.
int CDControles::IndiceCampo(const QString& nombre) {
  return IndiceDeCampo(nombre);
}

// Runs the getter on the row under the cursor, so the cursor must be on a control. The cost
// varies: NControl is a plain read, while the first total read for a control computes all its
// figures. An index of -1 gives an empty value.
QVariant CDControles::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}

// Depends on the index and not on the row, so one call serves a whole walk over the controls.
arbol::ClaseCampo CDControles::ClaseDeCampo(int indice) {
  return CamposDe().Clase(indice);
}

// A double cannot say "no such field" as the empty QVariant of ValorCampo does, so check the index
// for -1 before calling.
double CDControles::NumeroCampo(int indice) {
  return CamposDe().LeerNumero(*this, indice);
}

// The text is what the getter gives, not what is stored: a milking time stored as "08:05:00" reads
// " 8:05". As with NumeroCampo, rule out -1 first.
QString CDControles::TextoCampo(int indice) {
  return CamposDe().LeerTexto(*this, indice);
}
