// The built-in event types, code tables and comment tables in the
// process-wide catalogues, their codes from the table Tablas and the codes
// hidden on the current farm. The catalogues live for the whole process; the
// fixture empties them after each test.

#include <gtest/gtest.h>

#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "tests/corvanel/model/arbol_prueba.h"
#include "tests/corvanel/model/bases_arbol.h"

using arbol_prueba::EsperarError;

namespace {

// These tests load the event types and their code and comment tables from the working database and
// read the catalogues back as lists of text. SetUp synchronises the built-in rows first, because
// the loaded codes come from Tablas. Cargar_Tipos_Evento builds the structure on its first
// successful call and afterwards refreshes the codes, while Marcar_Tipificaciones_Ocultas flags
// codes for the farm held in the current-farm globals. The catalogues are read through a cursor of
// their own, so the helpers that list them also move it, and several tests check where a load
// leaves it.
class TiposEvento : public bases_arbol::BasesDePrueba {
 protected:
  void SetUp() override {
    BasesDePrueba::SetUp();
    CL_Rutinas::Abrir_Bases();
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  }

  // "number name" of every table of a catalogue, in its order.
  static QStringList Tablas(CTablas& catalogo) {
    QStringList tablas;
    // The walk uses the catalogue's own cursor and leaves it past the end, so a caller must
    // position it again before asking for the current table.
    for (catalogo.MoveFirst(); !catalogo.Eof(); catalogo.MoveNext()) {
      tablas << QStringLiteral("%1 %2").arg(catalogo.Tabla()->Numero).arg(catalogo.Tabla()->Nombre);
    }
    return tablas;
  }
  // The codes of one table, "code:description", with a "!" when hidden.
  static QStringList Codigos(CTablas& catalogo, int numero) {
    QStringList codigos;
    // Moves the catalogue's cursor to the table; a number it does not hold raises error 3451, so
    // this helper suits only tables known to exist.
    catalogo.BuscarTablaPorNumero(numero);
    CTipificaciones& lista = *catalogo.Tipificacion();
    if (lista.Cantidad() == 0) return codigos;
    for (lista.MoveFirst(); !lista.Eof(); lista.MoveNext()) {
      // A hidden code 1 of table 13 reads "1:* Macho!", and without the mark it reads "1:* Macho".
      codigos << lista.Código() + u':' + lista.Descripción() + (lista.Oculta() ? QStringLiteral("!") : QString());
    }
    return codigos;
  }
  // Changes only the globals; the hidden flags in the catalogues stay as they were until
  // Marcar_Tipificaciones_Ocultas runs.
  void Tambo_Corriente(int entidad, int productor, int tambo) {
    N_Entidad_Corriente = entidad;
    N_Productor_Corriente = productor;
    N_Tambo_Corriente = tambo;
  }
  // Adds the database row that hides a code on one farm; it shows in the catalogues only after the
  // codes are loaded and then marked.
  void Ocultar(int tabla, int codigo, int entidad, int productor, int tambo) {
    Insertar(QStringLiteral("Tipificaciones_Ocultas"), {{"Tabla", tabla},
                                                        {"Codigo", codigo},
                                                        {"N_Entidad", entidad},
                                                        {"N_Productor", productor},
                                                        {"N_Tambo", tambo}});
  }
};

TEST_F(TiposEvento, FirstCallBuildsTheTypesTheirTablesAndTheCommentTables) {
  CL_Rutinas::Cargar_Tipos_Evento();
  CEventos& tipos = Tipos_Evento();
  QStringList nombres;
  for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext()) {
    nombres << QStringLiteral("%1 %2").arg(tipos.Nombre()).arg(tipos.Cod_Evento());
  }
  // The types keep an order of their own, not that of their codes, so code that needs a given type
  // must look it up with BuscarCodigo rather than by position.
  EXPECT_EQ(nombres, (QStringList{"Parto 0", "Aborto 15", "Servicio 2", "Celo 3", "Secado 4", "Venta 9", "Muerte 16",
                                  "Tacto rectal 5", "Enfermedad 11", "Medicación 12", "Rechazo 10", "Análisis 13",
                                  "Indicación especial 17"}));
  EXPECT_EQ(tipos.UltimoCod_Evento(), 17);

  tipos.BuscarCodigo(2);  // Servicio: five blank slots
  // A blank slot still gives a table object, numbered -1, so its number can be read without a null
  // check, and its texts come out empty.
  for (int ranura = 1; ranura <= 5; ++ranura) EXPECT_EQ(tipos.Tabla(ranura)->Numero, -1);
  EXPECT_EQ(tipos.TextoTabla(1), QString());
  EXPECT_EQ(tipos.TextoTablaReducido(1), QString());

  tipos.BuscarCodigo(0);
  EXPECT_EQ(tipos.NombreCorto(), QStringLiteral("Parto"));
  EXPECT_EQ(tipos.TextoTabla(1), QStringLiteral("Sexo de la Cría"));
  EXPECT_EQ(tipos.TextoTablaReducido(1), QStringLiteral("Sexo Cría"));
  EXPECT_EQ(tipos.TextoTabla(2), QStringLiteral("Tipo de Parto"));
  EXPECT_EQ(tipos.TextoTablaReducido(2), QStringLiteral("Tipo de Parto"));
  EXPECT_EQ(tipos.TextoTablaReducido(3), QStringLiteral("Estado Cría"));

  tipos.BuscarCodigo(5);
  // Table 0 is a real table, so a test for a blank slot must compare with -1 and not with 0.
  EXPECT_EQ(tipos.Tabla(3)->Numero, 0);
  EXPECT_EQ(tipos.TextoTabla(3), QStringLiteral("Enfermedad de Ovario"));
  EXPECT_EQ(tipos.TextoTablaReducido(3), QStringLiteral("Diag. Ovario"));
  // The pointer is kept because the next BuscarCodigo moves the cursor to another type. Both types
  // and the catalogue must give this same object, so codes loaded or hidden in table 7 are seen
  // from all of them.
  const std::shared_ptr<CTabla> genitalTacto = tipos.Tabla(4);
  tipos.BuscarCodigo(3);
  EXPECT_EQ(tipos.Tabla(2), genitalTacto);
  EXPECT_EQ(Tablas_Codigos().TablaPorNumero(7), genitalTacto);
  tipos.BuscarCodigo(4);
  // Neither this text nor "Indicación" below is a table name in the catalogue, so the text a type
  // gives for a slot can differ from the name of the table.
  EXPECT_EQ(tipos.TextoTabla(1), QStringLiteral("Med. Cuartos Mamarios"));
  EXPECT_EQ(tipos.TextoTablaReducido(1), QStringLiteral("Med. de C. Mam."));
  tipos.BuscarCodigo(17);
  EXPECT_EQ(tipos.NombreCorto(), QStringLiteral("Indic. Esp."));
  EXPECT_EQ(tipos.TextoTabla(1), QStringLiteral("Indicación"));

  // Table 7 is listed once although two types use it, and table 100 closes the list while also
  // opening the comment catalogue.
  EXPECT_EQ(Tablas(Tablas_Codigos()),
            (QStringList{"13 Sexo de la Cría", "20 Tipo de Parto", "4 Estado de la Cría", "22 Causa del Aborto",
                         "1 Diagnóstico de Útero", "24 Enfermedad de Útero", "0 Enfermedad de Ovario",
                         "2 Especific. de Venta", "3 Especific. de Muerte", "6 Medicación de Cuartos Mamarios",
                         "7 Medicación Genital", "8 Medicamento", "21 Vía de Aplicación", "17 Tipo de Enfermedad",
                         "9 Causa de no Inseminar", "10 Causa del Rechazo", "14 Tipo de Análisis",
                         "11 Resultado del Análisis", "25 Indicaciones Especiales", "100 Comentarios"}));
  QList<int> fijas;
  for (Tablas_Codigos().MoveFirst(); !Tablas_Codigos().Eof(); Tablas_Codigos().MoveNext()) {
    if (Tablas_Codigos().Tabla()->Fija) fijas << Tablas_Codigos().Tabla()->Numero;
  }
  // This mark belongs to the table and is separate from the column Fija of its rows: the built-in
  // rows of table 20 are marked, yet table 20 is not in this list.
  EXPECT_EQ(fijas, (QList<int>{13, 4, 1}));
  // A comment table is numbered 100 plus the event code, so Parto (0) has 100, Aborto (15) has 115
  // and Indicación especial (17) has 117, in the order of the types.
  EXPECT_EQ(Tablas(Tablas_Comentarios()),
            (QStringList{"100 Comentarios evento Parto", "115 Comentarios evento Aborto",
                         "102 Comentarios evento Servicio", "103 Comentarios evento Celo",
                         "104 Comentarios evento Secado", "109 Comentarios evento Venta",
                         "116 Comentarios evento Muerte", "105 Comentarios evento Tacto rectal",
                         "111 Comentarios evento Enfermedad", "112 Comentarios evento Medicación",
                         "110 Comentarios evento Rechazo", "113 Comentarios evento Análisis",
                         "117 Comentarios evento Indicación especial"}));
}

TEST_F(TiposEvento, CodesComeFromTablesInCodeOrder) {
  // Code 3 is inserted before code 1, so the sorted result below cannot come from the order of
  // insertion.
  Codigo(100, 3, QStringLiteral("Tercero"));
  Codigo(100, 1, QStringLiteral("Primero"));
  // Table 5 is in neither catalogue: the load has to pass over this row, and looking the table up
  // still fails at the end of the test.
  Codigo(5, 1, QStringLiteral("De ninguna tabla"));
  Codigo(113, 2, QStringLiteral("Repetir"));
  CL_Rutinas::Cargar_Tipos_Evento();
  // Positions count from 1, so after the first load the cursor stands on the last of the 13 types.
  EXPECT_EQ(Tipos_Evento().Posición(), 13);
  EXPECT_EQ(Codigos(Tablas_Codigos(), 13),
            (QStringList{"0:* No hay Información", "1:* Macho", "2:* Mell. Hembra-Hembra", "3:* Mell. Hembra-Macho",
                         "4:* Mell. Macho-Macho", "5:* Hembra"}));
  // Table 14 exists without any rows in Tablas, which gives an empty list and not an error.
  EXPECT_EQ(Codigos(Tablas_Codigos(), 14), QStringList());
  EXPECT_EQ(Codigos(Tablas_Codigos(), 100), (QStringList{"1:Primero", "3:Tercero"}));
  // Table 100 is held by both catalogues, and the same two rows must reach both.
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 100), (QStringList{"1:Primero", "3:Tercero"}));
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 113), QStringList{"2:Repetir"});
  EsperarError([] { Tablas_Codigos().BuscarTablaPorNumero(5); }, 3451);
}

TEST_F(TiposEvento, LaterCallsOnlyReloadTheCodes) {
  CL_Rutinas::Cargar_Tipos_Evento();
  Tipos_Evento().BuscarCodigo(12);
  const std::shared_ptr<CTabla> sexo = Tablas_Codigos().TablaPorNumero(13);
  Codigo(13, 6, QStringLiteral("Nuevo"));
  // One code added and one removed keep table 13 at six codes, now 1 to 6, so the first and last
  // entries are checked along with the size.
  base_.Execute(QStringLiteral("DELETE FROM Tablas WHERE Tabla = 13 AND Codigo = 0"));
  Codigo(112, 1, QStringLiteral("Comentario"));

  CL_Rutinas::Cargar_Tipos_Evento();
  // The second reload would show codes being appended instead of replaced: the size would grow
  // past six.
  CL_Rutinas::Cargar_Tipos_Evento();
  EXPECT_EQ(Tipos_Evento().Cantidad(), 13);
  EXPECT_EQ(Tablas_Codigos().Cantidad(), 20);
  EXPECT_EQ(Tablas_Comentarios().Cantidad(), 13);
  EXPECT_EQ(Tipos_Evento().Nombre(), QStringLiteral("Medicación"));  // the cursor where it was
  // The table object outlives the reload, so pointers to it held elsewhere stay valid and see the
  // new codes.
  EXPECT_EQ(Tablas_Codigos().TablaPorNumero(13), sexo);
  const QStringList codigos = Codigos(Tablas_Codigos(), 13);
  EXPECT_EQ(codigos.first(), QStringLiteral("1:* Macho"));
  EXPECT_EQ(codigos.last(), QStringLiteral("6:Nuevo"));
  EXPECT_EQ(codigos.size(), 6);
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 112), QStringList{"1:Comentario"});
}

TEST_F(TiposEvento, AFailedFirstBuildIsBuiltAgainByTheNextCall) {
  // Without Tablas the codes cannot be read, so the first build breaks off with an error; the name
  // is put back before the next call.
  base_.Execute(QStringLiteral("ALTER TABLE Tablas RENAME TO Tablas_Aparte"));
  EXPECT_THROW(CL_Rutinas::Cargar_Tipos_Evento(), vb::RuntimeError);
  base_.Execute(QStringLiteral("ALTER TABLE Tablas_Aparte RENAME TO Tablas"));
  CL_Rutinas::Cargar_Tipos_Evento();
  // The counts equal those of an undisturbed build; leftovers of the failed attempt would make
  // them larger.
  EXPECT_EQ(Tipos_Evento().Cantidad(), 13);
  EXPECT_EQ(Tablas_Codigos().Cantidad(), 20);
  EXPECT_EQ(Tablas_Comentarios().Cantidad(), 13);
  EXPECT_EQ(Codigos(Tablas_Codigos(), 11), (QStringList{"0:Negativo", "1:Positivo"}));
}

TEST_F(TiposEvento, ABuildThatFailedOnTheCommentCodesIsCompleted) {
  if (testing_support::En_Servidor())
    GTEST_SKIP() << "un servidor no guarda un texto en una columna de números";
  Codigo(110, 1, QStringLiteral("Comentario"));
  // SQLite accepts a text in an integer column, which gives a code that cannot be read as a number
  // and ends in error 13, type mismatch. Table 110 is in the comment catalogue and not in the code
  // catalogue.
  base_.Execute(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion) VALUES (110, 'dos', 'Malo')"));
  EsperarError([] { CL_Rutinas::Cargar_Tipos_Evento(); }, 13);
  base_.Execute(QStringLiteral("DELETE FROM Tablas WHERE Codigo = 'dos'"));
  CL_Rutinas::Cargar_Tipos_Evento();
  EXPECT_EQ(Tipos_Evento().Cantidad(), 13);
  EXPECT_EQ(Tablas_Codigos().Cantidad(), 20);
  EXPECT_EQ(Tablas_Comentarios().Cantidad(), 13);
  // The good code of table 110 appears once, whether or not the failed attempt had already read
  // it.
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 110), QStringList{"1:Comentario"});
}

TEST_F(TiposEvento, CommentReloadKeepsTheTypesCursorAndDoesNotDoubleCodes) {
  Codigo(115, 4, QStringLiteral("Aborto temprano"));
  CL_Rutinas::Cargar_Tipos_Evento();
  CEventos& tipos = Tipos_Evento();
  tipos.BuscarCodigo(12);
  CL_Rutinas::Cargar_Tablas_Comentarios(true);
  CL_Rutinas::Cargar_Tablas_Comentarios(true);
  EXPECT_EQ(tipos.Nombre(), QStringLiteral("Medicación"));
  EXPECT_FALSE(tipos.Eof());
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 115), QStringList{"4:Aborto temprano"});

  // The empty loop is there for its effect on the cursor, which it leaves past the last type.
  for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext()) {
  }
  CL_Rutinas::Cargar_Tablas_Comentarios(true);
  EXPECT_TRUE(tipos.Eof());
  // Past the end of 13 types is position 14; a reload must restore that state as well as a cursor
  // standing on a type.
  EXPECT_EQ(tipos.Posición(), 14);
}

TEST_F(TiposEvento, HiddenCodesFollowTheCurrentFarm) {
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P"));
  Tambo(1, 1, 1, QStringLiteral("Uno"));
  Tambo(1, 1, 2, QStringLiteral("Dos"));
  Codigo(100, 1, QStringLiteral("Comentario"));
  Ocultar(13, 1, 1, 1, 1);
  Ocultar(100, 1, 1, 1, 1);
  Ocultar(13, 9, 1, 1, 1);  // no such code: passed over
  Ocultar(50, 1, 1, 1, 1);  // no such table
  Ocultar(13, 2, 1, 1, 2);  // another farm
  CL_Rutinas::Cargar_Tipos_Evento();

  Tambo_Corriente(1, 1, 1);
  CL_Rutinas::Marcar_Tipificaciones_Ocultas();
  // Marking leaves both catalogues past the end, so a caller must look a table up again before
  // reading its codes.
  EXPECT_TRUE(Tablas_Codigos().Eof());
  EXPECT_TRUE(Tablas_Comentarios().Eof());
  // mid(1, 2) skips code 0 and takes codes 1 and 2: the first is hidden on this farm, while the
  // second is hidden only on farm 2 and stays visible.
  EXPECT_EQ(Codigos(Tablas_Codigos(), 13).mid(1, 2), (QStringList{"1:* Macho!", "2:* Mell. Hembra-Hembra"}));
  EXPECT_EQ(Codigos(Tablas_Codigos(), 100), QStringList{"1:Comentario!"});
  // One hidden row for table 100 must flag the code in both catalogues.
  EXPECT_EQ(Codigos(Tablas_Comentarios(), 100), QStringList{"1:Comentario!"});

  // Another farm: its flags only once marked again.
  Tambo_Corriente(1, 1, 2);
  EXPECT_EQ(Codigos(Tablas_Codigos(), 13).at(1), QStringLiteral("1:* Macho!"));
  CL_Rutinas::Marcar_Tipificaciones_Ocultas();
  // Marking for farm 2 also takes away the flags of farm 1: code 1 is visible again and code 2 is
  // now hidden.
  EXPECT_EQ(Codigos(Tablas_Codigos(), 13).mid(1, 2), (QStringList{"1:* Macho", "2:* Mell. Hembra-Hembra!"}));
  EXPECT_EQ(Codigos(Tablas_Codigos(), 100), QStringList{"1:Comentario"});

  // A reload of the codes makes every code visible again.
  CL_Rutinas::Cargar_Tipificaciones(true);
  // The rows in Tipificaciones_Ocultas are still there, so after such a reload the codes must be
  // marked again for the farm's hidden ones to take effect.
  EXPECT_FALSE(Codigos(Tablas_Codigos(), 13).join(u' ').contains(u'!'));
}

}  // namespace
