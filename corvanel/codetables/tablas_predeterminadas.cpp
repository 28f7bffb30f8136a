/*
 * Brings the rows of the Tablas table into line with a built-in list of default codes.
 * Sincronizar_Tablas_Predeterminadas runs Sincronizar_En_Transaccion on Base_Datos, which must
 * already be open. That asks Escrituras_Pendientes to compare the stored rows with
 * Tablas_Predeterminadas and, if anything differs, compares again inside a transaction and writes
 * the result. Rows are matched by table number and code; Fija marks those that belong to the list.
 * No row is deleted, and rows outside the list that are not marked Fija are left alone.
 */
#include "corvanel/codetables/tablas_predeterminadas.h"

#include "common/dao/transaction.h"

#include <QHash>
#include <QSet>
#include <QVariantList>
#include <vector>

#include "common/platform/dialogs.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/model/LecturaFilas.h"

namespace CL_Rutinas {

// The list is built at the first call and lives until the program ends, so the reference stays
// valid. Each pair of table and code must appear once: a pair listed twice and absent from the
// database would be added twice. Codes need not be consecutive; table 2 goes from 12 to 14 and
// table 22 from 3 to 5. Changing a text here rewrites the stored row at the next synchronisation,
// while changing a code adds a new row and leaves the old one in place without its Fija mark.
const std::vector<FilaPredeterminada>& Tablas_Predeterminadas() {
  static const std::vector<FilaPredeterminada> filas = {
      // Enfermedad de Ovario
      {0, 0, "* No hay Información", "S/Inf"},
      {0, 1, "* Normal", "Normal"},
      {0, 2, "FOLOD > 0,8", "FOD>08"},
      {0, 3, "FOLOD < 0,8", "FOD<08"},
      {0, 4, "FOLOI > 0,8", "FOI>08"},
      {0, 5, "FOLOI < 0,8", "FOI<08"},
      {0, 6, "Anesto Ovárico", "Anesto"},
      {0, 7, "C. luteo persistente", "C.L.P."},
      {0, 8, "Ovario/s funcional/es", "Funcio"},
      {0, 9, "Quiste/s ovárico/s", "Quiste"},
      {0, 10, "Salpingitis u/bilat.", "Salp."},
      {0, 11, "Tumor ovárico", "Tum.Ov"},
      {0, 12, "Adherencia ovario", "Ad.Ov."},
      {0, 13, "CLOD", "CLOD"},
      {0, 14, "CLOI", "CLOI"},
      // Diagnóstico de Útero
      {1, 0, "* No hay Información", "S/I"},
      {1, 1, "* Vacía normal", "V"},
      {1, 2, "* Vacía anormal", "VA"},
      {1, 3, "* Librada a servicio", "L.A.S."},
      {1, 4, "* Preñada", "P"},
      {1, 5, "* Preñada dudosa", "D"},
      {1, 6, "Involución uterina normal", "IUN"},
      {1, 7, "Involución uterina lenta", "IUL"},
      {1, 8, "Volver a revisar", "VR"},
      // Especific. de Venta
      {2, 0, "* No hay Información", "S/Inf"},
      {2, 1, "Adherencia útero", "Ad.Úte"},
      {2, 3, "Dureza ordeño", "D/d.or"},
      {2, 4, "Indocilidad", "D/Indo"},
      {2, 5, "Desc. por leucosis", "D/Leuc"},
      {2, 6, "Otra Causa", "D/Otra"},
      {2, 7, "Producción baja", "D/Prod"},
      {2, 8, "Punción rumen", "D/P.Ru"},
      {2, 9, "Subfertilidad", "D/Subf"},
      {2, 10, "Tuberculosis", "D/Tub."},
      {2, 11, "Ubre", "D/Ubre"},
      {2, 12, "Fin vida útil", "D/F.Vi"},
      {2, 14, "Septicemia", "Septic"},
      {2, 21, "Por patas", "DPatas"},
      {2, 24, "Mastitis crónica", "MastCr"},
      {2, 32, "Desgano rectal", "Dec Re"},
      {2, 34, "R. parametritis", "D/Par."},
      // Especific. de Muerte
      {3, 0, "* No hay Información", "S/Inf"},
      {3, 1, "Muerte por leucosis", "M/Leuc"},
      {3, 2, "Muerte por peritonitis", "M/Peri"},
      {3, 3, "Muerte por prolapso matriz", "M/Prol"},
      {3, 4, "Muerte accidental", "M/Acc."},
      {3, 5, "Muerte por hemorragia", "M/Hem."},
      {3, 6, "Muerte por intoxicación", "M/Intx"},
      {3, 7, "Muerte por parto", "M/Part"},
      {3, 8, "Muerte por ret. pericard.", "M/RPer"},
      {3, 9, "Muerte por síndrome vaca caída", "M/SVC."},
      {3, 10, "Muerte por timpanismo", "M/Timp"},
      {3, 11, "Muerte por causa desconocida", "M/CDes"},
      // Estado de la Cría
      {4, 0, "* No hay Información", "S/Inf"},
      {4, 1, "* Muerto", "Muerto"},
      {4, 2, "* Vivo", "Vivo"},
      {4, 3, "* Vivos", "Vivos"},
      {4, 4, "* Muertos", "Muerts"},
      {4, 5, "* Uno vivo y otro muerto", "V-M"},
      // Medicación de Cuartos Mamarios, Medicación Genital, Medicamento
      {6, 0, "* No hay Información", "S/Inf"},
      {7, 0, "* No hay Información", "S/Inf"},
      {8, 0, "* No hay Información", "S/Inf"},
      // Causa de no Inseminar
      {9, 0, "* No hay Información", "S/Inf"},
      {9, 1, "Flujo anormal", "Fl.An."},
      {9, 2, "Flujo con sangre", "FlSang"},
      {9, 3, "Irregular", "S/Inf"},
      {9, 4, "Olvido o causa externa", "Irreg."},
      {9, 5, "Por prescripción", "Presc."},
      {9, 6, "Por rechazo", "Rech."},
      {9, 7, "Por tratamiento", "Trat."},
      {9, 8, "Por celo débil", "Cl.Déb"},
      // Causa del Rechazo
      {10, 0, "* No hay Información", "S/Inf"},
      {10, 1, "Infertilidad", "Infert"},
      {10, 2, "Vacía", "Vacía"},
      {10, 3, "Por aborto", "Aborto"},
      {10, 4, "Baja producción", "Baj/Pr"},
      {10, 5, "Patas", "Patas"},
      {10, 6, "Por edad", "P/Edad"},
      {10, 7, "Por enfermedad", "P/Enf"},
      {10, 8, "Por tuberculosis", "P/Tub."},
      // Resultado del Análisis
      {11, 0, "Negativo", "(-)"},
      {11, 1, "Positivo", "(+)"},
      // Sexo de la Cría
      {13, 0, "* No hay Información", "S/I"},
      {13, 1, "* Macho", "M"},
      {13, 2, "* Mell. Hembra-Hembra", "H-H"},
      {13, 3, "* Mell. Hembra-Macho", "H-M"},
      {13, 4, "* Mell. Macho-Macho", "M-M"},
      {13, 5, "* Hembra", "H"},
      // Tipo de Enfermedad
      {17, 0, "* No hay Información", "S/Inf"},
      {17, 1, "Indigestión", "Indig."},
      {17, 2, "Leucosis", "Leucos"},
      {17, 3, "Síndrome vaca caída", "V.Caíd"},
      {17, 4, "Timpanismo", "Timpan"},
      {17, 5, "Abceso", "Abceso"},
      {17, 6, "Actinom/bacilosis", "Papera"},
      {17, 7, "Artritis digital", "ArtDig"},
      {17, 8, "Tenosinovitis", "Tenvti"},
      {17, 9, "Brucelosis", "Brucel"},
      {17, 10, "Cervicitis", "Cervic"},
      {17, 11, "Querato-Conjuntivitis", "I.Ojos"},
      {17, 12, "Dermatitis verrucosa", "D.Vcsa"},
      {17, 13, "Escarsa", "Escars"},
      {17, 14, "Hipocalcemia", "Hipoca"},
      {17, 15, "Desgarro rectal", "DesRec"},
      {17, 16, "Pododerm. Pietin", "Pietin"},
      {17, 17, "Prolapso", "Prolap"},
      {17, 18, "Tetano", "Tetano"},
      {17, 19, "Mastitis", "Mast"},
      // Tipo de Parto
      {20, 0, "* No hay Información", "S/Inf"},
      {20, 1, "* Normal", "Normal"},
      {20, 2, "Fetotomía", "Fetot"},
      {20, 3, "Parto con Ayuda", "c/Ayud"},
      {20, 4, "Cesárea", "Cesár."},
      {20, 5, "Prematuro", "Premat"},
      {20, 6, "Episiotomía", "Episio"},
      // Vía de Aplicación
      {21, 0, "* No hay Información", "S/Inf"},
      {21, 1, "Intra-muscular", "Int-mu"},
      {21, 2, "Retención con extracción", "extrac"},
      {21, 3, "Subcutánea", "Subcut"},
      {21, 4, "Intra-venosa", "Int-ve"},
      {21, 5, "Intra-uterina y muscular", "Int-um"},
      // Causa del Aborto
      {22, 0, "* No hay Información", "S/Inf"},
      {22, 1, "Traumatismo", "Traum."},
      {22, 2, "IBR", "IBR"},
      {22, 3, "Leptospirosis", "Lept."},
      {22, 5, "Haemophilus", "Haem."},
      {22, 6, "Brucelosis", "Brucel"},
      {22, 7, "DVB", "DVB"},
      {22, 8, "Vibriosis", "Vibr."},
      {22, 9, "Trichomoniasis", "Trich."},
      {22, 10, "Stress", "Stress"},
      {22, 11, "Hiperestrogenismo", "HipEst"},
      // Enfermedad de Útero
      {24, 0, "* No hay Información", "S/Inf"},
      {24, 1, "* Normal (sin enfermedad)", "Normal"},
      {24, 2, "Piometra", "Piomet"},
      {24, 3, "Parametritis", "P-metr"},
      {24, 4, "Paravaginitis", "P-vagi"},
      {24, 5, "Vaginitis", "Vagint"},
      {24, 6, "Flujo con pus", "Fl.pus"},
      {24, 7, "Abceso paravaginal", "AbcPar"},
      {24, 8, "Mucometra", "Mucomt"},
      {24, 9, "Adherencia uterina", "Ad.Ut."},
      {24, 10, "Cervisitis", "Cervi."},
      {24, 11, "Desgarros utero-vaginal", "Dgrros"},
      {24, 12, "Neumovagina", "Neumov"},
      {24, 13, "Flujo hemorrágico", "Fl.Hem"},
      {24, 14, "Involución ut. lenta", "In.Len"},
      {24, 15, "Metritis", "Metrit"},
      {24, 16, "Endometritis y retención", "EndRet"},
      {24, 17, "Salpingitis", "Salpin"},
      {24, 18, "Tumor de útero", "Tumor"},
      {24, 19, "Urovagina", "UroVag"},
      {24, 20, "Endometritis 1", "End. 1"},
      {24, 21, "Endometritis 2", "End. 2"},
      {24, 22, "Endometritis 3", "End. 3"},
  };
  return filas;
}

namespace {

using Clave = QPair<int, int>;  // table number, code

// A stored row as read, without its key. The texts stay QVariant so that a null can be told from
// an empty text.
struct FilaGuardada {
  QVariant Descripcion;
  QVariant Descrip_Abreviada;
  bool Fija;
};

// The comparison is exact, including case and accents, and a null never matches, not even an empty
// default. A text the database kept in another form, for instance cut to the column's width, would
// differ at every start and be written again.
bool MismoTexto(const QVariant& guardado, const QString& predeterminado) {
  return !vb::IsNull(guardado) && guardado.toString() == predeterminado;
}

// A write of the synchronisation: its statement and values (the values
// alone of a row to add, added with the others in a few statements).
struct Escritura {
  // The values follow the order of the question marks in the statement.
  QString sql;
  QVariantList valores;
};
// The two lists cannot touch the same row: `nuevas` takes keys that Tablas lacks and `cambios`
// takes keys it has. Their relative order of writing is therefore free.
struct Escrituras {
  std::vector<QVariantList> nuevas;  // Tabla, Codigo, Descripcion, Descrip_Abreviada, Fija
  std::vector<Escritura> cambios;
  bool empty() const { return nuevas.empty() && cambios.empty(); }
};

// What the synchronisation writes to Tablas as they stand: the rows that
// differ from the defaults.
Escrituras Escrituras_Pendientes(dao::Database& base) {
  QHash<Clave, FilaGuardada> guardadas;
  {
    // The reader lives in its own block, so it is destroyed as soon as the rows are in memory and
    // is not left open over the comparison or the writes that follow.
    arbol::LecturaFilas filas(base, QStringLiteral("SELECT Tabla, Codigo, Descripcion, Descrip_Abreviada, Fija "
                                                   "FROM Tablas"));
    // Column positions are looked up once, before the loop, instead of by name for each row.
    const int tabla = filas.Campo(QStringLiteral("Tabla"));
    const int codigo = filas.Campo(QStringLiteral("Codigo"));
    const int descripcion = filas.Campo(QStringLiteral("Descripcion"));
    const int abreviatura = filas.Campo(QStringLiteral("Descrip_Abreviada"));
    const int fija = filas.Campo(QStringLiteral("Fija"));
    for (; !filas.Fin(); filas.Siguiente()) {
      // If Tablas held the same key twice, the later row would replace the earlier one here.
      guardadas.insert({filas.Entero(tabla), filas.Entero(codigo)},
                       {filas.Valor(descripcion), filas.Valor(abreviatura), filas.Logico(fija)});
    }
  }

  Escrituras escrituras;
  // Keys of the built-in list, gathered in the first pass so that the second can recognise rows
  // that are not in it.
  QSet<Clave> incorporadas;
  for (const FilaPredeterminada& p : Tablas_Predeterminadas()) {
    const Clave clave{p.Tabla, p.Codigo};
    incorporadas.insert(clave);
    const auto guardada = guardadas.constFind(clave);
    if (guardada == guardadas.constEnd()) {
      // Values in the column order that Insertar_Filas is given below; the final 1 sets Fija.
      escrituras.nuevas.push_back({p.Tabla, p.Codigo, p.Descripcion, p.Descrip_Abreviada, 1});
    } else if (!MismoTexto(guardada->Descripcion, p.Descripcion) ||
               !MismoTexto(guardada->Descrip_Abreviada, p.Descrip_Abreviada)) {
      // Either text differing rewrites both, and sets Fija as well, so a row with a wrong text and
      // no mark needs no second statement. For example, a stored row 0, 2 with "FOLOD > 0,8" but
      // another abbreviation than "FOD>08" is corrected here.
      escrituras.cambios.push_back(
          {QStringLiteral("UPDATE Tablas SET Descripcion = ?, Descrip_Abreviada = ?, Fija = 1 "
                          "WHERE Tabla = ? AND Codigo = ?"),
           {p.Descripcion, p.Descrip_Abreviada, p.Tabla, p.Codigo}});
    } else if (!guardada->Fija) {
      // Both texts already match and just the mark is missing, as when someone entered the same
      // code and texts by hand.
      escrituras.cambios.push_back(
          {QStringLiteral("UPDATE Tablas SET Fija = 1 WHERE Tabla = ? AND Codigo = ?"), {p.Tabla, p.Codigo}});
    }
  }
  for (auto guardada = guardadas.constBegin(); guardada != guardadas.constEnd(); ++guardada) {
    // A marked row the list does not contain loses its mark but stays, since other records may
    // still use its code. A stored row 22, 4 with Fija set would be such a case, because the list
    // has no code 4 in table 22. With Fija already clear, it is left as it is.
    if (guardada->Fija && !incorporadas.contains(guardada.key())) {
      escrituras.cambios.push_back(
          {QStringLiteral("UPDATE Tablas SET Fija = 0 WHERE Tabla = ? AND Codigo = ?"),
           {guardada.key().first, guardada.key().second}});
    }
  }
  return escrituras;
}

// One synchronisation, all or nothing: reads Tablas, then writes what
// differs. The open transaction is rolled back when a step fails. Tablas
// are looked at first outside a transaction: as they stand at every start
// but the first ones, nothing differs, and no transaction is opened (on a
// server it would wait for the writers' turn of every other computer).
// What differs is read again and written inside it.
void Sincronizar_En_Transaccion(dao::Database& base) {
  // This first result serves just to decide whether a transaction is needed, and is then
  // discarded.
  if (Escrituras_Pendientes(base).empty()) return;
  dao::RunInTransaction(base, [&] {
    // Another computer may have synchronised between the two reads. Writing from the first result
    // could add a row that has since appeared; this one reflects the tables as the transaction
    // sees them and may even be empty.
    const Escrituras escrituras = Escrituras_Pendientes(base);
    Insertar_Filas(base, QStringLiteral("Tablas"),
                   {QStringLiteral("Tabla"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"),
                    QStringLiteral("Descrip_Abreviada"), QStringLiteral("Fija")},
                   escrituras.nuevas);
    // An error here leaves the lambda and undoes the added rows too, so Tablas is not left half
    // updated.
    for (const Escritura& e : escrituras.cambios) base.Execute(e.sql, e.valores);
  });
}

}  // namespace

void Sincronizar_Tablas_Predeterminadas() {
  Funciones::Reintentos reintentos;
  // The whole synchronisation is passed as one unit, so each run starts from a fresh read and
  // carries nothing over from a failed one.
  if (!reintentos.Ejecutar([] { Sincronizar_En_Transaccion(Base_Datos); })) {
    // The failure is shown to the user but not returned, so the caller goes on with Tablas as they
    // were.
    vb::MsgBox(QStringLiteral("Error de red"), vb::vbCritical);
  }
}

}  // namespace CL_Rutinas
