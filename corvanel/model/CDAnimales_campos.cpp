// The fields of an animal by name.

#include "corvanel/base/nombres_codigos.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/campos_por_nombre.h"

namespace {

// Takes the animal because the table calls its readers with one, yet ignores it: the result
// depends on neither the cursor nor the tree's date, and reading it starts no computation of
// derived values. One reader can therefore serve the three blank columns.
QVariant ColumnaEnBlanco(CDAnimales&) {
  // The count comes first and the fill character second. The result is a real string of length 40,
  // so a test for emptiness tells it apart from the empty value read for an unknown name.
  return QString(40, u' ');
}

// Every by-name method below goes through this one table, so an index got from IndiceCampo means
// the same field in ValorCampo, NumeroCampo and the others. The table belongs to no single
// CDAnimales: an index obtained from one farm's animals also fits another's.
const arbol::CamposPorNombre<CDAnimales>& CamposDe() {
  // Built at the first call and kept until the program ends; C++ makes this initialisation happen
  // once even if threads meet here. A getter is reachable by name when it has an entry here:
  // FechaDescarte, for example, has a getter but no entry. Entries name the public getters, so
  // their rounding applies: a stored 12.346 in KilosGrasa reads 12.35 (1234.6 + 0.5 = 1235.1, cut
  // to 1235, divided by 100), while a PorcentajeGrasa of 3.456 is given unrounded.
  static const arbol::CamposPorNombre<CDAnimales> campos{
      {"ColumnaEnBlanco1", &ColumnaEnBlanco},
      {"ColumnaEnBlanco2", &ColumnaEnBlanco},
      {"ColumnaEnBlanco3", &ColumnaEnBlanco},
      CORVANEL_CAMPO(CDAnimales, RP),
      CORVANEL_CAMPO(CDAnimales, Nombre),
      CORVANEL_CAMPO(CDAnimales, RC),
      CORVANEL_CAMPO(CDAnimales, HBA),
      CORVANEL_CAMPO(CDAnimales, FechaNacimiento),
      CORVANEL_CAMPO(CDAnimales, FechaNacEsEstimada),
      CORVANEL_CAMPO(CDAnimales, AltaPorNacimiento),
      CORVANEL_CAMPO(CDAnimales, RPMadre),
      CORVANEL_CAMPO(CDAnimales, RPPadre),
      CORVANEL_CAMPO(CDAnimales, RCMadre),
      CORVANEL_CAMPO(CDAnimales, HBAMadre),
      CORVANEL_CAMPO(CDAnimales, HBAPadre),
      CORVANEL_CAMPO(CDAnimales, CodigoRaza),
      CORVANEL_CAMPO(CDAnimales, CodigoCategoria),
      CORVANEL_CAMPO(CDAnimales, CodigoSeccion),
      CORVANEL_CAMPO(CDAnimales, Raza),
      CORVANEL_CAMPO(CDAnimales, Categoria),
      CORVANEL_CAMPO(CDAnimales, Seccion),
      CORVANEL_CAMPO(CDAnimales, Cod_Origen),
      CORVANEL_CAMPO(CDAnimales, Origen),
      CORVANEL_CAMPO(CDAnimales, Lote),
      CORVANEL_CAMPO(CDAnimales, LoteAnterior),
      CORVANEL_CAMPO(CDAnimales, EsTernera),
      CORVANEL_CAMPO(CDAnimales, EsVaquillona),
      CORVANEL_CAMPO(CDAnimales, EsVaca),
      CORVANEL_CAMPO(CDAnimales, TieneEventoParto),
      CORVANEL_CAMPO(CDAnimales, CantidadPartos),
      CORVANEL_CAMPO(CDAnimales, FechaÚltimoParto),
      CORVANEL_CAMPO(CDAnimales, MesFechaÚltimoParto),
      CORVANEL_CAMPO(CDAnimales, AñoFechaÚltimoParto),
      CORVANEL_CAMPO(CDAnimales, CódigoTipoÚltimoParto),
      CORVANEL_CAMPO(CDAnimales, SexoCríaÚltimoParto),
      CORVANEL_CAMPO(CDAnimales, FechaPrimerParto),
      CORVANEL_CAMPO(CDAnimales, EdadAlPrimerParto),
      CORVANEL_CAMPO(CDAnimales, DíasLactancia),
      CORVANEL_CAMPO(CDAnimales, EstaEnLactancia),
      CORVANEL_CAMPO(CDAnimales, EstadoEnLactanciaOSeca),
      CORVANEL_CAMPO(CDAnimales, DíasLactanciaAnterior),
      CORVANEL_CAMPO(CDAnimales, DíasSecaAnterior),
      CORVANEL_CAMPO(CDAnimales, DíasSeca),
      CORVANEL_CAMPO(CDAnimales, FechaÚltimoSecado),
      CORVANEL_CAMPO(CDAnimales, FechaÚltimoCelo),
      CORVANEL_CAMPO(CDAnimales, CantidadCelos),
      CORVANEL_CAMPO(CDAnimales, FechaUltimoServicio),
      CORVANEL_CAMPO(CDAnimales, DiasUltimoServicio),
      CORVANEL_CAMPO(CDAnimales, CantidadServicios),
      CORVANEL_CAMPO(CDAnimales, HBAToroUltimoServicio),
      CORVANEL_CAMPO(CDAnimales, NombreToroUltimoServicio),
      CORVANEL_CAMPO(CDAnimales, ApodoToroUltimoServicio),
      CORVANEL_CAMPO(CDAnimales, EsRepetidora),
      CORVANEL_CAMPO(CDAnimales, EstadoReproductivo),
      CORVANEL_CAMPO(CDAnimales, FechaÚltimoDiagnósticoDePreñez),
      CORVANEL_CAMPO(CDAnimales, ResultadoÚltimoDiagnósticoDePreñez),
      CORVANEL_CAMPO(CDAnimales, FechaÚltimoDiagnósticoDePreñezAFuturo),
      CORVANEL_CAMPO(CDAnimales, ResultadoÚltimoDiagnósticoDePreñezAFuturo),
      CORVANEL_CAMPO(CDAnimales, CódigoÚltimoTactoÚtero),
      CORVANEL_CAMPO(CDAnimales, DíasGestación),
      CORVANEL_CAMPO(CDAnimales, FechaProbablePróximoParto),
      CORVANEL_CAMPO(CDAnimales, MesFechaProbablePróximoParto),
      CORVANEL_CAMPO(CDAnimales, AñoFechaProbablePróximoParto),
      CORVANEL_CAMPO(CDAnimales, ProximaFechaSecadoPorPreñez),
      CORVANEL_CAMPO(CDAnimales, MesProximaFechaSecadoPorPreñez),
      CORVANEL_CAMPO(CDAnimales, AñoProximaFechaSecadoPorPreñez),
      CORVANEL_CAMPO(CDAnimales, IPP),
      CORVANEL_CAMPO(CDAnimales, IPPs),
      CORVANEL_CAMPO(CDAnimales, IPPc),
      CORVANEL_CAMPO(CDAnimales, IPPF),
      CORVANEL_CAMPO(CDAnimales, IPC),
      CORVANEL_CAMPO(CDAnimales, CantidadAbortos),
      CORVANEL_CAMPO(CDAnimales, IndicadaRechazo),
      CORVANEL_CAMPO(CDAnimales, FechaIndicaciónRechazo),
      CORVANEL_CAMPO(CDAnimales, CausaRechazo),
      CORVANEL_CAMPO(CDAnimales, Descartada),
      CORVANEL_CAMPO(CDAnimales, Muerta),
      CORVANEL_CAMPO(CDAnimales, Vendida),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto1),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto1),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto2),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto2),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto3),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto3),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto4),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto4),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto5),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto5),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTacto6),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTacto6),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTactoVaquillonas1),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTactoVaquillonas2),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTactoVaquillonas1),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTactoVaquillonas2),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTactoVacaGral),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTactoVacaGral),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónTactoVaquillonaGral),
      CORVANEL_CAMPO(CDAnimales, DescripciónCondiciónTactoVaquillonaGral),
      CORVANEL_CAMPO(CDAnimales, EnCondiciónDeServicio),
      CORVANEL_CAMPO(CDAnimales, LibradaAServicio),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlLeche1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlLeche2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlLeche3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlLecheGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosGrasa1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosGrasa2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosGrasa3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosGrasaGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeGrasa1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeGrasa2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeGrasa3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeGrasaGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosProteínas1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosProteínas2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosProteínas3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosProteínasGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeProteínas1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeProteínas2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeProteínas3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeProteínasGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosLactosa1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosLactosa2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosLactosa3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlKilosLactosaGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeLactosa1Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeLactosa2Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeLactosa3Ord),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlPorcentajeLactosaGral),
      CORVANEL_CAMPO(CDAnimales, ÚltimoControlRecuentoCelular),
      CORVANEL_CAMPO(CDAnimales, LecheA305dias),
      CORVANEL_CAMPO(CDAnimales, GrasaA305dias),
      CORVANEL_CAMPO(CDAnimales, ProteinasA305dias),
      CORVANEL_CAMPO(CDAnimales, LecheA365dias),
      CORVANEL_CAMPO(CDAnimales, GrasaA365dias),
      CORVANEL_CAMPO(CDAnimales, ProteinasA365dias),
      CORVANEL_CAMPO(CDAnimales, LecheLactanciaCompleta),
      CORVANEL_CAMPO(CDAnimales, GrasaLactanciaCompleta),
      CORVANEL_CAMPO(CDAnimales, ProteinasLactanciaCompleta)};
  // Returning a reference avoids copying the long list on each field read, and it stays valid
  // because the table is static. Being const, it cannot gain fields at run time.
  return campos;
}

}  // namespace

// The name is looked up again at each call and not kept per row, unlike Origen, so a code changed
// with setCodigoRaza shows at the next read. It needs just the stored code, which is why the
// method can be const.
QString CDAnimales::Raza() const {
  return CL_Funciones::Nombre_Raza(CodigoRaza());
}
// This names the stored herd-book code. It is independent of EsTernera, EsVaquillona and EsVaca,
// which follow from the events, so moving the tree's date can change those without changing the
// code used here.
QString CDAnimales::Categoria() const {
  return CL_Funciones::Nombre_Categoria(CodigoCategoria());
}
// The code alone is passed, without the farm or its producer, whereas Origen searches the origins
// of the animal's own producer.
QString CDAnimales::Seccion() const {
  return CL_Funciones::Nombre_Seccion(CodigoSeccion());
}

// Touches no row, so a name can be resolved before the cursor is placed and its index reused while
// the walk moves from animal to animal.
int CDAnimales::IndiceCampo(const QString& nombre) {
  return CamposDe().Indice(nombre);
}

// Reads the animal under the cursor, so the same index gives another value after a move. It is not
// const because a derived field may first have to be computed: reading CantidadPartos fills the
// row's herd state, and DíasLactancia then comes from the kept values while the root's date number
// stays the same.
QVariant CDAnimales::ValorCampo(int indice) {
  return CamposDe().LeerOVacio(*this, indice);
}

// The animal is not passed, so the class belongs to the field and not to the row; asking once per
// column is enough, and it computes nothing.
arbol::ClaseCampo CDAnimales::ClaseDeCampo(int indice) {
  return CamposDe().Clase(indice);
}

// Gives the field of the current row as a double without handing the caller a QVariant. A float
// getter's value keeps its float precision when widened: 12.35 becomes about 12.35000038, so
// comparing it for equality with the double 12.35 fails.
double CDAnimales::NumeroCampo(int indice) {
  return CamposDe().LeerNumero(*this, indice);
}

// Reads the current row too, with the same possible first computation as ValorCampo. No formatting
// is done in this class: how numbers and dates turn into text is settled by the shared field
// table, so a change there is not limited to animals.
QString CDAnimales::TextoCampo(int indice) {
  return CamposDe().LeerTexto(*this, indice);
}
