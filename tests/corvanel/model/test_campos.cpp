// The reportable fields of the data tree: the root's catalogue of animal and
// lot fields and its categories, and the farm, animal, control and lot
// fields read by name, on a farm stored in a real working database with the
// built-in code tables.

#include <gtest/gtest.h>

#include <QDate>

#include "arbol_prueba.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/model/codigos_evento.h"
#include "tambo_prueba.h"

using arbol_prueba::Dia;
using arbol_prueba::Fecha;
using arbol_prueba::EsperarError;

namespace {

// The as-of date for these tests. The calving of 2023 and the controls of April and May 2024 fall
// before it; the control of July 2024 falls after it and must be ignored.
const vb::Date kD = Dia(2024, 6, 1);

// The country code and the use of HBA are globals that shape the catalogue. The fixture saves both
// before a test changes them and puts them back afterwards, so that one test does not alter the
// catalogue seen by the next.
class Campos : public bases_arbol::TamboConTiposEvento {
 protected:
  void SetUp() override {
    TamboConTiposEvento::SetUp();
    pais_ = Codigo_Pais;
    hba_ = Usar_HBA;
  }
  void TearDown() override {
    Codigo_Pais = pais_;
    Usar_HBA = hba_;
    // The words follow the country code, so they are loaded again once the code is back.
    CL_Rutinas::Cargar_Palabras_Tambo();
    TamboDePrueba::TearDown();
  }
  // Sets the three things that depend on the country, in this order: the words are loaded last
  // because they are chosen by the code. HBA is in use for 54 and off for the other countries
  // tried here, 598 and 57.
  void Pais(long codigo) {
    Codigo_Pais = codigo;
    Usar_HBA = codigo == 54;
    CL_Rutinas::Cargar_Palabras_Tambo();
  }
  // Keeps the order of the catalogue, so comparing two results compares the order of the fields as
  // well as their names.
  static QStringList Nombres(const std::vector<CDCampo>& campos) {
    QStringList nombres;
    for (const CDCampo& c : campos) nombres << c.Nombre;
    return nombres;
  }

  long pais_ = 54;
  bool hba_ = true;
};

TEST_F(Campos, AnimalCatalogueFollowsTheCountry) {
  TamboUno();
  Abrir(kD);
  Pais(54);
  const std::vector<CDCampo> argentina = raiz_->Campos(QStringLiteral("animales"));
  ASSERT_EQ(argentina.size(), 136u);
  EXPECT_EQ(Nombres(argentina).mid(0, 11),
            QStringList({"RP", "Nombre", "Lote", "FechaNacimiento", "FechaNacEsEstimada", "Origen", "Raza",
                         "Categoria", "Seccion", "RC", "HBA"}));
  EXPECT_EQ(argentina[26].NombreParaUsuario, QString::fromUtf8("HBA toro último servicio"));
  EXPECT_EQ(Nombres(raiz_->Campos(QStringLiteral("ANIMALES"))), Nombres(argentina));

  Pais(598);
  const std::vector<CDCampo> otro = raiz_->Campos(QStringLiteral("Animales"));
  ASSERT_EQ(otro.size(), 127u);
  // The bull field stood at 26 for country 54 and stands at 19 here, because fields before it are
  // left out. An index is therefore good for one country and use of HBA, while the name stays the
  // same: it keeps "HBA" even where the texts shown to the user say "ID".
  EXPECT_EQ(otro[19].Nombre, QStringLiteral("HBAToroUltimoServicio"));
  EXPECT_EQ(otro[19].NombreParaUsuario, QString::fromUtf8("ID toro último servicio"));
  EXPECT_EQ(otro[19].EtiquetaColumna, QStringLiteral("ID toro"));
  EXPECT_EQ(otro[19].Descripción,
            QString::fromUtf8("ID del toro del último servicio. (No se usa con servicio natural)"));
  EXPECT_EQ(otro[19].TipoOpciones, 128);

  Pais(57);  // "hato" / "hatos"
  const std::vector<CDCampo> hato = raiz_->Campos(QStringLiteral("Animales"));
  // The word for the herd is put into the descriptions from the words of the country, in the
  // singular in field 0 and in the plural in field 2.
  EXPECT_TRUE(hato[0].Descripción.endsWith(QStringLiteral("dentro del hato")));
  EXPECT_TRUE(hato[2].Descripción.contains(QStringLiteral("para los hatos que realizan")));
  for (const CDCampo& c : hato) EXPECT_TRUE(c.Tag.isEmpty());
}

// The names alone are those of the catalogue, whatever the country and
// the use of HBA were before.
TEST_F(Campos, TheNamesAloneFollowTheCountryAndTheUseOfHBA) {
  TamboUno();
  Abrir(kD);
  // The two settings act separately. HBA adds 3 fields (127 to 130, 133 to 136) and country 54
  // adds 6 (127 to 133, 130 to 136). The last case repeats the first, so a list kept from an
  // earlier combination would show.
  struct Caso {
    long pais;
    bool hba;
    std::size_t campos;
  } casos[] = {{54, true, 136}, {598, false, 127}, {54, false, 133}, {598, true, 130}, {54, true, 136}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.pais << (caso.hba ? " con HBA" : " sin HBA"));
    Codigo_Pais = caso.pais;
    Usar_HBA = caso.hba;
    const QStringList nombres = Nombres(raiz_->Campos(QStringLiteral("Animales")));
    EXPECT_EQ(nombres.size(), static_cast<qsizetype>(caso.campos));
    // Same names, same order and same number, so a position found in one list is good in the
    // other.
    const std::vector<QString> solos = raiz_->NombresCampos(QStringLiteral("animales"));
    EXPECT_EQ(QStringList(solos.begin(), solos.end()), nombres);
  }
  const std::vector<QString> lotes = raiz_->NombresCampos(QStringLiteral("Lotes"));
  EXPECT_EQ(QStringList(lotes.begin(), lotes.end()), Nombres(raiz_->Campos(QStringLiteral("Lotes"))));
  EsperarError([&] { raiz_->NombresCampos(QStringLiteral("Tambos")); }, 4368);
}

TEST_F(Campos, DescriptionsListTheValuesOfTheirCodes) {
  TamboUno();
  Abrir(kD);
  Pais(54);
  const std::vector<CDCampo> campos = raiz_->Campos(QStringLiteral("Animales"));
  // A missing name is reported and an empty field returned, so the test goes on to the remaining
  // checks.
  const auto campo = [&](const char* nombre) {
    for (const CDCampo& c : campos)
      if (c.Nombre == QString::fromUtf8(nombre)) return c;
    ADD_FAILURE() << nombre;
    return CDCampo{};
  };
  // The list of values is taken from the code tables and written as code, colon, text. "0: 1"
  // therefore means that code 0 has the text "1", not a range or a ratio.
  EXPECT_TRUE(campo("CodigoSeccion")
                  .Descripción.endsWith(QStringLiteral("Valores: 0: 1, 1: 2, 2: 3, 3: definiitivo")));
  EXPECT_TRUE(
      campo("CodigoCategoria").Descripción.endsWith(QStringLiteral("Valores: 0: PB, 1: CI, 2: CL, 3: CLT")));
  EXPECT_TRUE(campo("CodigoRaza").Descripción.endsWith(QStringLiteral("13: Ayrshire")));
  EXPECT_EQ(campo("CodigoRaza").ValorNulo, QStringLiteral("0P"));
  EXPECT_TRUE(campo("SexoCríaÚltimoParto").Descripción.contains(QStringLiteral("Valores: ")));
  EXPECT_EQ(campo("EnCondiciónTacto2").Descripción.count(QStringLiteral("\r\n")), 1);
  // This field is in the catalogue without a name for the user, and its category -1 is outside the
  // 0 to 4 that CategoriasCampos gives for animals.
  EXPECT_EQ(campo("Muerta").Categoría, -1);
  EXPECT_TRUE(campo("Muerta").NombreParaUsuario.isEmpty());
}

TEST_F(Campos, OnlyAnimalsAndLotsHaveARootCatalogue) {
  TamboUno();
  Abrir(kD);
  EsperarError([&] { raiz_->Campos(QStringLiteral("Tambos")); }, 4368,
               QString::fromUtf8("No está programada esa tabla"));
  EsperarError([&] { raiz_->CategoriasCampos(QStringLiteral("Lotes")); }, 4368);
  // Without an argument the current table is used. None has been chosen, and that raises the same
  // error as a table that has no catalogue.
  EsperarError([&] { raiz_->Campos(); }, 4368);  // no current table yet
  const std::vector<CDCampo> lotes = raiz_->Campos(QStringLiteral("Lotes"));
  // These are the names that the lot list reads in Valor, with the same capitals and accent.
  EXPECT_EQ(Nombres(lotes), QStringList({"N_Lote", "Id_Lote", QString::fromUtf8("Descripción")}));
}

TEST_F(Campos, ProductionCategoryOnlyWhenSomeFarmKeepsMilkRecording) {
  TamboUno({{"Llevar_Prod_Reprod", 1}});
  Tambo(1, 1, 2, QStringLiteral("Otro"), {{"Llevar_Prod_Reprod", 2}});
  CDTambos& tambos = Abrir(kD);
  // The question about production is answered by walking the farms with the tree's own cursors, so
  // the date and the positions are noted first to check that the walk puts them back.
  const vb::Date fecha = raiz_->Fecha();
  tambos.MoveNext();
  // Past the end is the awkward place to restore: the position and Eof must both come back, though
  // the walk itself stopped on a real row.
  tambos.MoveNext();  // past the last farm
  ASSERT_TRUE(tambos.Eof());
  const int posicion = tambos.Posición();

  EXPECT_TRUE(raiz_->AlgunTamboLLevaProduccion());  // the walk stops on farm 2
  EXPECT_EQ(raiz_->Fecha(), fecha);
  EXPECT_EQ(raiz_->Entidad().Posición(), 1);
  EXPECT_EQ(tambos.Posición(), posicion);
  EXPECT_TRUE(tambos.Eof());
  std::vector<int> numeros;
  for (const CDCategoriaCampos& c : raiz_->CategoriasCampos(QStringLiteral("Animales")))
    numeros.push_back(c.Numero);
  EXPECT_EQ(numeros, std::vector<int>({0, 1, 2, 3, 4}));

  // The answer of the walk is kept in the root, and 1 stands for "none found". Category 2 then
  // disappears although farm 2 still has its setting, which shows that the kept answer is used and
  // the farms are not walked again.
  raiz_->setRespuestaProduccion(1);  // as kept after a walk that found none
  numeros.clear();
  for (const CDCategoriaCampos& c : raiz_->CategoriasCampos(QStringLiteral("animales")))
    numeros.push_back(c.Numero);
  EXPECT_EQ(numeros, std::vector<int>({0, 1, 3, 4}));
  // Leaving out the category does not take away its fields. Whoever groups fields by category must
  // expect some whose category is not in the list.
  EXPECT_EQ(raiz_->Campos(QStringLiteral("Animales"))[48].Categoría, 2);  // the production fields stay
}

// An animal's fields by name.
TEST_F(Campos, AnimalFieldsByName) {
  TamboUno();
  Animal(QStringLiteral("A1"), {{"Categoria", 2}, {"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Evento(QStringLiteral("A1"), Fecha(2023, 3, 10), Codigo_Evento::Parto, {{"IniciaNuevaLactancia", 1}});
  CDAnimales& animales = Abrir(kD).Animal();
  animales.MoveFirst();
  // The accent makes this another name, and an unknown name gives Empty. Capitals do not matter,
  // as the next two reads show.
  EXPECT_TRUE(vb::IsEmpty(animales.Valor(QString::fromUtf8("Categoría"))));
  EXPECT_EQ(animales.Valor(QStringLiteral("CATEGORIA")), QVariant(QStringLiteral("CL")));
  EXPECT_EQ(animales.Valor(QStringLiteral("rp")), QVariant(QStringLiteral("A1")));
  // The name is kept as the caller wrote it, not as the catalogue spells it.
  EXPECT_EQ(animales.Atributo(), QStringLiteral("rp"));
  EXPECT_EQ(animales.Valor(), QVariant(QStringLiteral("A1")));
  EXPECT_EQ(animales.Valor(QStringLiteral("ColumnaEnBlanco2")), QVariant(QString(40, u' ')));
  // A date field can be asked for its parts by putting "Año" or "Mes" before its name: the calving
  // of 10 March 2023 gives 2023 and 3.
  EXPECT_EQ(animales.Valor(QString::fromUtf8("AñoFechaÚltimoParto")), QVariant(2023));
  EXPECT_EQ(animales.Valor(QString::fromUtf8("MesFechaÚltimoParto")), QVariant(3));
  // No rejection is stored for this animal, and the variant then holds a whole number instead of a
  // date. Callers have to look at the type before taking a date out of it.
  EXPECT_EQ(animales.Valor(QString::fromUtf8("FechaIndicaciónRechazo")).typeId(), QMetaType::Int);
  EXPECT_EQ(animales.Valor(QString::fromUtf8("FechaÚltimoParto")).value<vb::Date>(), Dia(2023, 3, 10));
  EXPECT_EQ(animales.Valor(QStringLiteral("IPP")).typeId(), QMetaType::Float);
  EXPECT_EQ(animales.Valor(QStringLiteral("EsVaca")), QVariant(true));
  animales.setAtributo(QString());
  EXPECT_TRUE(vb::IsEmpty(animales.Valor()));

  // Every catalogued field is answered.
  for (const CDCampo& c : raiz_->Campos(QStringLiteral("Animales"))) {
    // Empty is the answer to an unknown name, so getting it here would mean a field that is
    // offered in the catalogue but not known to Valor.
    EXPECT_FALSE(vb::IsEmpty(animales.Valor(c.Nombre))) << c.Nombre.toStdString();
  }
}

TEST_F(Campos, FarmFieldsByName) {
  TamboUno({{"Direccion_Tambo", QStringLiteral("Ruta 5")}});
  Animal(QStringLiteral("A1"), {{"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Control(Fecha(2024, 4, 1));
  Control(Fecha(2024, 5, 1));
  Control(Fecha(2024, 7, 1));  // after the as-of date
  CDTambos& tambos = Abrir(kD);
  EXPECT_EQ(tambos.Valor(QString::fromUtf8("TASADEPREÑEZ")).typeId(), QMetaType::Float);
  // Capitals are ignored, even that of the Ñ, but N does not pass for Ñ. Unlike the animal list,
  // the farm raises an error for a name it does not know.
  EsperarError([&] { tambos.Valor(QStringLiteral("TasaDePrenez")); }, 357,
               QStringLiteral("El atributo TasaDePrenez no existe"));
  // The name is stored before it is looked up, so it remains even when the read fails.
  EXPECT_EQ(tambos.Atributo(), QStringLiteral("TasaDePrenez"));
  EXPECT_EQ(tambos.Valor(QString::fromUtf8("dirección")), QVariant(QStringLiteral("Ruta 5")));

  CDControles& controles = tambos.Control();
  controles.MoveFirst();
  // The prefix, with or without its accent, sends the rest of the name to the last control up to
  // the as-of date. That is the one of 1 May, since 1 July comes after 1 June.
  EXPECT_EQ(tambos.Valor(QStringLiteral("ultimocontrolfechacontrol")).value<vb::Date>(), Dia(2024, 5, 1));
  EXPECT_EQ(tambos.Valor(QString::fromUtf8("ÚltimoControlFechaControl")).value<vb::Date>(), Dia(2024, 5, 1));
  // The last control is read without disturbing the caller's place in the list: the cursor is
  // still on row 1 and not on the control that was read.
  EXPECT_EQ(controles.Posición(), 1);
  EXPECT_FALSE(controles.Eof());
  // After the prefix the control list decides, and it answers Empty to an unknown name. The prefix
  // alone is taken as a farm field, and so raises 357.
  EXPECT_TRUE(vb::IsEmpty(tambos.Valor(QStringLiteral("UltimoControlNada"))));
  EsperarError([&] { tambos.Valor(QString::fromUtf8("ÚltimoControl")); }, 357);

  EXPECT_EQ(tambos.Valor(QStringLiteral("IPC")), tambos.Valor(QStringLiteral("ipc")));
  // Storing the name and then calling Valor without arguments is the same as passing it. The
  // result is tied to another field: IPPF is IPC plus 282.
  tambos.setAtributo(QStringLiteral("IPPF"));
  EXPECT_FLOAT_EQ(tambos.Valor().toFloat(), tambos.IPC() + 282);
  EXPECT_EQ(tambos.Valor(QStringLiteral("llevastocksemen")).typeId(), QMetaType::Bool);
  EXPECT_EQ(tambos.Valor(QStringLiteral("examenpuerp")).typeId(), QMetaType::Bool);
  // This name is an order more than a field: reading it answers Empty and, as a side effect,
  // switches on the farm setting checked in the next line.
  EXPECT_TRUE(vb::IsEmpty(tambos.Valor(QStringLiteral("SetearValor_IgnorarFechasDeAltaDeAnimales"))));
  EXPECT_TRUE(tambos.IgnorarFechasDeAltaDeAnimales());

  const std::vector<CDCampo> campos = tambos.Campos();
  // The farm's own 140 fields come first, then the 74 of the control list with the prefix added,
  // so index 140 is the first control field.
  ASSERT_EQ(campos.size(), 140u + 74u);
  EXPECT_EQ(campos[0].Nombre, QString::fromUtf8("TasaDePreñez"));
  EXPECT_EQ(campos[140].Nombre, QString::fromUtf8("ÚltimoControlProducciónAnimales"));
  EXPECT_EQ(campos[140].Categoría, 1);
  EXPECT_EQ(campos[140].NombreParaUsuario, QString::fromUtf8(" último control"));
  for (std::size_t i = 0; i < 140; ++i) EXPECT_NO_THROW(tambos.Valor(campos[i].Nombre)) << i;
  // The catalogue needs no farm loaded.
  EXPECT_EQ(CDTambos().Campos().size(), campos.size());
}

TEST_F(Campos, FarmWithoutControlsGivesAnEmptyText) {
  TamboUno();
  CDTambos& tambos = Abrir(kD);
  const QVariant valor = tambos.Valor(QStringLiteral("UltimoControlFechaControl"));
  // With no control to read, the answer is an empty text and not a date. It is also not Empty,
  // which is kept for names that do not exist.
  EXPECT_EQ(valor.typeId(), QMetaType::QString);
  EXPECT_TRUE(valor.toString().isEmpty());
}

TEST_F(Campos, ControlFieldsByName) {
  TamboUno();
  // The control stores just the inspector's number. The name comes from the staff list, so the
  // inspector has to be stored before the tree is loaded.
  Insertar(QStringLiteral("Inspectores"), {{"N_Inspector", 3}, {"Nombre_Insp", QStringLiteral("Pérez")}});
  Control(Fecha(2024, 5, 1), {{"N_Inspector", 3}});
  CDControles& controles = Abrir(kD).Control();
  controles.MoveFirst();
  EXPECT_EQ(controles.Valor(QStringLiteral("nombreinspector")), QVariant(QString::fromUtf8("Pérez")));
  EXPECT_EQ(controles.Atributo(), QStringLiteral("nombreinspector"));
  // A field may hold an object: here the variant carries a pointer to the production data.
  EXPECT_TRUE(controles.Valor(QString::fromUtf8("ProducciónAnimales")).value<CDProduccion*>() != nullptr);
  EXPECT_TRUE(vb::IsEmpty(controles.Valor(QStringLiteral("RP"))));
  EXPECT_TRUE(vb::IsEmpty(controles.Valor(QStringLiteral("NumeroLaboratorista"))));
  const std::vector<CDCampo> campos = CDControles().Campos();
  ASSERT_EQ(campos.size(), 74u);
  EXPECT_EQ(campos[73].Nombre, QStringLiteral("NombreLaboratorista"));
  EXPECT_EQ(campos[73].Categoría, 2);
  EXPECT_EQ(campos[1].Categoría, 0);
}

// A field read as a number or a text (as the filters read it) gives what
// its variant gives, for every field of the animal and control lists.
TEST_F(Campos, FieldsReadWithoutTheVariantAgreeWithTheVariant) {
  TamboUno();
  Animal(QStringLiteral("A1"), {{"Categoria", 2}, {"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Evento(QStringLiteral("A1"), Fecha(2023, 3, 10), Codigo_Evento::Parto, {{"IniciaNuevaLactancia", 1}});
  Control(Fecha(2024, 5, 1));
  CDTambos& tambo = Abrir(kD);
  // Resolves the name to an index once and then reads the field both ways. The class of the field
  // tells which direct read may be used; for Variante there is none to compare.
  auto comprobar = [](CDTabla& lista, const std::vector<CDCampo>& campos) {
    int numeros = 0, textos = 0;
    for (const CDCampo& c : campos) {
      SCOPED_TRACE(c.Nombre.toStdString());
      const int i = lista.IndiceCampo(c.Nombre);
      const QVariant v = lista.ValorCampo(i);
      switch (lista.ClaseDeCampo(i)) {
        case arbol::ClaseCampo::Numero:
          ++numeros;
          // Compare gives 0 for equal values whatever their types, so whole numbers, fractions and
          // dates can all be held against the double.
          EXPECT_EQ(vb::Compare(QVariant(lista.NumeroCampo(i)), v), 0);
          if (v.typeId() == QMetaType::Bool) {
            // True is -1 as a number, as in Visual Basic, and not 1.
            EXPECT_EQ(lista.NumeroCampo(i), v.toBool() ? -1.0 : 0.0);
          }
          break;
        case arbol::ClaseCampo::Texto:
          ++textos;
          EXPECT_EQ(v.typeId(), QMetaType::QString);
          EXPECT_EQ(lista.TextoCampo(i), v.toString());
          break;
        case arbol::ClaseCampo::Variante:
          break;
      }
    }
    // Without these counts the test would also pass if every field were classed as Variante and
    // nothing compared.
    EXPECT_GT(numeros, 0);
    EXPECT_GT(textos, 0);
  };
  CDAnimales& animales = tambo.Animal();
  animales.MoveFirst();
  comprobar(animales, raiz_->Campos(QStringLiteral("Animales")));
  CDControles& controles = tambo.Control();
  controles.MoveFirst();
  comprobar(controles, CDControles().Campos());
  // An unknown name has an index too, and its class sends the caller to the variant read.
  EXPECT_EQ(animales.ClaseDeCampo(CDTabla::kCampoDesconocido), arbol::ClaseCampo::Variante);
}

TEST_F(Campos, ListsWithoutFieldsRaise438) {
  TamboUno();
  CDTambos& tambos = Abrir(kD);
  EsperarError([&] { raiz_->Entidad().Valor(QStringLiteral("Nombre")); }, 438);
  EsperarError([&] { raiz_->Entidad().Campos(); }, 438);
  // Lots can be read by name with Valor, but they do not take filter expressions, and say so with
  // the same error.
  EsperarError([&] { tambos.Lote().CumpleExpresión(Expresion{}); }, 438);
}

}  // namespace
