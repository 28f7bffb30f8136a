// The contents and measures of an animal's event history apart from its
// window: the rows area's arithmetic, the header, and the texts of event
// rows read from a real working database.

#include <gtest/gtest.h>

#include "common/dao/recordset.h"
#include "common/util/fechas_texto.h"
#include "corvanel/base/informar_error.h"
#include "common/util/globales.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/filas_eventos.h"
#include "corvanel/model/CEventos.h"
#include "rebano_prueba.h"

using namespace filas_eventos;
using prueba_rebano::Ev;
using prueba_rebano::Hace;
using testing_support::ScriptedDialogs;

namespace {

// The divisor is the row height plus a gap of 30, so 495 gives 525 and 70 gives 100. The two
// halves pin the rounding: 4.5 goes to 4 and 3.5 also goes to 4, both leaving 2, where rounding
// half up would give 3 for the first.
TEST(MedidasEventos, ScrollMinimumIsTheRowsThatFitLessTwoRoundedHalfToEven) {
  struct Caso {
    int frame, fila, minimo;
  };
  // 4875 / 525 = 9.29; 450 / 100 = 4.5 and 350 / 100 = 3.5 are the halves.
  for (const Caso& c : {Caso{4875, 495, 7}, Caso{5400, 495, 8}, Caso{450, 70, 2}, Caso{350, 70, 2}, Caso{1050, 495, 0}})
    EXPECT_EQ(Minimo_Desplazamiento(c.frame, c.fila), c.minimo) << c.frame << " " << c.fila;
  // The count itself stays unrounded; rounding belongs to the minimum above.
  EXPECT_NEAR(Filas_Que_Entran(4875), 9.2857, 1e-4);
}

TEST(MedidasEventos, RowsLieBelowEachOtherAndTheNewestEndsAtTheFrameBottom) {
  // The first row starts one gap of 30 down, and each later one adds 525.
  EXPECT_EQ(Top_Fila(0), 30);
  EXPECT_EQ(Top_Fila(3), 30 + 3 * 525);
  // Nine rows end at 4755: they fit a 4875 frame (less 60), ten do not.
  EXPECT_FALSE(Necesita_Desplazamiento(4875, Top_Fila(8) + kAlto_Fila));
  // Index 9 is the tenth row: it starts at 30 + 9 * 525 = 4755 and ends at 5250, past the 4815
  // left in the frame after the margin of 60.
  EXPECT_TRUE(Necesita_Desplazamiento(4875, Top_Fila(9) + kAlto_Fila));
  // The container's top turns negative, here -435, so that the row's end plus the margin meets the
  // frame's bottom.
  EXPECT_EQ(Top_Para_Ultima(4875, Top_Fila(9) + kAlto_Fila), 4875 - (5250 + 60));
}

TEST(MedidasEventos, ScrollingMovesTheContainerInStepsOfThirty) {
  // Towards newer rows: until row 12 ends 60 above the frame's bottom.
  const int abajo = Top_Al_Desplazar(130, 4875, 7, 12, 7);
  // 72 steps of 30 down from 130. Row 12 ends at 6330 + 495 = 6825, so the visible bottom has to
  // pass 6885.
  EXPECT_EQ(abajo, -2030);
  // The visible bottom is the frame height less the container's top: 4875 + 2030 = 6905, beyond
  // 6885.
  EXPECT_GT(4875 - abajo, Top_Fila(12) + kAlto_Fila + 60);
  // One step less shows only up to 6875, which proves that the scroll stops at the first step that
  // is enough.
  EXPECT_LE(4875 - (abajo + 30), Top_Fila(12) + kAlto_Fila + 60);
  // Back to older rows: until row 8 - 7 = 1 shows at the top.
  EXPECT_EQ(Top_Al_Desplazar(-2030, 4875, 12, 8, 7), -380);
  // Nothing to move when the row already shows.
  EXPECT_EQ(Top_Al_Desplazar(130, 4875, 6, 7, 7), 130);
}

class FilasEventos : public prueba_rebano::Rebano {
 protected:
  // The catalogues are loaded here because the rows take their titles from the event types. A test
  // that changes catalogue texts later has to load them again.
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
    CL_Rutinas::Abrir_Tambos();
  }
  // These settings are globals that outlive a test, and SetUp does not set them. Without this
  // reset, a test that turns on natural service would change the bull columns of the tests after
  // it.
  void TearDown() override {
    Tambo_Servicio_Natural = false;
    Tambo_Stock_Semen = false;
    Usar_HBA = true;
    Usar_RC = true;
    Rebano::TearDown();
  }
  // The row of the first event `cod` of the animal.
  static Fila Fila_De(const QString& rp, int cod, int numero = 1) {
    // Leer_Fila reads the current record of the shared Rs_Eventos_Animal, so the set is opened
    // afresh, to hold events just added, and placed on the wanted one first. `numero` is only the
    // number the row shows and need not match the event's position.
    CL_Rutinas::Abrir_Eventos_Animal(rp);
    Rs_Eventos_Animal.FindFirst(QStringLiteral("[Cod_Evento] = ?"), {cod});
    EXPECT_FALSE(Rs_Eventos_Animal.NoMatch());
    return Leer_Fila(numero);
  }
};

TEST_F(FilasEventos, HeaderShowsRegistrationCalvingsAndTheAnimalsNumbers) {
  Animal_De(QStringLiteral("10"), 900);
  // Estimated birth date, RC 0 and a null sire are set together, so one header covers the "(E)"
  // mark, the fall back to the HBA and the empty sire text.
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa', Fecha_Estimada_SiNo = 1, RC = 0, "
                          "HBA_Animal = 555, RP_Madre = '77', HBA_Padre = NULL"));
  Agregar({QStringLiteral("10"), Hace(400), 100, 0, 0, 0, 0, 0, false, 2});
  // The header is read from the shared sets, so the animals are opened after the UPDATE, the
  // animal is made current and its events are opened before Leer_Encabezado.
  CL_Rutinas::Abrir_Animales(false, false);
  Animal_Actual(QStringLiteral("10"));
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("10"));
  const Encabezado e = Leer_Encabezado();
  EXPECT_TRUE(e.Hay_Partos_Inicio);
  EXPECT_EQ(e.Partos_Inicio, "Partos ini. = 2");
  EXPECT_EQ(e.Nombre, "Nombre: Rosa");
  EXPECT_EQ(e.Fecha_Nacimiento, "Nac.: " + Funciones::Fecha_Corta(prueba_rebano::FechaVb(Hace(900))) + " (E)");
  // RC 0 is not above zero: the HBA shows; a dam without RC shows her RP.
  EXPECT_EQ(e.RC_HBA, "HBA: 555");
  EXPECT_EQ(e.Madre, "RP Madre: 77");
  EXPECT_EQ(e.HBA_Padre, "");
}

// A row of an event whose code no event type has (damage another program
// left) says so, with its date and number and nothing of a type; the
// damage is named once.
TEST_F(FilasEventos, AnEventOfACodeNoTypeHasShowsAsUnknown) {
  // The handler is global: the previous one is kept here and put back at the end of the test.
  const dao::DamagedValueHandler previo = dao::SetDamagedValueHandler({});
  Funciones::Vigilar_Datos_Danados();
  Animal_De(QStringLiteral("10"), 900);
  Agregar({.rp = "10", .fecha = Hace(30), .cod = 999, .c1 = 1});
  Agregar({.rp = "10", .fecha = Hace(20), .cod = -5});
  ScriptedDialogs dialogos;
  // One dialog is scripted although two damaged events are read below, since the damage is
  // reported once for the field and not once per row.
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("el campo Cod_Evento de la tabla Eventos"),
                  vb::vbOK);
  for (const int codigo : {999, -5}) {
    const Fila f = Fila_De(QStringLiteral("10"), codigo, 4);
    EXPECT_EQ(f.Evento, QStringLiteral("Evento desconocido"));
    EXPECT_EQ(f.Fecha, Funciones::Fecha_Corta(prueba_rebano::FechaVb(Hace(codigo == 999 ? 30 : 20))));
    EXPECT_EQ(f.Titulos[0], QString());
    EXPECT_EQ(f.Valores[0], QString());
    // The animal has two events, yet the tooltip says 4: the number comes from the caller.
    EXPECT_EQ(f.Ayuda, QStringLiteral("Evento 4"));
  }
  // The message may come after the rows have been read, so the test waits for it instead of
  // checking at once.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 1; }));
  dao::SetDamagedValueHandler(previo);
}

TEST_F(FilasEventos, CalvingShowsTheCalfOrPendingForTheSexesThatGetOne) {
  Animal_De(QStringLiteral("10"), 900);
  struct Caso {
    int sexo;
    QVariant cria;
    QString titulo, valor;
  };
  const QString propio = Tipos_Evento().TextoTablaReducido(4);
  for (const Caso& c : {Caso{2, QStringLiteral("??"), QStringLiteral("RP de la Cría"), QStringLiteral("Pendiente")},
                        Caso{3, QStringLiteral("0"), QStringLiteral("RP de la Cría"), QStringLiteral("Pendiente")},
                        Caso{5, QStringLiteral("123"), QStringLiteral("RP de la Cría"), QStringLiteral("123")}}) {
    // The previous case's calving has to go, or the search for code 0 could stop on it.
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar({QStringLiteral("10"), Hace(100), 0, c.sexo, 0, 0, 0, 0, true, 0, c.cria});
    const Fila f = Fila_De(QStringLiteral("10"), 0);
    EXPECT_TRUE(f.Parto);
    EXPECT_EQ(f.Titulos[3], c.titulo) << c.sexo;
    EXPECT_EQ(f.Valores[3], c.valor) << c.sexo;
  }
  // Sexes 1 and 4 keep the type's own fourth typification.
  Ejecutar(QStringLiteral("DELETE FROM Eventos"));
  // A calf RP is stored here too, so its absence from the column comes from the sex and not from
  // missing data.
  Agregar({QStringLiteral("10"), Hace(100), 0, 1, 0, 0, 0, 0, true, 0, QStringLiteral("123")});
  // TextoTablaReducido answers for the catalogue's current type, so the calving type is found
  // before its fourth title is read.
  Tipos_Evento().BuscarCodigo(0);
  const QString cuarta = Tipos_Evento().TextoTablaReducido(4);
  const Fila f = Fila_De(QStringLiteral("10"), 0);
  EXPECT_EQ(f.Titulos[3], cuarta.isEmpty() ? QString() : cuarta + ":");
  EXPECT_NE(f.Valores[3], "123");
  (void)propio;
}

TEST_F(FilasEventos, ServiceWithoutBullIsPendingUnderTheTitleOfTheFarm) {
  Animal_De(QStringLiteral("10"), 900);
  Agregar({QStringLiteral("10"), Hace(50), 2, 0, 0, 0, 0, 0});
  // Bull 0 and bull -1 both count as no bull, so the two events must give the same row.
  Agregar({QStringLiteral("10"), Hace(40), 2, 0, 0, 0, 0, -1});
  struct Caso {
    bool natural, stock, hba;
    QString titulo;
  };
  // Usar_HBA chooses the title only when natural service and semen stock are both off; either of
  // them gives plain "Toro", even with Usar_HBA on.
  for (const Caso& c : {Caso{false, false, true, QStringLiteral("HBA Toro")},
                        Caso{false, false, false, QStringLiteral("ID. Toro")},
                        Caso{true, false, true, QStringLiteral("Toro")}, Caso{false, true, true, QStringLiteral("Toro")}}) {
    Tambo_Servicio_Natural = c.natural;
    Tambo_Stock_Semen = c.stock;
    Usar_HBA = c.hba;
    CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("10"));
    // The loop walks the set itself because Fila_De would stop at the first service and leave the
    // one with -1 unread.
    for (Rs_Eventos_Animal.MoveFirst(); !Rs_Eventos_Animal.Eof(); Rs_Eventos_Animal.MoveNext()) {
      const Fila f = Leer_Fila(1);
      EXPECT_EQ(f.Titulos[0], c.titulo);
      EXPECT_EQ(f.Valores[0], "Pendiente");
    }
  }
}

TEST_F(FilasEventos, LongBullNamesAreCutAfterFifteenWithTheWholeNameInTheDetails) {
  Tambo_Servicio_Natural = true;
  Animal_De(QStringLiteral("10"), 900);
  // Sixteen letters are the longest name shown whole. From seventeen on, fifteen letters and three
  // dots remain, so a cut name is never shorter on screen than this one.
  const QString dieciseis = QStringLiteral("ABCDEFGHIJKLMNOP");
  const QString diecisiete = dieciseis + QStringLiteral("Q");
  Ejecutar(QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, Nombre, RP) "
                          "VALUES (1, 1, 1, 1, ?, 'T1'), (1, 1, 1, 2, ?, '')"),
           {dieciseis, diecisiete});
  Agregar({QStringLiteral("10"), Hace(50), 2, 0, 0, 0, 0, 1});
  Agregar({QStringLiteral("10"), Hace(40), 2, 0, 0, 0, 0, 2});
  // Bull 3 is left out of the table on purpose. The dates run from oldest to newest, the order in
  // which the rows are read below.
  Agregar({QStringLiteral("10"), Hace(30), 2, 0, 0, 0, 0, 3});
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("10"));
  Rs_Eventos_Animal.MoveFirst();
  Fila f = Leer_Fila(1);
  EXPECT_EQ(f.Valores[0], dieciseis);
  EXPECT_EQ(f.Datos_Toro, "RP:T1");
  Rs_Eventos_Animal.MoveNext();
  f = Leer_Fila(2);
  EXPECT_EQ(f.Valores[0], "ABCDEFGHIJKLMNO...");
  // This bull's RP is empty, so the details hold no "RP:" part, only a space and the full name.
  EXPECT_EQ(f.Datos_Toro, " " + diecisiete);
  // A bull the farm does not have leaves the column empty.
  Rs_Eventos_Animal.MoveNext();
  EXPECT_EQ(Leer_Fila(3).Valores[0], "");
}

TEST_F(FilasEventos, ABullMissingFromTheRegisterSaysSoAndShowsItsNumber) {
  Animal_De(QStringLiteral("10"), 900);
  Agregar({QStringLiteral("10"), Hace(50), 2, 0, 0, 0, 0, 4321});
  // With natural service and semen stock off, the number is looked up in the bull register, and an
  // unknown one still shows, unlike a missing natural service bull.
  CL_Rutinas::Abrir_Toros();
  const Fila f = Fila_De(QStringLiteral("10"), 2);
  EXPECT_EQ(f.Valores[0], "4321");
  EXPECT_EQ(f.Datos_Toro, "No se encuentra en padrón");
}

TEST_F(FilasEventos, ResponsibleZeroIsLookedUpNullIsNotAndAMissingOneIsReported) {
  Animal_De(QStringLiteral("10"), 900);
  Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                          "Nombre_Responsable) VALUES (1, 1, 1, 0, 'Juan')"));
  // Opened after the INSERT so that the set holds Juan.
  CL_Rutinas::Abrir_Responsables();
  const qint32 cero = Agregar({QStringLiteral("10"), Hace(50), 5});
  const qint32 falta = Agregar({QStringLiteral("10"), Hace(40), 5});
  Agregar({QStringLiteral("10"), Hace(30), 5});
  // Zero is a real key here: treating it as "none" would lose Juan's name.
  Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = 0 WHERE N_Evento = ?"), {cero});
  Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = 9 WHERE N_Evento = ?"), {falta});
  CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("10"));
  Rs_Eventos_Animal.MoveFirst();
  EXPECT_EQ(Leer_Fila(1).Responsable, "Juan");
  Rs_Eventos_Animal.MoveNext();
  {
    // The script lives only for this row, the one whose number 9 matches nobody; the lookup
    // reports it and leaves the name empty.
    ScriptedDialogs cuadros;
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se encontró el Responsable"), vb::vbOK);
    EXPECT_EQ(Leer_Fila(2).Responsable, "");
  }
  Rs_Eventos_Animal.MoveNext();
  EXPECT_EQ(Leer_Fila(3).Responsable, "");
}

TEST_F(FilasEventos, CommentGoesToColumnFiveOrAfterTheRowNumberInTheTooltip) {
  // A type below 15 without a fifth typification, and one with it.
  int sinQuinta = -1, conQuinta = -1;
  CEventos& tipos = Tipos_Evento();
  for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext()) {
    // Codes from 15 up are passed over because the comment rule tested here is for the types
    // below; code 16 is tried separately.
    if (tipos.Cod_Evento() >= 15) continue;
    if (tipos.TextoTablaReducido(5).isEmpty() && sinQuinta < 0) sinQuinta = tipos.Cod_Evento();
    if (!tipos.TextoTablaReducido(5).isEmpty() && conQuinta < 0) conQuinta = tipos.Cod_Evento();
  }
  // Only the type without a fifth title is required. If the catalogue has none with it, conQuinta
  // stays -1 and its checks are skipped.
  ASSERT_GE(sinQuinta, 0);
  Animal_De(QStringLiteral("10"), 900);
  // Each type's comments sit in the table numbered code + 100, so 16 uses 116. Deaths get the text
  // too, which makes its absence from their row meaningful.
  for (int cod : {sinQuinta, conQuinta, 16}) {
    if (cod < 0) continue;
    Ejecutar(QStringLiteral(
                 "INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada) "
                 "VALUES (?, 7, 'Revisar pronto', 'Rev') ON CONFLICT (Tabla, Codigo) DO UPDATE "
                 "SET Descripcion = excluded.Descripcion, Descrip_Abreviada = excluded.Descrip_Abreviada"),
             {cod + 100});
  }
  // The texts went in after SetUp had loaded the catalogues, so they are loaded again.
  Cargar_Catalogos();
  Agregar({QStringLiteral("10"), Hace(50), sinQuinta});
  if (conQuinta >= 0) Agregar({QStringLiteral("10"), Hace(40), conQuinta});
  Agregar({QStringLiteral("10"), Hace(30), 16});
  Ejecutar(QStringLiteral("UPDATE Eventos SET Codigo_Comentario = 7"));

  Fila f = Fila_De(QStringLiteral("10"), sinQuinta);
  // Index 4 is column five, free for this type, so the tooltip keeps just the row number.
  EXPECT_EQ(f.Titulos[4], "Comentario");
  EXPECT_EQ(f.Valores[4], "Revisar pronto");
  EXPECT_EQ(f.Ayuda, "Evento 1");
  if (conQuinta >= 0) {
    f = Fila_De(QStringLiteral("10"), conQuinta, 2);
    // The type's own fifth title holds the column, which sends the comment to the tooltip.
    EXPECT_NE(f.Titulos[4], "Comentario");
    EXPECT_EQ(f.Ayuda, "Evento 2, Comentario: Revisar pronto");
  }
  // Deaths show no comment.
  f = Fila_De(QStringLiteral("10"), 16, 3);
  EXPECT_EQ(f.Ayuda, "Evento 3");
  EXPECT_NE(f.Valores[4], "Revisar pronto");
}

}  // namespace
