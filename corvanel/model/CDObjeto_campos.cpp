// The catalogue of reportable fields that the root publishes (animals and
// lots), its categories, and whether any farm keeps milk recording.

#include <array>
#include <optional>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/nombres_codigos.h"
#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/guarda_arbol.h"

namespace {

// Error number that TablaNoProgramada raises when a caller asks for a table that has no catalogue
// here.
constexpr int kErrorTablaNoProgramada = 4368;

// Being [[noreturn]], it can close a function without a return after it, as in Campos, and it can
// serve as a guard, as in CategoriasCampos, where the lines after it run only for an accepted
// table. Anyone changing it must keep it raising on every path, because returning from a
// [[noreturn]] function is undefined behaviour.
[[noreturn]] void TablaNoProgramada() {
  vb::Raise(kErrorTablaNoProgramada, QString::fromUtf8("No está programada esa tabla"));
}

// When a row of the animal catalogue is offered.
enum Condicion { kSiempre, kPais54, kConHBA };
// The values a description lists: none, a code table by number, or the
// fixed breed, category and section names.
constexpr int kSinLista = 0;
// The three fixed lists use negative numbers so that they cannot collide with the code tables,
// which the rows below name by positive numbers (1, 13 and 20). A new fixed list needs another
// negative value and its own case in ListaDeValores; without the case it would be looked up as a
// table number.
constexpr int kListaRazas = -1;
constexpr int kListaCategorias = -2;
constexpr int kListaSecciones = -3;

// One row of the animal catalogue. In the description \x01 stands for the
// singular lower-case farm word and \x02 for the plural one.
struct FilaCatalogo {
  // Key of the field, copied to CDCampo::Nombre and listed by NombresAnimales. Several keys carry
  // accents ("FechaÚltimoParto") and others do not ("FechaUltimoServicio"), so a key has to be
  // written exactly as it stands in its row.
  const char* nombre;
  // Name shown to the user. It is empty in the rows whose category is -1, which have no column
  // label and no description either.
  const char* usuario;
  const char* etiqueta;
  // Kind of value. In the rows below, 1 goes with numbers, 2 with texts, 3 with dates and 4 with
  // Si/No values. An age given as text, such as EdadAlPrimerParto, is therefore 2 and not 1.
  int tipo;
  // Category code, 0 to 4, matching the codes that CategoriasCampos returns. A row with -1 belongs
  // to none of those categories, yet CatalogoAnimales and NombresAnimales still deliver it.
  int categoria;
  // Option bits that add up, copied to TipoOpciones and not tested in this file. Among the
  // last-control rows, 2 goes with fat, 4 with protein, 8 with lactose, 256 with the second
  // milking and 512 with the third. Fat of the second milking is thus 256 + 2 = 258, and lactose
  // of the third is 512 + 8 = 520.
  int opciones;
  // Copied unchanged to ValorNulo. The rows use either an empty text or "0P", the latter on
  // several counts and codes.
  const char* nulo;
  // Tested by Ofrecida, which decides whether the row appears in both the full catalogue and the
  // list of names.
  Condicion condicion;
  // The rows that name a list end this text with "Valores: ", because CatalogoAnimales appends the
  // values directly behind it. Where a marker is followed by more text, the literal is closed and
  // reopened: a hex escape takes in every hex digit that follows it, and the split ends it for
  // certain.
  const char* descripcion;
  // Source of the values appended to the description: kSinLista for none, a positive code table
  // number, or one of the negative constants above.
  int lista;
  // A row with this flag goes through HBAComoID instead of ConPalabrasTambo, so the farm-word
  // markers would not be replaced in its description. The rows with kConHBA leave it false because
  // they are not offered at all when Usar_HBA is off.
  bool textosHBA;  // the "HBA" texts become "ID" texts without Usar_HBA
};

// The order of the rows is the order in which the fields are delivered. CatalogoAnimales and
// NombresAnimales both walk this array from the top with the same Ofrecida test, so for the same
// country and HBA setting the name at a given position belongs to the field at that position.
// Initialisers are positional, so a new member in FilaCatalogo means revisiting every row.
constexpr FilaCatalogo kAnimales[] = {
    {"RP", "RP", "RP", 2, 0, 0, "", kSiempre,
     "Registro particular. Es la identificación única del animal dentro del \x01"
     "",
     0, false},
    {"Nombre", "Nombre", "Nombre", 2, 0, 0, "", kSiempre, "Nombre del animal", 0, false},
    {"Lote", "Lote", "Lote", 2, 0, 1, "", kSiempre,
     "Lote en el que se encuentra el animal. Válido para los \x02"
     " que realizan loteo",
     0, false},
    {"FechaNacimiento", "Fecha de nacimiento", "Fecha nacimiento", 3, 0, 0, "", kSiempre,
     "Fecha de nacimiento del animal", 0, false},
    {"FechaNacEsEstimada", "Fecha de nacimiento es estimada", "Nac. estimado", 4, 0, 0, "", kSiempre,
     "Valor Si/No que indica 'Si' cuando la fecha de nacimiento es estimada. Estimada significa que no es "
     "precisa, sino que es aproximada",
     0, false},
    {"Origen", "Procedencia", "Procedencia", 2, 0, 0, "", kSiempre,
     "Texto que identifica la procedencia de los animales", 0, false},
    {"Raza", "Raza", "Raza", 2, 0, 0, "", kSiempre, "Raza del animal", 0, false},
    {"Categoria", "Categoría", "Categoría", 2, 0, 0, "", kPais54,
     "Categoría del animal, válido para las vacas holando-argentino", 0, false},
    {"Seccion", "Sección", "Sección", 2, 0, 0, "", kPais54,
     "Sección del animal, válido para las vacas holando-argentino", 0, false},
    {"RC", "RC", "RC", 1, 0, 0, "", kPais54,
     "Número de 'Registro de Crías'. Este es un número único a nivel nacional y oficial que se le otorgan a "
     "los animales registrados. Válido para la República Argentina",
     0, false},
    {"HBA", "HBA", "HBA", 1, 0, 0, "", kConHBA, "HBA del animal. HBA: herd book argentino", 0, false},
    {"RPMadre", "RP de la madre", "RP madre", 2, 0, 0, "", kSiempre,
     "Registro particular de la madre. Es la identificación única del animal dentro del \x01"
     "",
     0, false},
    {"RCMadre", "RC de la madre", "RC madre", 1, 0, 0, "", kPais54,
     "Número de 'Registro de Crías' de la madre. Este es un número único a nivel nacional y oficial que se "
     "le otorgan a los animales registrados. Válido para la República Argentina",
     0, false},
    {"HBAMadre", "HBA de la madre", "HBA madre", 1, 0, 0, "", kConHBA,
     "HBA de la madre. HBA: herd book argentino", 0, false},
    {"HBAPadre", "HBA del padre", "HBA padre", 1, 0, 0, "", kConHBA,
     "HBA del padre. HBA: herd book argentino", 0, false},
    {"RPPadre", "RP del padre", "RP padre", 2, 0, 0, "", kSiempre,
     "Registro particular del padre. Es la identificación única del animal dentro del establecimiento al que "
     "pertenece o pertenecía el padre",
     0, false},
    {"ColumnaEnBlanco1", "[Columna en blanco 1]", "", 2, 0, 0, "", kSiempre,
     "Este en realidad no es un campo, sino que presenta la posibilidad al usuario de agregar hasta tres "
     "columnas en blanco al listado. Esto puede ser útil en los casos que se necesite un espacio para hacer "
     "anotaciones a mano",
     0, false},
    {"ColumnaEnBlanco2", "[Columna en blanco 2]", "", 2, 0, 0, "", kSiempre,
     "Este en realidad no es un campo, sino que presenta la posibilidad al usuario de agregar hasta tres "
     "columnas en blanco al listado. Esto puede ser útil en los casos que se necesite un espacio para hacer "
     "anotaciones a mano",
     0, false},
    {"ColumnaEnBlanco3", "[Columna en blanco 3]", "", 2, 0, 0, "", kSiempre,
     "Este en realidad no es un campo, sino que presenta la posibilidad al usuario de agregar hasta tres "
     "columnas en blanco al listado. Esto puede ser útil en los casos que se necesite un espacio para hacer "
     "anotaciones a mano",
     0, false},
    {"CantidadPartos", "Cantidad de partos", "Partos", 1, 1, 0, "0P", kSiempre,
     "Cantidad de partos que tiene la vaca", 0, false},
    {"FechaÚltimoParto", "Fecha último parto", "Último parto", 3, 1, 0, "", kSiempre,
     "Fecha del último parto que registra el animal", 0, false},
    {"SexoCríaÚltimoParto", "Sexo cría último parto", "Sexo cría", 2, 1, 0, "", kSiempre,
     "Especifica el sexo de la cría que la vaca tuvo en el último parto. Valores: ", 13, false},
    {"DíasLactancia", "Días de lactancia", "Días Lact.", 1, 1, 0, "", kSiempre,
     "Cantidad de días de lactancia que lleva cada vaca que se encuentre en lactancia", 0, false},
    {"FechaUltimoServicio", "Fecha último servicio", "Último servicio", 3, 1, 0, "", kSiempre,
     "Fecha en que el animal fue servido por última vez", 0, false},
    {"DiasUltimoServicio", "Dias último servicio", "Dias Últ. serv.", 1, 1, 0, "", kSiempre,
     "Días trancurridos desde que el animal fue servido por última vez", 0, false},
    {"FechaÚltimoCelo", "Fecha último celo", "Último celo", 3, 1, 0, "", kSiempre,
     "Fecha que indica el último evento servicio o celo registrado luego del último parto", 0, false},
    {"HBAToroUltimoServicio", "HBA toro último servicio", "HBA toro", 1, 1, 128, "", kSiempre,
     "HBA del toro del último servicio. (No se usa con servicio natural)", 0, true},
    {"NombreToroUltimoServicio", "Nombre toro último servicio", "Toro U.S.", 2, 1, 0, "", kSiempre,
     "Nombre del toro con el que se efectuó el último servicio", 0, false},
    {"ApodoToroUltimoServicio", "Apodo toro último servicio", "Apodo toro U.S.", 2, 1, 32, "", kSiempre,
     "Apodo del toro con el que se efectuó el último servicio. Este campo solo es útil para aquellos \x02"
     " que llevan stock de semen",
     0, false},
    {"CantidadServicios", "Cantidad de servicios", "Servicios", 1, 1, 0, "0P", kSiempre,
     "Cantidad de servicios que tiene la vaca desde el último parto", 0, false},
    {"CantidadCelos", "Cantidad de celos", "Celos", 1, 1, 0, "0P", kSiempre,
     "Cantidad de celos que la vaca tuvo a partir del último parto, este valor incluye los servicios y los "
     "celos sin servicio",
     0, false},
    {"EstadoReproductivo", "Estado reproductivo (P/V)", "P/V", 2, 1, 0, "", kSiempre,
     "Texto que indica el estado reproductivo: P: preñada, V: vacía, D: preñada dudosa", 0, false},
    {"FechaÚltimoDiagnósticoDePreñez", "Fecha último diagnóstico de preñez", "Fecha DP", 3, 1, 0, "",
     kSiempre,
     "Fecha en que se realizó por tacto el último diagnóstico de preñez. Se asigna solo a las que tuvieron "
     "algún servicio luego del parto",
     0, false},
    {"DíasGestación", "Días de gestación", "Días gentación", 1, 1, 0, "", kSiempre,
     "Cantidad de días de gestación que lleva una vaca preñada", 0, false},
    {"FechaProbablePróximoParto", "Fecha probable próximo parto", "Fecha parto", 3, 1, 0, "", kSiempre,
     "Especifica la fecha probable en la que tendrán el parto las vacas preñadas", 0, false},
    {"ProximaFechaSecadoPorPreñez", "Fecha secado por preñez", "Secado por preñez", 3, 1, 0, "", kSiempre,
     "Es la fecha próxima en la que deberá ser secada la vaca por preñez. Las vacas deben ser secadas X días "
     "antes del parto para luego iniciar una nueva lactancia. El valor X se puede personalizar desde la "
     "pantalla de opciones del \x01"
     " y en la ficha Secado/Parto. En la sección Secado de Vacas Preñadas, el valor que indica esto dice Por "
     "preñez ___ días antes de la fecha probable del parto",
     0, false},
    {"FechaÚltimoSecado", "Última fecha secado", "Fecha secado", 3, 1, 0, "", kSiempre,
     "Última fecha de secado que registra la vaca. Válido para las vacas secas", 0, false},
    {"DíasSeca", "Días de seca", "Días seca", 1, 1, 0, "", kSiempre,
     "Especifica los días de seca. Valor que indica la cantidad de días transcurridos desde la fecha de "
     "secado",
     0, false},
    {"CantidadAbortos", "Cantidad de abortos", "Abortos", 1, 1, 0, "0P", kSiempre,
     "Cantidad de abortos que registra el animal", 0, false},
    {"IPP", "IPP (Intervalo parto-parto)", "IPP", 1, 1, 0, "", kSiempre,
     "Cantidad de días transcurridos entre los dos últimos partos", 0, false},
    {"IPPc", "IPPc (Intervalo parto-primer celo)", "IPPc", 1, 1, 0, "", kSiempre,
     "Cantidad de días transcurridos desde el último parto hasta que se detecta el primer celo. Como fecha "
     "del primer celo se tienen en cuenta los servicios y los celos sin servicio",
     0, false},
    {"IPPs", "IPPs (Intervalo parto-primer servicio)", "IPPs", 1, 1, 0, "", kSiempre,
     "Cantidad de días transcurridos desde el último parto hasta que recibe el primer servicio", 0, false},
    {"IPC", "IPC (Intervalo parto-concepción)", "IPC", 1, 1, 0, "", kSiempre,
     "Cantidad de días transcurridos entre el último parto y la concepción", 0, false},
    {"IPPF", "IPPF (Intervalo parto-parto futuro)", "IPPF", 1, 1, 0, "", kSiempre,
     "Intervalo de días entre el último parto y la fecha probable del próximo parto. Es aplicable a las "
     "vacas que se encuentran preñadas y que además tienen por lo menos un parto",
     0, false},
    {"DíasLactanciaAnterior", "", "", 1, -1, 0, "", kSiempre, "", 0, false},
    {"DíasSecaAnterior", "", "", 1, -1, 0, "", kSiempre, "", 0, false},
    {"FechaPrimerParto", "Fecha del primer parto", "1er. P", 3, 1, 0, "", kSiempre,
     "Fecha en que tuvo el primer parto", 0, false},
    {"EdadAlPrimerParto", "Edad al primer parto", "1er. P con", 2, 1, 0, "", kSiempre,
     "Edad en que tuvo su primer parto", 0, false},
    {"ÚltimoControlLecheGral", "Leche total del último control", "Leche UC", 1, 2, 0, "", kSiempre,
     "Total de leche registrada en el último control, que corresponde a la suma de leche de los ordeñes "
     "individuales",
     0, false},
    {"ÚltimoControlLeche1Ord", "Leche del 1º ordeñe del último control", "Leche 1 Ord. UC", 1, 2, 0, "",
     kSiempre, "Kilogramos de leche que registró el animal en el último diruvar erezido en el primer ordeñe",
     0, false},
    {"ÚltimoControlLeche2Ord", "Leche del 2º ordeñe del último control", "Leche 2 Ord. UC", 1, 2, 256, "",
     kSiempre, "Kilogramos de leche que registró el animal en el último diruvar erezido en el segundo ordeñe",
     0, false},
    {"ÚltimoControlLeche3Ord", "Leche del 3º ordeñe del último control", "Leche 3 Ord. UC", 1, 2, 512, "",
     kSiempre,
     "Kilogramos de leche que registró el animal en el último diruvar erezido en el tercer ordeñe. Válido "
     "para los \x02"
     " que realicen tres ordeñes diarios",
     0, false},
    {"ÚltimoControlKilosGrasaGral", "Grasa total del último control", "Grasa UC", 1, 2, 2, "", kSiempre,
     "Total de grasa butirosa registrada en el último control", 0, false},
    {"ÚltimoControlKilosGrasa1Ord", "", "", 1, -1, 2, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosGrasa2Ord", "", "", 1, -1, 258, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosGrasa3Ord", "", "", 1, -1, 514, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeGrasaGral", "Porcentaje de grasa del último control", "% Grasa UC", 1, 2, 2, "",
     kSiempre, "Porcentaje de grasa butirosa registrado en el último control", 0, false},
    {"ÚltimoControlPorcentajeGrasa1Ord", "", "", 1, -1, 2, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeGrasa2Ord", "", "", 1, -1, 258, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeGrasa3Ord", "", "", 1, -1, 514, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosProteínasGral", "Proteínas total del último control", "Proteínas UC", 1, 2, 4, "",
     kSiempre, "Total de proteínas registradas en el último control", 0, false},
    {"ÚltimoControlKilosProteínas1Ord", "", "", 1, -1, 4, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosProteínas2Ord", "", "", 1, -1, 260, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosProteínas3Ord", "", "", 1, -1, 516, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeProteínasGral", "Porcentaje de proteínas del último control", "% Proteínas UC",
     1, 2, 4, "", kSiempre, "Porcentaje de proteínas registrado en el último control", 0, false},
    {"ÚltimoControlPorcentajeProteínas1Ord", "", "", 1, -1, 4, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeProteínas2Ord", "", "", 1, -1, 260, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeProteínas3Ord", "", "", 1, -1, 516, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosLactosaGral", "Lactosa total del último control", "Lactosa UC", 1, 2, 8, "", kSiempre,
     "Total de lactosa registrada en el último control", 0, false},
    {"ÚltimoControlKilosLactosa1Ord", "", "", 1, -1, 8, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosLactosa2Ord", "", "", 1, -1, 264, "", kSiempre, "", 0, false},
    {"ÚltimoControlKilosLactosa3Ord", "", "", 1, -1, 520, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeLactosaGral", "Porcentaje de lactosa del último control", "% Lactosa UC", 1, 2,
     8, "", kSiempre, "Porcentaje de lactosa registrado en el último control", 0, false},
    {"ÚltimoControlPorcentajeLactosa1Ord", "", "", 1, -1, 8, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeLactosa2Ord", "", "", 1, -1, 264, "", kSiempre, "", 0, false},
    {"ÚltimoControlPorcentajeLactosa3Ord", "", "", 1, -1, 520, "", kSiempre, "", 0, false},
    {"ÚltimoControlRecuentoCelular", "Células somáticas último control", "CS UC", 1, 2, 16, "", kSiempre,
     "Valor de recuento celular registrado en el último diruvar erezido", 0, false},
    {"LecheLactanciaCompleta", "Leche acumulada lactancia", "Leche Acum.", 1, 2, 0, "", kSiempre,
     "Leche total acumulada en la lactancia en curso", 0, false},
    {"GrasaLactanciaCompleta", "Grasa acumulada lactancia", "Grasa Acum.", 1, 2, 2, "", kSiempre,
     "Grasa total acumulada en la lactancia en curso", 0, false},
    {"ProteinasLactanciaCompleta", "Proteínas acumuladas lactancia", "Prot. Acum.", 1, 2, 4, "", kSiempre,
     "Proteínas totales acumuladas en la lactancia en curso", 0, false},
    {"LecheA305dias", "Leche a 305 días", "Leche 305d", 1, 2, 0, "", kSiempre,
     "Leche acumulada hasta los 305 días de la lactancia en curso", 0, false},
    {"GrasaA305dias", "Grasa a 305 días", "Grasa 305d", 1, 2, 2, "", kSiempre,
     "Grasa acumulada hasta los 305 días de la lactancia en curso", 0, false},
    {"ProteinasA305dias", "Proteínas a 305 días", "Prot. 305d", 1, 2, 4, "", kSiempre,
     "Proteínas acumuladas hasta los 305 días de la lactancia en curso", 0, false},
    {"LecheA365dias", "Leche a 365 días", "Leche 365d", 1, 2, 0, "", kSiempre,
     "Leche acumulada hasta los 365 días de la lactancia en curso", 0, false},
    {"GrasaA365dias", "Grasa a 365 días", "Grasa 365d", 1, 2, 2, "", kSiempre,
     "Grasa acumulada hasta los 365 días de la lactancia en curso", 0, false},
    {"ProteinasA365dias", "Proteínas a 365 días", "Prot. 365d", 1, 2, 4, "", kSiempre,
     "Proteínas acumuladas hasta los 365 días de la lactancia en curso", 0, false},
    {"EsTernera", "Es ternera", "Ternera", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si un animal es una ternera. las terneras son animales con menos de 450 días de "
     "edad",
     0, false},
    {"EsVaquillona", "Es vaquillona", "Vaquillona", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si un animal es una vaquillona. Vaquillona: animal que no ha tenido ningún "
     "parto y que tiene más de 449 días de edad",
     0, false},
    {"EsVaca", "Es vaca", "Vaca", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si un animal es una vaca. Vaca: animal que ha tenido algún parto", 0, false},
    {"EsRepetidora", "Es repetidora", "Repetidora", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si una vaca es repetidora. Se consideran repetidoras de servicios a todas "
     "aquellas que hayan alcanzado o superado una cantidad X de servicios establecida y que no hayan quedado "
     "preñadas. Esta cantidad X se puede configurar desde la pantalla de opciones del \x01"
     " en la ficha Reproducción, en donde dice: Se considerará repetidora una vaca con ___ servicios",
     0, false},
    {"EstaEnLactancia", "Está en lactancia", "En lactancia", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica 'Si' cuando la vaca se encuentra en lactancia", 0, false},
    {"EstadoEnLactanciaOSeca", "En lactancia o seca", "Lact./Seca", 2, 3, 0, "", kSiempre,
     "Texto que indica si la vaca está en lactancia o seca. Valores: 'En Lactancia', 'Seca'", 0, false},
    {"IndicadaRechazo", "Con indicación de rechazo", "Indic. Rechazo", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca tiene indicación de rechazo cargada con el evento "
     "correspondiente",
     0, false},
    {"FechaIndicaciónRechazo", "Fecha indicación rechazo", "Fecha rechazo", 3, 3, 0, "", kSiempre,
     "Contiene la fecha en la que un animal se indicó rechazo. Esto está dado mediante la carga del evento "
     "Rechazo",
     0, false},
    {"CausaRechazo", "Causa del rechazo", "Causa rechazo", 2, 3, 0, "", kSiempre,
     "Texto que indica la causa del rechazo. Es lo seleccionado en la tabla Causa del rechazo del evento "
     "correspondiente",
     0, false},
    {"EnCondiciónTactoVacaGral", "En condición de tacto vaca general", "Tacto", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en una o más condiciones de tacto. Esta es "
     "la condición general y agrupa desde las condiciones 1 a 6. Si la vaca se encuentra en cualquiera de "
     "las condiciones de tacto mencionadas este campo presentará 'Si'",
     0, false},
    {"DescripciónCondiciónTactoVacaGral", "Descripción condición de tacto general", "Condición de tacto", 2,
     3, 0, "", kSiempre,
     "Presenta una descripción agrupando todas las descripciones de las condiciones de tacto de 1 a 6, lo "
     "cual permite saber porqué la vaca sale a tacto",
     0, false},
    {"EnCondiciónTactoVaquillonaGral", "En condición de tacto vaquillona general", "Tacto Vaq.", 4, 3, 0, "",
     kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaquillona se encuenta en una de las condiciones de tacto. "
     "Esta es la condición general y agrupa las condiciones 1 y la 2 de vaquillonas. Si la vquillona se "
     "encuentra en alguna de las condiciones de tacto este campo presentará 'Si'",
     0, false},
    {"DescripciónCondiciónTactoVaquillonaGral", "Desc. condición de tacto general Vaq.",
     "Condición de tacto vaquillona", 2, 3, 0, "", kSiempre,
     "Presenta una descripción de por qué la vaquillona sale a tacto", 0, false},
    {"EnCondiciónTacto1", "En condición de tacto 1", "Tacto 1", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 1. Son todas las que "
     "han tenido un parto y ya está la fecha para hacer el examen de puerperio.",
     0, false},
    {"DescripciónCondiciónTacto1", "Descripción condición de tacto 1", "Condición de tacto 1", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 1", 0, false},
    {"EnCondiciónTacto2", "En condición de tacto 2", "Tacto 2", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 2. Son las vacas "
     "servidas, con X cantidad de días de no rertorno a servicio, para diagnóstico de gestación.\r\nEl valor "
     "X se refiere a los días de no retorno a servicio especificado en las opciones del \x01"
     ", en la ficha Reproducción, en donde dice Diagnóstico de gestación con ___ días de no retorno a "
     "servicio; este valor se puede personalizar desde esa pantalla",
     0, false},
    {"DescripciónCondiciónTacto2", "Descripción condición de tacto 2", "Condición de tacto 2", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 2", 0, false},
    {"EnCondiciónTacto3", "En condición de tacto 3", "Tacto 3", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 3. Son las vacas que "
     "han pasado la cantidad de días abiertos estipulada en la pantalla de opciones del \x01"
     ". Los días abiertos son los días transcurridos desde el parto y sin haber tenido servicio. Para "
     "cambiar el valor de días abiertos a partir del cual los animales aparecen en esta condición debe "
     "dirigirse a la pantalla de opciones del \x01"
     " y en la ficha Reproducción ubique donde dice Examen por días a&biertos a ___ días",
     0, false},
    {"DescripciónCondiciónTacto3", "Descripción condición de tacto 3", "Condición de tacto 3", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 3", 0, false},
    {"EnCondiciónTacto4", "En condición de tacto 4", "Tacto 4", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 4. Son las vacas "
     "problema, las cules presentan alguna enfermedad de ovario o útero, medicación, y que no están luego "
     "libradas a servicio (L.A.S.); también se incluyen las vacas repetidoras en esta condición",
     0, false},
    {"DescripciónCondiciónTacto4", "Descripción condición de tacto 4", "Condición de tacto 4", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 4", 0, false},
    {"EnCondiciónTacto5", "En condición de tacto 5", "Tacto 5", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 5. Son aquellas "
     "vacas que tienen tacto VN (vacía normal) y que pasaron los días estipulados como máximo de no entrar "
     "en celo las vacas normales luego del parto (30 se supone normal) y que no registran servicio ni celo. "
     "Para cambiar el valor de los días diríjase a la pantalla de opciones del \x01"
     " y en la ficha Reproducción ubique donde dice Examen &vacías normales con ___ días de no entrar en "
     "celo",
     0, false},
    {"DescripciónCondiciónTacto5", "Descripción condición de tacto 5", "Condición de tacto 5", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 5", 0, false},
    {"EnCondiciónTacto6", "En condición de tacto 6", "Tacto 6", 4, 3, 0, "", kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaca se encuenta en condición de tacto 6. Salen aquellas "
     "vacas que aparecen como preñadas pero que tuvieron un celo o servicio posterior",
     0, false},
    {"DescripciónCondiciónTacto6", "Descripción condición de tacto 6", "Condición de tacto 6", 2, 3, 0, "",
     kSiempre, "Presenta una descripción de la condición de tacto 6", 0, false},
    {"EnCondiciónTactoVaquillonas1", "En condición de tacto vaquillonas 1", "Tacto vaq. 1", 4, 3, 0, "",
     kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaquillona se encuenta en condición de tacto 1. Son las "
     "vaquillonas servidas, con X cantidad de días de no rertorno a servicio, para diagnóstico de "
     "gestación.\r\nEl valor X se refiere a los días de no retorno a servicio especificado en las opciones "
     "del \x01"
     ", en la ficha Reproducción, en donde dice Diagnóstico de gestación con ___ días de no retorno a "
     "servicio; este valor se puede personalizar desde esa pantalla. Esta condición es equivalente a la "
     "condición de tacto 2 de las vacas. (Las vaquillonas son animales que aún no tuvieron ningún parto)",
     0, false},
    {"DescripciónCondiciónTactoVaquillonas1", "Desc. condición de tacto 1 vaquillonas",
     "Condición de tacto 1 vaq.", 2, 3, 0, "", kSiempre,
     "Presenta una descripción de la condición de tacto 1 de vaquillonas", 0, false},
    {"EnCondiciónTactoVaquillonas2", "En condición de tacto vaquillonas 2", "Tacto vaq. 2", 4, 3, 0, "",
     kSiempre,
     "Este campo es Si/No. Indica 'Si' cuando la vaquillona se encuenta en condición de tacto 2. Salen "
     "aquellas vaquillonas con más de la edad fijada para servicio y que no tuvieron ninguno. La edad se "
     "puede cambiar desde la pantalla de opciones del \x01"
     " en la ficha Reproducción; active la casilla que dice Examen Preservicio Vaquillonas, y abajo fije la "
     "edad por encima de la cual se efectuará el examen",
     0, false},
    {"DescripciónCondiciónTactoVaquillonas2", "Desc. condición de tacto 2 vaquillonas",
     "Condición de tacto 2 vaq.", 2, 3, 0, "", kSiempre,
     "Presenta una descripción de la condición de tacto 2 de vaquillonas", 0, false},
    {"Muerta", "", "", 4, -1, 0, "", kSiempre, "", 0, false},
    {"Vendida", "", "", 4, -1, 0, "", kSiempre, "", 0, false},
    {"Descartada", "", "", 4, -1, 0, "", kSiempre, "", 0, false},
    {"LibradaAServicio", "Librada A Servicio", "L.A.S.", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si un animal está librado a servicio", 0, false},
    {"EnCondiciónDeServicio", "En condición de recibir servicio", "CS", 4, 3, 0, "", kSiempre,
     "Valor Si/No que indica si un animal está en condición de servicio. Son las vacas que están L.A.S. (por "
     "evento) o pasaron los días de ser libradas a servicio (también llamado Período de Espera Voluntario - "
     "PEV) o que tienen tacto vacía pero que no están enfermas ni tienen tacto preñada",
     0, false},
    {"CódigoÚltimoTactoÚtero", "Código último tacto de útero", "Cod tacto Út.", 1, 4, 0, "0P", kSiempre,
     "Código del último tacto, representa un código que identifica la especificado en la tabla Diagnóstico "
     "de útero del evento tacto. Valores: ",
     1, false},
    {"CódigoTipoÚltimoParto", "Código tipo último parto", "Cod. Ult. parto", 1, 4, 0, "0P", kSiempre,
     "Código numérico que identifica lo seleccionado en la tabla 'Tipo de parto' correspondiente al último "
     "parto que tuvo el animal. Valores: ",
     20, false},
    {"MesProximaFechaSecadoPorPreñez", "Mes secado por preñez", "Mes secado", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el mes en que la vaca debe ser secada por estar preñada", 0, false},
    {"AñoProximaFechaSecadoPorPreñez", "Año secado por preñez", "Año secado", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el año en que la vaca debe ser secada por estar preñada", 0, false},
    {"MesFechaProbablePróximoParto", "Mes próximo parto", "Mes Prox. parto", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el mes de la fecha probable del próximo parto", 0, false},
    {"AñoFechaProbablePróximoParto", "Año próximo parto", "Año Prox. parto", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el año de la fecha probable del próximo parto", 0, false},
    {"AltaPorNacimiento", "Alta por nacimiento", "Alta Nac.", 4, 4, 0, "", kSiempre,
     "Valor Si/No que indica si el animal fue dado de alta desde la pantalla de alta de animales o como una "
     "cría de otra vaca desde la pantalla de eventos con un evento parto. Indica 'Si' en el caso que haya "
     "sido dada de alta como hija de otra con un evento parto anotado a la madre",
     0, false},
    {"MesFechaÚltimoParto", "Mes último parto", "Mes últ. parto", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el mes del último parto", 0, false},
    {"AñoFechaÚltimoParto", "Año último parto", "Año últ. parto", 1, 4, 0, "", kSiempre,
     "Valor numérico que indica el año del último parto", 0, false},
    {"CodigoRaza", "Cod. raza", "Cod. raza", 1, 4, 0, "0P", kSiempre,
     "Código que identifica la raza del animal. Valores: ", kListaRazas, false},
    {"CodigoCategoria", "Codigo categoría", "Cod. categoría", 1, 4, 0, "0P", kPais54,
     "Código que identifica a la categoría de un animal, válido para las vacas holando-argentino. Valores: ",
     kListaCategorias, false},
    {"CodigoSeccion", "Codigo sección", "Cod. sección", 1, 4, 0, "0P", kPais54,
     "Código que identifica a la sección en la categoría de un animal, válido para las vacas "
     "holando-argentino. Valores: ",
     kListaSecciones, false},
    {"LoteAnterior", "Lote anterior", "Lote anterior", 2, 4, 1, "", kSiempre,
     "Lote en el que se encontraba el animal antes del último loteo realizado", 0, false},
    {"TieneEventoParto", "Tiene evento parto", "Tiene evento parto", 4, 4, 0, "", kSiempre,
     "Valor Si/No que indica 'Si' en los animales que tienen registrado algún parto desde la pantalla de "
     "carga de eventos, e indica 'No' para los animales que aunque tengan partos, estos se hallan cargado al "
     "dar de alta al animal mediante el dato de cantidad de partos. También indica 'No' en los animales que "
     "no tengan partos",
     0, false},
    {"Cod_Origen", "Cod. procedencia", "Cod. procedencia", 1, 4, 0, "", kSiempre,
     "Cógigo que identifica la procedencia de los animales", 0, false},
    {"ResultadoÚltimoDiagnósticoDePreñez", "Resultado último diagnóstico de preñez", "DP", 2, 4, 0, "",
     kSiempre,
     "Resultado del tacto al hacer el último diagnóstico de preñez. La diferencia fundamental con 'Estado "
     "reproductivo (P/V)' es que en este caso si hubo posteriormente un celo, un servicio, un tacto "
     "'Sin/Inf' o 'Volver a revisar', se toma como que no se sabe el diagnóstico actual. Además se "
     "consideran solo las que tuvieron algún servicio luego del parto",
     0, false},
};

// The words are asked of MLenguaje on each call, so the text follows whatever it answers at that
// moment. If Tambo_Minuscula() gives "tambo", a description ending in "dentro del \x01" comes out
// as "dentro del tambo". A text without markers passes through unchanged.
QString ConPalabrasTambo(const char* texto) {
  QString t = QString::fromUtf8(texto);
  t.replace(QChar(1), MLenguaje::Tambo_Minuscula());
  t.replace(QChar(2), MLenguaje::Tambos_Minuscula());
  return t;
}

// The numbers 0, 1, 2 … with their names, up to the first whose name is
// `fin` (compared without regard to case), which is not listed.
template <class Nombre>
QString ListaNumerada(Nombre nombre, const QString& fin) {
  // Each entry ends in ", ", the last one included, and the caller cuts that tail off. With the
  // names "A", "B" and then `fin`, the result is "0: A, 1: B, ".
  QString lista;
  // The loop has no upper bound: it ends only when `nombre` answers `fin`. Whoever passes a naming
  // function must make sure that it gives exactly that text, apart from case, for the first code
  // past the valid ones.
  for (int codigo = 0;; ++codigo) {
    const QString texto = nombre(codigo);
    // The test comes before the append, which keeps the end mark out of the list. If code 0
    // already gives `fin`, the list is empty.
    if (QString::compare(texto, fin, Qt::CaseInsensitive) == 0) break;
    lista += QString::number(codigo) + QStringLiteral(": ") + texto + QStringLiteral(", ");
  }
  return lista;
}

// Every code of a code table, hidden ones too: key ": " description ", ".
QString ListaDeTabla(int numero) {
  // Tipificacion() takes no argument and answers for the table selected in this object, so
  // BuscarTablaPorNumero has to come first. Nothing here puts an earlier selection back.
  CTablas& tablas = Tablas_Codigos();
  tablas.BuscarTablaPorNumero(numero);
  const std::shared_ptr<CTipificaciones> codigos = tablas.Tipificacion();
  // A missing set of codes becomes the Visual Basic style "object variable not set" error, before
  // the loop below would dereference a null pointer.
  if (!codigos) vb::Raise(vb::err::ObjectVariableNotSet);
  QString lista;
  // Walks the codes with their own cursor, from the first row to Eof. A table without codes gives
  // an empty list, and the cursor is left at the end.
  for (codigos->MoveFirst(); !codigos->Eof(); codigos->MoveNext()) {
    // Table 13 is listed by abbreviation because the field that uses it, SexoCríaÚltimoParto, is a
    // text field (tipo 2). The other tables the catalogue names, 1 and 20, belong to numeric
    // fields (tipo 1), whose descriptions therefore list the code itself.
    const QString clave = numero == 13 ? codigos->Abreviatura() : codigos->Código();
    lista += clave + QStringLiteral(": ") + codigos->Descripción() + QStringLiteral(", ");
  }
  return lista;
}

// Turns the `lista` of a row into the text of its values. Each branch returns entries that end in
// ", ", a form CatalogoAnimales relies on when it trims the result. The caller must filter out
// kSinLista first, since 0 would fall into the default branch and be looked up as a table.
QString ListaDeValores(int lista) {
  switch (lista) {
    case kListaRazas:
      // The end mark differs by function: breeds stop at "desconocida", categories and sections at
      // "<error>". Each text has to stay in step with what the naming function answers for a code
      // it does not know, because ListaNumerada has no other way to stop.
      return ListaNumerada(&CL_Funciones::Nombre_Raza, QStringLiteral("desconocida"));
    case kListaCategorias:
      return ListaNumerada(&CL_Funciones::Nombre_Categoria, QStringLiteral("<error>"));
    case kListaSecciones:
      return ListaNumerada(&CL_Funciones::Nombre_Seccion, QStringLiteral("<error>"));
    default:
      // Any number that is not one of the three constants is taken as a code table number, so a
      // row can name a new table without a change here.
      return ListaDeTabla(lista);
  }
}

// Reads Usar_HBA at the moment of the call. With it off, "HBA toro último servicio" becomes "ID
// toro último servicio"; with it on, the text stays as it is. The replacement is case-sensitive
// and changes every occurrence in the text.
QString HBAComoID(const char* texto) {
  QString t = QString::fromUtf8(texto);
  if (!Usar_HBA) t.replace(QStringLiteral("HBA"), QStringLiteral("ID"));
  return t;
}

// Whether the row is offered in Argentina (country 54) or elsewhere, with
// or without HBA numbers.
bool Ofrecida(const FilaCatalogo& fila, bool pais54, bool hba) {
  // Each half rejects a row only when the row asks for a condition that is not met, so kSiempre
  // passes in all cases. The two conditions are independent: a kConHBA row is offered outside
  // Argentina as long as HBA is in use, and a kPais54 row is offered in Argentina with or without
  // HBA.
  return !(fila.condicion == kPais54 && !pais54) && !(fila.condicion == kConHBA && !hba);
}
// Applies the test with the current country and HBA setting. NombresAnimales uses the
// three-argument form instead, to work out combinations other than the current one.
bool Ofrecida(const FilaCatalogo& fila) { return Ofrecida(fila, Codigo_Pais == 54, Usar_HBA); }

// Builds the full catalogue anew on each call, since its texts depend on MLenguaje, on the code
// tables and on global settings that may differ between calls. Production fields are included
// whatever AlgunTamboLLevaProduccion answers; only the category list depends on that. Filling the
// descriptions also selects code tables and moves their cursors.
std::vector<CDCampo> CatalogoAnimales() {
  std::vector<CDCampo> campos;
  for (const FilaCatalogo& fila : kAnimales) {
    // This must remain the same test that NombresAnimales applies, or the names and the fields
    // would stop matching.
    if (!Ofrecida(fila)) continue;
    CDCampo campo;
    // The source literals hold accented letters in UTF-8, hence fromUtf8 here and for the other
    // texts of the row.
    campo.Nombre = QString::fromUtf8(fila.nombre);
    campo.Categoría = fila.categoria;
    // The user name, the column label and the description switch together on textosHBA, so a field
    // never says "HBA" in one text and "ID" in another.
    campo.NombreParaUsuario = fila.textosHBA ? HBAComoID(fila.usuario) : QString::fromUtf8(fila.usuario);
    campo.EtiquetaColumna = fila.textosHBA ? HBAComoID(fila.etiqueta) : QString::fromUtf8(fila.etiqueta);
    campo.Descripción = fila.textosHBA ? HBAComoID(fila.descripcion) : ConPalabrasTambo(fila.descripcion);
    // The values are appended after the markers have been replaced, so names that come from the
    // tables are not run through the word replacement.
    if (fila.lista != kSinLista) {
      campo.Descripción += ListaDeValores(fila.lista);
      // Drops the ", " left behind the last entry: "Valores: 0: A, 1: B, " becomes "Valores: 0: A,
      // 1: B". If the list came back empty, the two characters cut are the ": " of the description
      // itself, which then ends in "Valores".
      campo.Descripción.chop(2);
    }
    campo.Tipo = fila.tipo;
    campo.TipoOpciones = fila.opciones;
    campo.ValorNulo = QString::fromUtf8(fila.nulo);
    // `campo` is declared inside the loop, so moving from it is harmless: the next row starts with
    // a fresh object and inherits nothing from this one.
    campos.push_back(std::move(campo));
  }
  return campos;
}

// The names of the animal catalogue, which depend on nothing but the
// country and the use of HBA: made once for the four cases.
const std::vector<QString>& NombresAnimales() {
  // A function-local static is initialised once, on the first call, and C++ makes concurrent first
  // calls wait for it. The lists are const and live until the program ends, so the reference
  // returned stays valid even if the country or the HBA setting changes later.
  static const std::array<std::vector<QString>, 4> kNombres = [] {
    std::array<std::vector<QString>, 4> nombres;
    // The case number is a pair of bits: bit 0 for Argentina, bit 1 for the use of HBA. Case 2,
    // for example, is a country other than Argentina with HBA. A further condition in Condicion
    // that depends on another setting would need another bit and an array twice as large.
    for (int caso = 0; caso < 4; ++caso) {
      for (const FilaCatalogo& fila : kAnimales) {
        // The masks give 0, 1 or 2 and convert to bool, so `caso & 2` is true for cases 2 and 3.
        // The globals are deliberately not read here, because all four lists are made at once.
        if (Ofrecida(fila, caso & 1, caso & 2)) nombres[caso].push_back(QString::fromUtf8(fila.nombre));
      }
    }
    return nombres;
  }();
  // Packs the current settings with the same bit layout as the loop above: Argentina with HBA
  // gives 1 | 2 = 3, Argentina without it 1, and any other country without it 0. The globals are
  // read on each call, so a change of setting simply selects another ready-made list.
  return kNombres[(Codigo_Pais == 54 ? 1 : 0) | (Usar_HBA ? 2 : 0)];
}

// Lots have three fixed fields, with no conditions, markers or value lists. A small local row type
// is therefore enough, in place of FilaCatalogo.
std::vector<CDCampo> CatalogoLotes() {
  struct Lote {
    // Here the description comes before the type, unlike in FilaCatalogo, and the initialisers
    // below follow this order.
    const char *nombre, *usuario, *etiqueta, *descripcion;
    int tipo;
  };
  // N_Lote is the numeric field (tipo 1), while Id_Lote, despite its key, is the name of the lot
  // and a text (tipo 2).
  static constexpr Lote kLotes[] = {{"N_Lote", "Nro. Lote", "Nro. Lote", "Número que identifica al lote", 1},
                                    {"Id_Lote", "Nombre Lote", "Lote", "Nombre que identifica al lote", 2},
                                    {"Descripción", "Descripción Lote", "Descripción Lote",
                                     "Descripción sobre como se ha conformado el lote", 2}};
  std::vector<CDCampo> campos;
  for (const Lote& lote : kLotes) {
    // Category, options and null value are not set for lots, so they keep whatever a new CDCampo
    // starts with.
    CDCampo campo;
    campo.Nombre = QString::fromUtf8(lote.nombre);
    campo.NombreParaUsuario = QString::fromUtf8(lote.usuario);
    campo.EtiquetaColumna = QString::fromUtf8(lote.etiqueta);
    campo.Descripción = QString::fromUtf8(lote.descripcion);
    campo.Tipo = lote.tipo;
    campos.push_back(std::move(campo));
  }
  return campos;
}

// Table names match without regard to case, so "animales" and "ANIMALES" are both accepted.
// Nothing is trimmed: a name with a surrounding space does not match.
bool EsTabla(const QString& tabla, const char* nombre) {
  return QString::compare(tabla, QString::fromUtf8(nombre), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Categories exist for the animal table alone; asking for those of "Lotes" raises the error even
// though Campos accepts that table. Without an argument the current table of the object is used.
// An argument that is present but empty does not fall back to it and raises.
std::vector<CDCategoriaCampos> CDObjeto::CategoriasCampos(const std::optional<QString>& tabla) {
  if (!EsTabla(tabla.value_or(tablaActual_), "Animales")) TablaNoProgramada();
  // These codes are what the `categoria` of each row in kAnimales refers to, so renumbering one
  // side means renumbering the other.
  std::vector<CDCategoriaCampos> categorias{{0, QStringLiteral("Datos generales")},
                                            {1, QStringLiteral("Datos reproductivos")}};
  // Category 2 is inserted here to keep the list in code order. When no farm keeps milk recording
  // the codes are 0, 1, 3 and 4, so a caller must look a category up by its code and not by its
  // position. The first call may walk the whole tree of farms to find the answer.
  if (AlgunTamboLLevaProduccion()) categorias.push_back({2, QString::fromUtf8("Producción")});
  categorias.push_back({3, QStringLiteral("Condiciones")});
  categorias.push_back({4, QStringLiteral("De manejo interno")});
  return categorias;
}

// Returns a freshly built catalogue that the caller owns. It handles "Animales" and "Lotes"; any
// other name ends in TablaNoProgramada, which never comes back, so no return is needed after it.
std::vector<CDCampo> CDObjeto::Campos(const std::optional<QString>& tabla) {
  const QString nombre = tabla.value_or(tablaActual_);
  if (EsTabla(nombre, "Animales")) return CatalogoAnimales();
  if (EsTabla(nombre, "Lotes")) return CatalogoLotes();
  TablaNoProgramada();
}

// For animals the names come from the ready-made lists, which avoids building descriptions and so
// leaves the code tables and their cursors alone. The caller receives a copy of the static list,
// not a reference to it.
std::vector<QString> CDObjeto::NombresCampos(const std::optional<QString>& tabla) {
  const QString nombre = tabla.value_or(tablaActual_);
  if (EsTabla(nombre, "Animales")) return NombresAnimales();
  // Other tables go through the full catalogue. The name already resolved is passed on, and a
  // table that Campos does not know raises its error from there.
  return NombresDeCampos(Campos(nombre));
}

// Tells whether at least one farm, under any entity, producer and establishment, keeps milk
// recording. The answer is found by walking the four nested lists once and is then remembered.
bool CDObjeto::AlgunTamboLLevaProduccion() {
  // respuestaProduccion_ holds 0 while the question has not been answered, 1 for no and 2 for yes.
  // Once it is set, a later change in the farms does not show until something puts the member back
  // to 0, which this function does not do.
  if (respuestaProduccion_ != 0) return respuestaProduccion_ == 2;

  // The cursors of the four lists and the as-of date come back on every
  // exit, an error's too; a list below a cursor that stands on no row is
  // not reached and so not touched.
  CDEntidades& entidades = Entidad();
  // Locals are destroyed in reverse order of declaration, so on leaving, the date is released
  // first, then the guards from the farms up to the entities. The inner guards are optional
  // because they can only be made once their list has been reached.
  arbol::CursorGuardado<CDEntidades> guardaEntidades(entidades);
  std::optional<arbol::CursorGuardado<CDProductores>> guardaProductores;
  std::optional<arbol::CursorGuardado<CDEstablecimientos>> guardaEstablecimientos;
  std::optional<arbol::CursorGuardado<CDTambos>> guardaTambos;
  // Each inner list is asked of the current row of the outer one, so it may be requested only when
  // that row exists. With entities on a row but producers on none, for example, the first two
  // guards are made and the establishments and farms are left alone.
  if (entidades.HayFilaActual()) {
    CDProductores& productores = entidades.Productor();
    guardaProductores.emplace(productores);
    if (productores.HayFilaActual()) {
      CDEstablecimientos& establecimientos = productores.Establecimiento();
      guardaEstablecimientos.emplace(establecimientos);
      if (establecimientos.HayFilaActual()) guardaTambos.emplace(establecimientos.Tambo());
    }
  }
  // Has to be a named variable although nothing uses it afterwards: an unnamed temporary would end
  // on this same line, and the search below would not run as of today.
  arbol::FechaProvisoria fecha(this, vb::Today());

  bool hallado = false;
  // Each level starts from its first row, wherever the cursor stood before. An empty list at any
  // level is simply passed over, and if there are no entities at all the answer is no.
  for (entidades.MoveFirst(); !hallado && !entidades.Eof(); entidades.MoveNext()) {
    // Asked again on each turn, because the list of producers hangs from the entity the cursor
    // stands on. The same goes for the establishments and the farms further in.
    CDProductores& productores = entidades.Productor();
    for (productores.MoveFirst(); !hallado && !productores.Eof(); productores.MoveNext()) {
      CDEstablecimientos& establecimientos = productores.Establecimiento();
      for (establecimientos.MoveFirst(); !hallado && !establecimientos.Eof(); establecimientos.MoveNext()) {
        CDTambos& tambos = establecimientos.Tambo();
        for (tambos.MoveFirst(); !hallado && !tambos.Eof(); tambos.MoveNext()) {
          // Only a value of 2 counts as keeping milk recording; with any other value the search
          // goes on to the next farm.
          hallado = tambos.LlevaProdReprod() == 2;
          // Leaves before the MoveNext of the loop, and the same check after each inner loop
          // carries the exit outwards. One farm is enough, so no further row is visited at any
          // level.
          if (hallado) break;
        }
        if (hallado) break;
      }
      if (hallado) break;
    }
    if (hallado) break;
  }
  // Stored only after the search has run to its end. If an error is raised on the way, the member
  // stays at 0 and the next call searches again instead of trusting a partial answer.
  respuestaProduccion_ = hallado ? 2 : 1;
  return hallado;
}
