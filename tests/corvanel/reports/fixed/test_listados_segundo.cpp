// The second link of the fixed-report chain run from its keys, headless: a
// small farm in the working database, the report-opening dialog accepted on
// the current farm, the viewer read when it presents and closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <map>

#include "common/controls/screen_pointer.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/reports/fixed/curva_lactancia.h"
#include "corvanel/reports/fixed/hoja_visitas.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/frmGrafico_Fijo.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "tests/corvanel/reports/fixed/listados_prueba.h"

namespace {

using prueba_listados::Visto;

// No test here fixes the clock, so dates are given as days back from today and the expected
// results do not age.
QVariant Hace(int dias) { return QVariant::fromValue(vb::Date(vb::Today().serial - dias)); }

// Reports open modal windows that block the call. Tests therefore arm a timer with Al_Modal first,
// which acts on the window from inside its event loop, and Ejecutar_Clave wraps this for the usual
// case of one viewer.
class ListadosSegundo : public prueba_listados::Listados {
 protected:
  void SetUp() override {
    Listados::SetUp();
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  }
  void TearDown() override {
    // The hook is static and a test may leave in it a function that refers to its own local
    // variables, so it must not outlive the test.
    Hoja_Visitas::Gancho_Elegir_Inspector = nullptr;
    QLocale::setDefault(QLocale::system());
    Listados::TearDown();
  }

  // The assignments go into the statement as written and the values fill their question marks in
  // order. There is no WHERE, so the farm must already be stored and a second farm would be
  // changed too.
  static void Ajustes_Tambo(const QString& asignaciones, const QVariantList& valores = {}) {
    Ejecutar(QStringLiteral("UPDATE Tambos SET ") + asignaciones, valores);
  }
  static void Evento_De(const QString& rp, int dias, int codigo, bool lactancia = false) {
    Evento_En(rp, vb::CDate(Hace(dias)), codigo, {{"IniciaNuevaLactancia", lactancia}});
  }
  // Inserts the animal as well, so it is called once per RP. Lote_1 is the lot the animal is in
  // and Lote_2 the one it came from.
  static void En_Lote(const QString& rp, const QString& lote, const QString& anterior = {}) {
    Animal(rp);
    Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = ?, Lote_2 = ? WHERE RP = ?"), {lote, anterior, rp});
  }
  // Stores a lotting with its lots numbered from 1 in the order given, and Resto for the remaining
  // animals, then makes it the farm's current one. Tambo_Con has to come first, since the last
  // step updates the farm's row.
  static void Loteo(const QStringList& lotes) {
    Ejecutar(QStringLiteral("INSERT INTO Loteos (Cod_Loteo, N_Entidad, N_Productor, N_Tambo, Lote_Preparto_SiNo, "
                            "Id_Lote_Restante) VALUES (1, 1, 1, 1, 0, 'Resto')"));
    for (int i = 0; i < lotes.size(); ++i)
      Ejecutar(QStringLiteral("INSERT INTO Lotes (Cod_Loteo, N_Lote, Id_Lote, Operador) VALUES (1, ?, ?, 'Y')"),
               {i + 1, lotes[i]});
    Ajustes_Tambo(QStringLiteral("Realiza_Loteo_SiNo = 1, Cod_loteo_Actual = 1, Fecha_Ultimo_Loteo = ?"), {Hace(10)});
  }

  // Runs the key; the viewer's contents and its status-bar note when it was
  // presented.
  struct Corrida {
    // Stays empty when the run ends without showing a viewer.
    std::optional<Visto> visto;
    QString nota;
  };
  Corrida Ejecutar_Clave(const QString& clave) {
    // Shared with the timer's function, which fills it while the report's call below is still
    // blocked.
    auto r = std::make_shared<Corrida>();
    QPointer<QTimer> reloj = Al_Modal<frmListado_Fijo>([r](frmListado_Fijo& v) {
      r->visto = Leer(v);
      r->nota = v.stbMensaje()->currentMessage();
      // Closing the viewer ends its modal loop; without this the report's call would not return.
      v.close();
    });
    Listados_Fijos::Generar_Listado_Fijo(clave, &principal_);
    // If a viewer appeared, the timer has already asked for its own deletion, and the QPointer is
    // null once that is done. If none appeared, the timer is still polling and would seize the
    // viewer of a later run.
    delete reloj.data();
    EXPECT_TRUE(principal_.isEnabled());
    EXPECT_EQ(controls::ScreenPointer(), Qt::ArrowCursor);
    return *r;
  }

  // Runs `accion` on the next visible modal window of type T.
  template <class T>
  QTimer* Al_Modal(std::function<void(T&)> accion) {
    auto reloj = new QTimer;
    reloj->setInterval(5);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
      // Another kind of modal window fails the cast and the timer keeps waiting. This lets several
      // timers wait together, each for its own window type.
      auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!w || !w->isVisible()) return;
      // Stopped before the action runs, so that a nested event loop in the action cannot fire it
      // again. The deletion is deferred because this function belongs to the timer's own
      // connection.
      reloj->stop();
      reloj->deleteLater();
      accion(*w);
    });
    reloj->start();
    relojes_.push_back(reloj);
    return reloj;
  }

  static int Filas_Registro() {
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Operaciones"));
    return rs.Value(0).toInt();
  }

  static CDTambos& Tambo_Arbol() { return ObjetoDatoGlobal->Entidad().Productor().Establecimiento().Tambo(); }

  QWidget principal_;
};

TEST_F(ListadosSegundo, OtherKeysBuildNothingHere) {
  Tambo_Con();
  Arbol();
  // A date unlike today's, so that a run which touched it for a key it does not know would be
  // noticed.
  ObjetoDatoGlobal->setFecha(vb::DateSerial(2020, 6, 1));
  testing_support::ScriptedDialogs cuadros;
  // Keys are matched exactly: a lower-case spelling, an empty key and a real key with a trailing
  // space all build nothing.
  for (const char* clave : {"vaquillonastacto", "", "vacas", "CambiosDeLote "}) {
    const Corrida r = Ejecutar_Clave(QString::fromUtf8(clave));
    EXPECT_FALSE(r.visto) << clave;
    EXPECT_EQ(ObjetoDatoGlobal->Fecha(), vb::DateSerial(2020, 6, 1)) << clave;
  }
  EXPECT_TRUE(cuadros.Seen().empty());
}

TEST_F(ListadosSegundo, RepeatBreedersOnAFarmWithLotsSemenStockAndInsemination) {
  // Three services make a cow a repeat breeder here. Cow 7 has three since her calving and cow 8
  // has two, so the list has its heading and one row.
  Tambo_Con({{"Realiza_Loteo_SiNo", true}, {"Stock_Semen_SiNo", true}, {"Servicio_Natural", false}, {"Vaca_Repetidora", 3}});
  for (const QString& rp : {QStringLiteral("7"), QStringLiteral("8")}) {
    Animal(rp);
    Evento_De(rp, 200, 0, true);
  }
  for (int d : {150, 120, 90}) Evento_De(QStringLiteral("7"), d, 2);
  for (int d : {150, 120}) Evento_De(QStringLiteral("8"), d, 2);
  Arbol();
  const int registro = Filas_Registro();
  const Corrida r = Ejecutar_Clave(QStringLiteral("VacasRepetidoras"));
  EXPECT_EQ(Filas_Registro(), registro);
  ASSERT_TRUE(r.visto);
  EXPECT_EQ(r.visto->Fila(0), (QStringList{"RP", "Lote", "Nombre", "Fecha parto", "Último servicio", "Nº", "toro",
                                           "HBA toro", "Nombre toro"}));
  ASSERT_EQ(r.visto->Filas(), 2);
  EXPECT_EQ(r.visto->Celda(1, 0), QStringLiteral("7"));
  EXPECT_EQ(r.visto->Celda(1, 5), QStringLiteral("3"));
  // The services were stored without a bull's number, and the cell is blank, not zero.
  EXPECT_EQ(r.visto->Celda(1, 7), QString());
  EXPECT_EQ(r.nota, QStringLiteral("Se considera repetidora con 3 servicios"));
}

TEST_F(ListadosSegundo, ReproductiveParametersOfAFarmWithoutAnimals) {
  Tambo_Con();
  Arbol();
  const Corrida r = Ejecutar_Clave(QStringLiteral("Parametros_Reproductivos"));
  ASSERT_TRUE(r.visto);
  EXPECT_EQ(r.visto->Filas(), 40);
  EXPECT_EQ(r.visto->columnasFijas, 0);
  // With no animals there is nothing to divide by, so the figures read N/C, which the note in row
  // 38 explains.
  EXPECT_EQ(r.visto->Celda(10, 1), QStringLiteral("N/C"));
  EXPECT_EQ(r.visto->Celda(11, 1), QStringLiteral("N/C"));
  EXPECT_EQ(r.visto->Celda(31, 1), QStringLiteral("N/C"));
  EXPECT_EQ(r.visto->Celda(31, 2), QStringLiteral("0 VCS / 0 CD"));
  EXPECT_EQ(r.visto->Celda(38, 0), QStringLiteral("N/C: No calculado por falta de datos"));
  // The farm object outlives the report, so this switch must be off when the run ends or it would
  // affect whatever uses the farm next.
  EXPECT_FALSE(Tambo_Arbol().IgnorarFechasDeAltaDeAnimales());
}

TEST_F(ListadosSegundo, ControlsSummaryWithoutAnalysesAndWithoutControls) {
  Tambo_Con();
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay controles para listar"), vb::vbOK);
  EXPECT_FALSE(Ejecutar_Clave(QStringLiteral("ResumenDeControles")).visto);
  EXPECT_EQ(cuadros.Remaining(), 0);

  Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 1, 1, ?)"),
           {Hace(5)});
  // The control was written straight to the database, so the tree is set up again before the
  // second run.
  Arbol();
  const Corrida r = Ejecutar_Clave(QStringLiteral("ResumenDeControles"));
  ASSERT_TRUE(r.visto);
  EXPECT_EQ(r.visto->Filas(), 32);
  EXPECT_EQ(r.visto->Columnas(), 6);
  EXPECT_EQ(r.visto->Celda(25, 0), QStringLiteral("(Promedios)"));
  EXPECT_EQ(r.visto->Celda(30, 0), QStringLiteral("Carga Animal"));
  EXPECT_EQ(r.visto->Celda(30, 2), QString());
  // Opened at its first row and column, the labels in view.
  EXPECT_EQ(r.visto->primeraFila, r.visto->filasFijas);
  EXPECT_EQ(r.visto->primeraColumna, r.visto->columnasFijas);
  EXPECT_EQ(r.visto->barraVertical, 0);
  EXPECT_EQ(r.visto->barraHorizontal, 0);
}

// For a look on a display: the summary of three test days, as it opens.
TEST_F(ListadosSegundo, DISABLED_MostrarResumenDeControles) {
  Tambo_Con();
  for (int dias : {5, 35, 65})
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 1, 1, ?)"),
             {Hace(dias)});
  Arbol();
  Listados_Fijos::Generar_Listado_Fijo(QStringLiteral("ResumenDeControles"), &principal_);
}

TEST_F(ListadosSegundo, LottingListShowsEachLotWithOnlyItsOwnAnimals) {
  Tambo_Con();
  // Read as a pattern, L* would also take in L1. Each block must list its one animal, and animal
  // 3, in a lot this lotting does not have, is in neither.
  Loteo({QStringLiteral("L*"), QStringLiteral("L1")});
  En_Lote(QStringLiteral("1"), QStringLiteral("L*"));
  En_Lote(QStringLiteral("2"), QStringLiteral("L1"));
  En_Lote(QStringLiteral("3"), QStringLiteral("Secas"));
  Arbol();
  const Corrida r = Ejecutar_Clave(QStringLiteral("ListadoLoteo"));
  ASSERT_TRUE(r.visto);
  EXPECT_TRUE(r.visto->Celda(1, 0).startsWith(QStringLiteral("Lote L*: ")));
  EXPECT_EQ(r.visto->Celda(4, 0), QStringLiteral("1"));
  EXPECT_EQ(r.visto->Celda(5, 0), QStringLiteral("Total de animales del lote L*: 1"));
  // The second lot repeats the layout of the first seven rows further down: its animal at 4 + 7 =
  // 11 and its total at 5 + 7 = 12.
  EXPECT_EQ(r.visto->Celda(11, 0), QStringLiteral("2"));
  EXPECT_EQ(r.visto->Celda(12, 0), QStringLiteral("Total de animales del lote L1: 1"));
  EXPECT_TRUE(r.visto->Celda(r.visto->Filas() - 1, 0).startsWith(QStringLiteral("Loteo realizado el ")));
  EXPECT_TRUE(r.visto->mergeRow[1]);
  EXPECT_EQ(r.visto->encabezados.value(4), QStringLiteral("Fecha del loteo: ") + vb::CStr(vb::CDate(Hace(10))));
}

TEST_F(ListadosSegundo, LotChangesWithNoAnimalMovedShowOnlyAMessage) {
  Tambo_Con();
  Loteo({QStringLiteral("Altas")});
  Ajustes_Tambo(QStringLiteral("Fecha_Ante_Ultimo_Loteo = ?"), {Hace(40)});
  // The two lots differ only in letter case, which counts as the same lot, so the animal has not
  // moved.
  En_Lote(QStringLiteral("1"), QStringLiteral("Altas"), QStringLiteral("altas"));
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Ningún animal cambió de lote"), vb::vbOK);
  EXPECT_FALSE(Ejecutar_Clave(QStringLiteral("CambiosDeLote")).visto);
  EXPECT_EQ(cuadros.Remaining(), 0);
}

// The animals listed under each lot of the report: the first column of the
// rows between a lot's column headings ("RP") and its total row, by the
// lot named in that total row after `total`.
static std::map<QString, QStringList> Animales_Por_Lote(const Visto& v, const QString& total) {
  std::map<QString, QStringList> lotes;
  QStringList rps;
  bool dentro = false;
  for (int f = 0; f < v.Filas(); ++f) {
    const QString c = v.Celda(f, 0);
    // Tested before the other cases, as it closes the block. From "Total de animales del lote L*:
    // 1" the prefix is cut off and the part before the colon, L*, becomes the key.
    if (c.startsWith(total)) {
      lotes[c.mid(total.size()).section(QStringLiteral(": "), 0, 0)] = rps;
      rps.clear();
      // Until the next RP heading, rows belong to no lot, so lot titles and closing lines are not
      // taken for animals.
      dentro = false;
    } else if (c == QStringLiteral("RP")) {
      dentro = true;
    } else if (dentro && !c.isEmpty()) {
      rps << c;
    }
  }
  return lotes;
}

// Lot names holding the characters of a pattern select exactly the animals
// of that lot, in the lot list and in the lot changes (where an animal that
// stayed in its lot, in whatever case, is left out).
TEST_F(ListadosSegundo, LotNamesWithPatternCharactersListExactlyTheirAnimals) {
  Tambo_Con();
  Loteo({QStringLiteral("L*"), QStringLiteral("L?"), QStringLiteral("L#"), QStringLiteral("L[1]"), QStringLiteral("L1"),
         QStringLiteral("l*x")});
  Ajustes_Tambo(QStringLiteral("Fecha_Ante_Ultimo_Loteo = ?"), {Hace(40)});
  // Each lot name would catch others if read as a pattern: L? fits LX, L# fits L5 and L[1] fits
  // L1. Animals 1, 4, 7 and 10 keep their lot, two of them written in another case. Animal 12
  // comes from no lot, and 13 is in a lot outside this lotting.
  const struct {
    const char* rp;
    const char* lote;
    const char* anterior;
  } animales[] = {
      {"1", "L*", "L*"},   {"2", "L*", "L1"},   {"3", "L1", "L*"},     {"4", "L?", "l?"},   {"5", "L?", "LX"},
      {"6", "L#", "L5"},   {"7", "L#", "L#"},   {"8", "L[1]", "L1"},   {"9", "L1", "L[1]"}, {"10", "L[1]", "l[1]"},
      {"11", "l*x", "L*"}, {"12", "L1", ""},    {"13", "LAX", "L1"},
  };
  for (const auto& a : animales) En_Lote(QString::fromUtf8(a.rp), QString::fromUtf8(a.lote), QString::fromUtf8(a.anterior));
  Arbol();

  const Corrida lista = Ejecutar_Clave(QStringLiteral("ListadoLoteo"));
  ASSERT_TRUE(lista.visto);
  // Resto is expected with no animals, as an empty lot still has its total row. Animal 13 appears
  // nowhere.
  const std::map<QString, QStringList> esperado_lista{
      {"L*", {"1", "2"}}, {"L?", {"4", "5"}}, {"L#", {"6", "7"}}, {"L[1]", {"8", "10"}}, {"L1", {"3", "9", "12"}},
      {"l*x", {"11"}}, {"Resto", {}}};
  EXPECT_EQ(Animales_Por_Lote(*lista.visto, QStringLiteral("Total de animales del lote ")), esperado_lista);

  const Corrida cambios = Ejecutar_Clave(QStringLiteral("CambiosDeLote"));
  ASSERT_TRUE(cambios.visto);
  // The same lists without animals 1, 4, 7 and 10, which stayed where they were. Animal 12
  // remains, since coming from no lot counts as a change.
  const std::map<QString, QStringList> esperado_cambios{
      {"L*", {"2"}}, {"L?", {"5"}}, {"L#", {"6"}}, {"L[1]", {"8"}}, {"L1", {"3", "9", "12"}}, {"l*x", {"11"}}, {"Resto", {}}};
  EXPECT_EQ(Animales_Por_Lote(*cambios.visto, QStringLiteral("Total de animales que pasan al lote ")), esperado_cambios);
}

TEST_F(ListadosSegundo, AFarmThatDoesNotLotIsToldSo) {
  // The farm is left without a call to Loteo, so the report has no lotting to show and answers
  // with a message.
  Tambo_Con();
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox,
                 QStringLiteral("El tambo 1 - Establecimiento: El Tambo no realiza loteo"), vb::vbOK);
  EXPECT_FALSE(Ejecutar_Clave(QStringLiteral("ListadoLoteo")).visto);
  EXPECT_EQ(cuadros.Remaining(), 0);
}

TEST_F(ListadosSegundo, VisitSheetCarriesTheChosenInspector) {
  Tambo_Con();
  Arbol();
  QWidget* duenio = nullptr;
  Hoja_Visitas::Gancho_Elegir_Inspector = [&](QWidget* w) {
    duenio = w;
    return std::optional<QString>(QStringLiteral("PEREZ"));
  };
  QString origen;
  // Ejecutar_Clave does not keep the viewer's Origen, so this run arms its own timer to read it
  // before closing.
  Al_Modal<frmListado_Fijo>([&](frmListado_Fijo& v) {
    origen = v.Origen;
    v.close();
  });
  Listados_Fijos::Generar_Listado_Fijo(QStringLiteral("HojadeVisitas"), &principal_);
  EXPECT_EQ(duenio, &principal_);
  EXPECT_EQ(origen, QStringLiteral("PEREZ"));

  // An optional without a value stands for no inspector chosen; the report then ends without a
  // viewer.
  Hoja_Visitas::Gancho_Elegir_Inspector = [](QWidget*) { return std::optional<QString>(); };
  EXPECT_FALSE(Ejecutar_Clave(QStringLiteral("HojadeVisitas")).visto);
}

TEST_F(ListadosSegundo, LactationCurveOfTheChosenAnimal) {
  Tambo_Con();
  Animal(QStringLiteral("12A"));
  Arbol();
  // Both timers are armed before the blocking call. This one fills in the opening dialog, and the
  // next waits for the chart that follows it.
  Al_Modal<frmML_Abrir_Listado>([](frmML_Abrir_Listado& d) {
    d.Seleccion->setRP(QStringLiteral("12A"));
    d.cmdVer_Click();
  });
  std::vector<float> valores;
  QString titulo;
  Al_Modal<frmGrafico_Fijo>([&](frmGrafico_Fijo& g) {
    titulo = g.windowTitle() + u'|' + g.EtiquetaX + u'|' + g.EtiquetaY;
    for (const CPuntoGrafico& p : g.Puntos()) valores.push_back(p.Valor);
    g.close();
  });
  Listados_Fijos::Generar_Listado_Fijo(QStringLiteral("CurvaLactanciaAnimal"), &principal_);
  EXPECT_EQ(titulo, QStringLiteral("Curva de lactancia|Mes|Kilos"));
  std::vector<float> esperados;
  // The chart was asked for RP 12A, but its points must equal those computed for 12, the RP
  // without its letter.
  for (const CPuntoGrafico& p : Curva_Lactancia::Puntos(QStringLiteral("12"))) esperados.push_back(p.Valor);
  EXPECT_EQ(valores, esperados);
  EXPECT_TRUE(principal_.isEnabled());
}

}  // namespace

namespace {

// Shown on a real display for a look: the lotting list of two lots, one
// with a long heading, until the viewer is closed.
TEST_F(ListadosSegundo, DISABLED_ShowLottingList) {
  Tambo_Con();
  Loteo({QStringLiteral("Altas"), QStringLiteral("Bajas")});
  for (int i = 1; i <= 4; ++i) En_Lote(QString::number(i), i % 2 ? QStringLiteral("Altas") : QStringLiteral("Bajas"));
  // Ranges are set on the first lot alone, which gives it the long heading and leaves the second
  // with a short one to compare.
  Ejecutar(QStringLiteral("UPDATE Lotes SET Dias_Lactancia_SiNo = 1, Dias_Lactancia_Desde = 0, Dias_Lactancia_Hasta = 90, "
                          "Produccion_SiNo = 1, Produccion_Desde = 25, Produccion_Hasta = 40, Cantidad_Partos_SiNo = 1, "
                          "Cantidad_Partos_Desde = 1, Cantidad_Partos_Hasta = 3 WHERE N_Lote = 1"));
  Arbol();
  Listados_Fijos::Generar_Listado_Fijo(QStringLiteral("ListadoLoteo"), &principal_);
}

}  // namespace

namespace {

// An error raised while a report of this link is built ends the run in
// order: reported, the main window enabled, the pointer back.
TEST_F(ListadosSegundo, AnErrorWhileBuildingEndsTheRunInOrder) {
  Tambo_Con();
  // Unlike Loteo, this leaves Id_Lote_Restante unset and stores no lots, and building the list on
  // it raises error 5.
  Ejecutar(QStringLiteral("INSERT INTO Loteos (Cod_Loteo, N_Entidad, N_Productor, N_Tambo, Lote_Preparto_SiNo) "
                          "VALUES (1, 1, 1, 1, 0)"));
  Ajustes_Tambo(QStringLiteral("Realiza_Loteo_SiNo = 1, Cod_loteo_Actual = 1, Fecha_Ultimo_Loteo = ?"), {Hace(10)});
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Número de error: 5"), vb::vbOK);
  // Ejecutar_Clave also checks that the main window is enabled and the pointer is an arrow again,
  // which is the orderly end this test is about.
  EXPECT_FALSE(Ejecutar_Clave(QStringLiteral("ListadoLoteo")).visto);
  EXPECT_EQ(cuadros.Remaining(), 0);
}

}  // namespace
