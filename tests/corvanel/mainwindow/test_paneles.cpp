// The desktop panels: the backup reminder by its settings, and the start-up
// guide by the rows of the working database.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <limits>
#include <memory>

#include "common/platform/locale_settings.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/paneles_escritorio.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

// The tests drive two panels of the main window through stored data: the reminder reads counts,
// weights and dates from the settings, and the guide reads the rows of the working database. The
// functions of Aviso_Backup are checked alone first, then through frmMenu::Verificar_Aviso_Backup,
// which reads the settings again at each call. The panels meet there: while the guide shows, the
// reminder stays hidden and the Backup item is disabled. Settings outlive a test, so both fixtures
// clear them before and after.
const QString kSeccion = QStringLiteral("Aviso_Backup");

void Guardar(const char* clave, const QString& valor) { vb::SaveSetting(kSeccion, QString::fromLatin1(clave), valor); }
// Counts are stored as decimal text. A literal 0 picks this overload, because an integer
// conversion ranks above building a QString from a null pointer.
void Guardar(const char* clave, qint64 valor) { Guardar(clave, QString::number(valor)); }

// The date of the last backup is kept in another section, so deleting the reminder's section is
// not enough. Only that one key is removed from General.
void Borrar_Aviso() {
  vb::DeleteSetting(kSeccion);
  vb::DeleteSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"));
}

class AvisoBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    Borrar_Aviso();
    // The pattern is shared by the whole program, so the old one is kept for TearDown. The fixed
    // one makes the expected dates independent of the machine's regional settings.
    patron_ = platform::ShortDatePattern();
    platform::SetShortDatePattern(QStringLiteral("dd/MM/yyyy"));
  }
  void TearDown() override {
    platform::SetShortDatePattern(patron_);
    Borrar_Aviso();
  }

 private:
  QString patron_;
};

TEST_F(AvisoBackup, WithTheDefaultFrequencySixtyAnimalChangesShowTheReminderAndFiftyNineDoNot) {
  frmMenu menu;
  Guardar("Cantidad_Operaciones_Animales", 59);
  menu.Verificar_Aviso_Backup();
  // isHidden tells whether the panel itself was hidden, so it works though the window is never
  // shown; isVisible would be false in both cases.
  EXPECT_TRUE(menu.picAvisoBackup->isHidden());
  EXPECT_TRUE(menu.Item(QStringLiteral("Backup"))->isEnabled());

  // An animal change weighs 5, so 60 of them make 300 and reach the limit of 300, while 59 make
  // 295. Reaching the limit is enough. The same window is used again to show that the check reads
  // the new count.
  Guardar("Cantidad_Operaciones_Animales", 60);
  menu.Verificar_Aviso_Backup();
  EXPECT_FALSE(menu.picAvisoBackup->isHidden());
  EXPECT_EQ(menu.lblDetallesAvisoBackup->text(), QStringLiteral("Se realizaron 60 operaciones con animales."));
  // No backup recorded: no date line.
  EXPECT_TRUE(menu.lblUltimoBackup->isHidden());
}

TEST_F(AvisoBackup, TheDetailsNameEachKindOfChange) {
  struct Caso {
    qint64 A, E, P, N;
    const char* texto;
  };
  // Kinds with a count of 0 are left out, the last two are joined by "y" and earlier ones by a
  // comma. New test days are named only beside production data, so the 3 in the fifth case does
  // not appear. A lone count of 1 takes the singular verb.
  for (const Caso& c :
       {Caso{3, 1, 12, 2,
             "Se realizaron 3 operaciones con animales, 1 operación de eventos y 12 operaciones de datos de controles "
             "(2 controles nuevos)."},
        Caso{0, 0, 150, 0, "Se realizaron 150 operaciones de datos de controles."},
        Caso{0, 0, 1, 0, "Se realizó 1 operación de datos de controles."},
        Caso{1, 0, 0, 0, "Se realizó 1 operación con animales."},
        Caso{2, 5, 0, 3, "Se realizaron 2 operaciones con animales y 5 operaciones de eventos."},
        Caso{0, 4, 1, 1, "Se realizaron 4 operaciones de eventos y 1 operación de datos de controles (1 control nuevo)."},
        Caso{0, 0, 0, 0, "Se realizaron ."}}) {
    EXPECT_EQ(Aviso_Backup::Detalles(c.A, c.E, c.P, c.N), QString::fromUtf8(c.texto));
  }
}

TEST_F(AvisoBackup, EachFrequencyHasItsWeightsAndLimit) {
  struct Caso {
    long opcion;
    qint64 animales, eventos, produccion, limite;
  };
  // Frequency 3 is the custom one, and with nothing saved it gives 5, 5, 5 and 300. Numbers
  // outside 0 to 3 keep the usual weights but get the limit 0.
  for (const Caso& c : {Caso{0, 5, 3, 1, 150}, Caso{1, 5, 3, 1, 300}, Caso{2, 5, 3, 1, 600}, Caso{3, 5, 5, 5, 300},
                        Caso{4, 5, 3, 1, 0}, Caso{-1, 5, 3, 1, 0}}) {
    SCOPED_TRACE(c.opcion);
    const Aviso_Backup::Pesos p = Aviso_Backup::Pesos_De(c.opcion);
    EXPECT_EQ(p.Animales, c.animales);
    EXPECT_EQ(p.Eventos, c.eventos);
    EXPECT_EQ(p.Produccion, c.produccion);
    EXPECT_EQ(p.Limite, c.limite);
  }
  // Saved values replace the defaults of the custom frequency one by one; the weights not saved
  // here are not checked.
  Guardar("Valor_Personalizado_Animales", 7);
  Guardar("Valor_Personalizado_Limite", 21);
  const Aviso_Backup::Pesos p = Aviso_Backup::Pesos_De(3);
  EXPECT_EQ(p.Animales, 7);
  EXPECT_EQ(p.Limite, 21);
}

TEST_F(AvisoBackup, TheSettingsDecideWhetherTheReminderShows) {
  // Frequency 0 takes 150 changes of production data alone.
  Guardar("Opcion_Aviso_Backup", 0);
  Guardar("Cantidad_Operaciones_DatosProduccion", 150);
  // Production data weighs 1, so 150 changes make exactly the limit of 150.
  EXPECT_TRUE(Aviso_Backup::Leer().Mostrar);
  // Switched off, nothing shows whatever the counts.
  Guardar("Recordar_Backup_SiNo", 0);
  EXPECT_FALSE(Aviso_Backup::Leer().Mostrar);
  // A frequency outside 0 to 3 has the limit 0: it shows with no change.
  Borrar_Aviso();
  // The section is cleared first because the switch saved as 0 above would keep the reminder
  // hidden whatever the limit.
  Guardar("Opcion_Aviso_Backup", 9);
  EXPECT_TRUE(Aviso_Backup::Leer().Mostrar);
  // A count that is no number counts as 0 and is written back.
  Borrar_Aviso();
  Guardar("Cantidad_Operaciones_Animales", QStringLiteral("muchas"));
  EXPECT_FALSE(Aviso_Backup::Leer().Mostrar);
  // Reading has a side effect: Leer replaces the unreadable text in the store, so later readers
  // find a number.
  EXPECT_EQ(vb::GetSetting(kSeccion, QStringLiteral("Cantidad_Operaciones_Animales")), QStringLiteral("0"));
}

TEST_F(AvisoBackup, AWeightedSumBeyondSixtyFourBitsStaysAtTheLargestValue) {
  constexpr qint64 kMayor = std::numeric_limits<qint64>::max();
  const Aviso_Backup::Pesos pesos{5, 3, 1, 300};
  // 3 x 5 + 1 x 3 + 12 x 1 = 30.
  EXPECT_EQ(Aviso_Backup::Suma_Ponderada(pesos, 3, 1, 12), 30);
  // Here a single product already overflows: half the largest value times 5.
  EXPECT_EQ(Aviso_Backup::Suma_Ponderada(pesos, kMayor / 2, 0, 0), kMayor);
  // Here the products fit, 20,000 million and 12,000 million, and the overflow comes only when the
  // production count is added. Both the products and the sum need the guard.
  EXPECT_EQ(Aviso_Backup::Suma_Ponderada(pesos, 4'000'000'000, 4'000'000'000, kMayor), kMayor);
  // Negative counts stop at the smallest value in the same way instead of wrapping round to a
  // positive sum.
  EXPECT_EQ(Aviso_Backup::Suma_Ponderada(pesos, -(kMayor / 2), 0, 0), std::numeric_limits<qint64>::min());
  // Counts whose weighted sum passes 32 bits still show the reminder.
  Guardar("Cantidad_Operaciones_Animales", 2'000'000'000);
  Guardar("Cantidad_Operaciones_Eventos", 2'000'000'000);
  // The sum is 2,000 million x 5 + 2,000 million x 3 = 16,000 million. Cut to a signed 32-bit
  // number it would be negative, and the reminder would not show.
  EXPECT_TRUE(Aviso_Backup::Leer().Mostrar);
}

TEST_F(AvisoBackup, TheDateLineShowsOnlyARealDate) {
  const QString fecha = vb::CStr(vb::Date::FromQDate(QDate(2024, 3, 15)));
  EXPECT_EQ(Aviso_Backup::Linea_Ultimo_Backup(fecha), QStringLiteral("Ultimo backup: 15/03/2024"));
  // The last text fits the date pattern but names a day that does not exist, so checking the shape
  // alone is not enough.
  for (const char* texto : {"0", "", "ayer", "31/02/2024"})
    EXPECT_TRUE(Aviso_Backup::Linea_Ultimo_Backup(QString::fromLatin1(texto)).isEmpty()) << texto;

  frmMenu menu;
  // An unknown frequency has the limit 0, so the panel shows without any count and only the date
  // line changes between the two checks.
  Guardar("Opcion_Aviso_Backup", 9);
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"), fecha);
  menu.Verificar_Aviso_Backup();
  EXPECT_FALSE(menu.lblUltimoBackup->isHidden());
  EXPECT_EQ(menu.lblUltimoBackup->text(), QStringLiteral("Ultimo backup: 15/03/2024"));
  // The same window has just shown a valid date, so this also checks that the line is hidden again
  // and does not keep the old text.
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"), QStringLiteral("no es fecha"));
  menu.Verificar_Aviso_Backup();
  EXPECT_FALSE(menu.picAvisoBackup->isHidden());
  EXPECT_TRUE(menu.lblUltimoBackup->isHidden());
}

TEST_F(AvisoBackup, WhileTheGuideShowsTheReminderHidesAndBackupIsDisabled) {
  frmMenu menu;
  Guardar("Opcion_Aviso_Backup", 9);
  // The guide is shown by hand, so the test needs no database. The reminder would show by its
  // settings, which leaves the guide as the only reason for hiding it.
  menu.picGuia->show();
  menu.Verificar_Aviso_Backup();
  EXPECT_TRUE(menu.picAvisoBackup->isHidden());
  EXPECT_FALSE(menu.Item(QStringLiteral("Backup"))->isEnabled());
  EXPECT_EQ(menu.Item(QStringLiteral("Backup"))->text(), QStringLiteral("C&opia de seguridad (Backup)"));

  menu.picGuia->hide();
  menu.Verificar_Aviso_Backup();
  EXPECT_FALSE(menu.picAvisoBackup->isHidden());
  EXPECT_TRUE(menu.Item(QStringLiteral("Backup"))->isEnabled());
}

TEST_F(AvisoBackup, ThePanelGrowsToItsTextsAndKeepsItsBottom) {
  frmMenu menu;
  menu.resize(1000, 700);
  const int fondo = 600;
  // The panel is placed with its bottom edge at 600 before its texts are set. When it grows, its
  // top must move up by the same amount.
  menu.picAvisoBackup->move(menu.picAvisoBackup->x(), fondo - menu.picAvisoBackup->height());
  Guardar("Cantidad_Operaciones_Animales", 3);
  // These counts give 3 x 5 + 100 x 3 + 12 = 327, over the limit of 300, so the panel shows. All
  // kinds of change are present to make the details long enough to need more height.
  Guardar("Cantidad_Operaciones_Eventos", 100);
  Guardar("Cantidad_Operaciones_DatosProduccion", 12);
  Guardar("Cantidad_Operaciones_ControlesNuevos", 2);
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"),
                  vb::CStr(vb::Date::FromQDate(QDate(2024, 3, 15))));
  menu.Verificar_Aviso_Backup();
  const QWidget* panel = menu.picAvisoBackup;
  EXPECT_EQ(panel->y() + panel->height(), fondo);
  int debajo = 0;
  EXPECT_FALSE(menu.lblUltimoBackup->isHidden());
  // The labels are listed from top to bottom, and the check for overlaps depends on that order.
  for (const QLabel* e : {menu.lbl[0], menu.lbl[1], menu.lblUltimoBackup, menu.lblDetallesAvisoBackup}) {
    SCOPED_TRACE(e->text().toStdString());
    EXPECT_GE(e->y(), debajo);  // no label over the one before
    EXPECT_GE(e->height(), e->heightForWidth(e->width()));  // the whole text fits
    debajo = e->y() + e->height();
  }
  EXPECT_LE(debajo, panel->height());
}

// ---- Start-up guide

class Guia : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Borrar_Aviso();
    menu_ = std::make_unique<frmMenu>();
  }
  void TearDown() override {
    menu_.reset();
    Borrar_Aviso();
    Conjuntos::TearDown();
  }
  // The result sets as the activation and its timer open them, then the check.
  Guia_Inicial::Paso Revisar() {
    // The result sets must be open on the current farm before the guide is checked. A test that
    // changes rows or context calls Revisar again, so that they are opened anew.
    menu_->Mostrar_Tambo_Actual();
    CL_Rutinas::Abrir_Animales(false, false);
    CL_Rutinas::Abrir_Eventos(false, false);
    menu_->Mostrar_Guia_Inicial();
    return Guia_Inicial::Paso_Pendiente();
  }
  // Events of farm 2 of the same producer, none of them a registration.
  static void Eventos_En_Otro_Tambo(int cuantos) {
    Tambo(1, 1, 2, QStringLiteral("Otro"));
    // The animal belongs to farm 2 and is created before its events. Tests can add more events to
    // X1 afterwards.
    Animal(QStringLiteral("X1"), prueba_conjuntos::Dia(2020, 1, 1), vb::Null(), -1, 2);
    Eventos_Repartidos({QStringLiteral("X1")}, cuantos, 2);
  }
  static QStringList Diez_Animales() {
    QStringList rps;
    // The RPs are A01 to A10, padded to two digits. Ten animals are just enough to pass the
    // animals step.
    for (int i = 1; i <= 10; ++i) rps << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    Animales(rps);
    return rps;
  }

  std::unique_ptr<frmMenu> menu_;
};

TEST_F(Guia, AnEmptyDatabaseShowsTheEntityStep) {
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Entidad);
  EXPECT_FALSE(menu_->picGuia->isHidden());
  EXPECT_EQ(menu_->lblTextoGuia->text(),
            QStringLiteral("Es necesario que dé de alta una entidad o agrupación de productores, o servicio "
                           "veterinario, etc."));
  // The guide was shown by Revisar, so the Backup item is disabled here by the real path and not
  // by a panel shown by hand.
  menu_->Verificar_Aviso_Backup();
  EXPECT_FALSE(menu_->Item(QStringLiteral("Backup"))->isEnabled());

  // "Más información" explains the step on display.
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("presione 'Entidades'"), vb::vbOK);
  QTest::mouseClick(menu_->lblComoGuia, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbInformation | vb::vbOKOnly);
}

TEST_F(Guia, EachMissingLevelHasItsStep) {
  Entidad(1, QStringLiteral("Entidad"));
  // A 0 stands for a level not chosen yet. The context is moved down after each new row, so each
  // check stops at the first level that is still missing.
  Contexto(1, 0, 0);
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Productores);
  Productor(1, 1, QStringLiteral("Productor"));
  Contexto(1, 1, 0);
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Tambos);
  EXPECT_EQ(menu_->lblTextoGuia->text(),
            QStringLiteral("Es necesario dar de alta uno o más ") + MLenguaje::Tambos_Minuscula() + QLatin1Char('.'));
  Tambo(1, 1, 1, QStringLiteral("El Tambo"));
  Contexto(1, 1, 1);
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Animales);
  Animales({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
            QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Animales);  // 9 animals
  Animal(QStringLiteral("10"));
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Eventos);  // 10 animals, no events
}

TEST_F(Guia, AFarmWithFewEventsWaitsForTenEventsOtherThanRegistrationsInTheDatabase) {
  Tambo_Corriente();
  const QStringList rps = Diez_Animales();
  // 5 events here and 4 on the other farm make 9. The 5 registrations added below would bring the
  // total to 14 and end the guide if they counted.
  Eventos_Repartidos(rps, 5);
  Eventos_En_Otro_Tambo(4);
  // Registrations do not count.
  Base_Datos.BeginTrans();
  for (int i = 0; i < 5; ++i) Agregar_Evento({rps[i], prueba_conjuntos::Dia(2019, 1, 1), 100});
  Base_Datos.CommitTrans();
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Eventos);  // 9 of them
  EXPECT_FALSE(menu_->picGuia->isHidden());
  EXPECT_EQ(menu_->lblTextoGuia->text(),
            QStringLiteral("Es necesario dar de alta eventos de los animales (partos, servicios, etc.)"));

  Agregar_Evento({QStringLiteral("X1"), prueba_conjuntos::Dia(2024, 1, 1)}, 2);  // the tenth, on the other farm
  // The current farm still has only 5 events that are not registrations, so it is the total over
  // both farms that ends the guide.
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Ninguno);
  EXPECT_TRUE(menu_->picGuia->isHidden());
  menu_->Verificar_Aviso_Backup();
  EXPECT_TRUE(menu_->Item(QStringLiteral("Backup"))->isEnabled());
}

TEST_F(Guia, AHundredEventsOnTheFarmEndTheGuideAndTheAnimalStaysOnItsRow) {
  Tambo_Corriente();
  const QStringList rps = Diez_Animales();
  // Registrations only: the database holds no other event.
  const auto registros = [&](int desde, int hasta) {
    Base_Datos.BeginTrans();
    // The upper end is excluded, so the calls for 0 to 99 and 99 to 100 add 99 events and then one
    // more without repeating any. Each event has its own day, and the ten animals take turns.
    for (int i = desde; i < hasta; ++i)
      Agregar_Evento({rps[i % 10], QVariant::fromValue(vb::Date::FromQDate(QDate(2020, 1, 1).addDays(i))), 100});
    Base_Datos.CommitTrans();
  };
  registros(0, 99);
  // With 99 registrations the farm is one short of a hundred, and there are no other events to
  // meet the rule of ten.
  EXPECT_EQ(Revisar(), Guia_Inicial::Paso::Eventos);
  registros(99, 100);
  // The steps of Revisar are written out because the animal has to be chosen after the result sets
  // are opened and before the guide is checked.
  menu_->Mostrar_Tambo_Actual();
  CL_Rutinas::Abrir_Animales(false, false);
  CL_Rutinas::Abrir_Eventos(false, false);
  // A04 is neither the first nor the last animal, so a check that moved through the shared result
  // set without going back would be noticed.
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("A04")});
  menu_->Mostrar_Guia_Inicial();
  EXPECT_TRUE(menu_->picGuia->isHidden());
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), QStringLiteral("A04"));
}

}  // namespace
