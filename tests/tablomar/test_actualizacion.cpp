/*
 * Runs complete updates on real database files and checks what is left on disk after success, a
 * discarded result, an error, a refusal or a killed process. Update works on a copy named temp.db
 * beside the database, hands it to the engine, compacts it and puts it in place of the original at
 * the end. A MotorDePrueba stands in for the engine while it is in scope, and the value it returns
 * tells whether the structure was fully updated. The language, the progress window and that engine
 * belong to the process, so they are set up before Update is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <csignal>

#include "common/platform/vb_error.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"
#include "tablomar/frmMensajeActualizacionBase.h"
#include "tablomar_prueba.h"
#include "test_support.h"

namespace {

using tablomar_prueba::Bytes;
using tablomar_prueba::MotorDePrueba;
using tablomar_prueba::Tablas;
using testing_support::ErrorOf;

// Keeps the database alone in the folder `Bases`, with the reference outside it, so that listing
// that folder shows exactly what a run left behind. `original_` holds the bytes of the untouched
// database and has to be read again whenever a test creates that file anew.
class Actualizacion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(carpeta_.file(QStringLiteral("Bases"))));
    tablomar_prueba::Crear_Base(Base());
    // The reference gets a table of another name, so a mix-up of the two files would show in the
    // table lists.
    tablomar_prueba::Crear_Base(Referencia(), QStringLiteral("Referencia"));
    original_ = Bytes(Base());
  }
  QString Base() const { return carpeta_.file(QStringLiteral("Bases/Base-cl.db")); }
  QString Respaldo() const { return carpeta_.file(QStringLiteral("Bases/Base-cl.bak")); }
  QString Trabajo() const { return carpeta_.file(QStringLiteral("Bases/temp.db")); }
  QString Referencia() const { return carpeta_.file(QStringLiteral("BDBlanco.db")); }
  QStringList Archivos() const {
    // Hidden files are listed too, so that a hidden leftover would be noticed. QDir sorts by name,
    // which puts Base-cl.bak before Base-cl.db in the expected lists.
    return QDir(carpeta_.file(QStringLiteral("Bases"))).entryList(QDir::Files | QDir::Hidden);
  }
  void Preparar(DBUpdater& control) const {
    control.setDBRef(Referencia());
    control.setDBToUpdate(Base());
  }
  // Answers the keep/discard question with the button `boton`.
  static void Responder(const char* boton) {
    // To be called before Update: the question is modal and holds that call until a button is
    // pressed.
    tablomar_prueba::Al_Mostrarse_Modal([boton](QWidget& pregunta) {
      if (auto* b = pregunta.findChild<QPushButton*>(QString::fromLatin1(boton))) b->click();
    });
  }

  testing_support::TempFolder carpeta_;
  QByteArray original_;
};

TEST_F(Actualizacion, ACompleteRunPutsTheUpdatedCopyInPlaceAndLeavesNothingBeside) {
  // The argument is what the engine returns: true for a complete result, which is put in place
  // without a question, and false for one that asks the user.
  MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(true));
  DBUpdater control;
  Preparar(control);
  control.Update();
  EXPECT_EQ(Tablas(Base()), (QStringList{QStringLiteral("Animales"), QStringLiteral("Nueva")}));
  EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Base()).isEmpty());
  EXPECT_EQ(Archivos(), QStringList{QStringLiteral("Base-cl.db")});
  EXPECT_FALSE(control.Running());
  EXPECT_FALSE(control.Discarded());
  EXPECT_FALSE(control.EndTime().IsZero());
  EXPECT_FALSE(MMensajes::Hay_Ventana_Progreso());
  // The reference is only read from; its table list must be the one it was created with.
  EXPECT_EQ(Tablas(Referencia()), QStringList{QStringLiteral("Referencia")});
}

TEST_F(Actualizacion, TheBackupIsNamedAfterTheDatabaseAndKeptByteForByteWhenAsked) {
  // A leftover of an earlier run under the name of the work copy. It is no database, so the run
  // must replace it and not open it.
  QFile viejo(Trabajo());
  ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
  viejo.write("un temp.db viejo que no es una base");
  viejo.close();
  QStringList vistas;
  MotorDePrueba motor([&](DBUpdater&, dao::Database&, dao::Database& destino) {
    vistas = destino.TableNames();  // the engine works on a copy of the database
    return true;
  });
  DBUpdater control;
  Preparar(control);
  control.setSaveBackup(true);
  control.Update();
  // Seeing the table of the database proves that the old temp.db was replaced before the engine
  // got its target.
  EXPECT_EQ(vistas, QStringList{QStringLiteral("Animales")});
  EXPECT_EQ(Bytes(Respaldo()), original_);
  EXPECT_EQ(Archivos(), (QStringList{QStringLiteral("Base-cl.bak"), QStringLiteral("Base-cl.db")}));
}

TEST_F(Actualizacion, AnIncompleteResultIsKeptOrDiscardedAsTheUserAnswers) {
  struct Caso {
    const char* boton;
    bool guardar;
    bool descartada;
  };
  for (const Caso& c :
       {Caso{"cmdDiscard", false, true}, Caso{"cmdDiscard", true, true}, Caso{"cmdKeep", false, false}}) {
    SCOPED_TRACE(c.boton);
    MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(false));
    DBUpdater control;
    Preparar(control);
    control.setSaveBackup(c.guardar);
    Responder(c.boton);
    control.Update();
    EXPECT_EQ(control.Discarded(), c.descartada);
    EXPECT_FALSE(MMensajes::Hay_Ventana_Progreso());
    QStringList quedan{QStringLiteral("Base-cl.db")};
    if (c.guardar) quedan.prepend(QStringLiteral("Base-cl.bak"));
    EXPECT_EQ(Archivos(), quedan);
    if (c.descartada) {
      EXPECT_EQ(Bytes(Base()), original_);
      // A discarded run counts as not finished and leaves no end time, unlike a run whose result
      // is kept.
      EXPECT_TRUE(control.EndTime().IsZero());
    } else {
      EXPECT_TRUE(Tablas(Base()).contains(QStringLiteral("Nueva")));
    }
    if (c.guardar) {
      EXPECT_EQ(Bytes(Respaldo()), original_);
    }
    // Removes the backup so that the file list of the next row depends on its own setting alone.
    QFile::remove(Respaldo());
  }
}

TEST_F(Actualizacion, AFailureReachesTheCallerOnceTheWindowIsGoneAndLeavesTheFileAsItWas) {
  QFile texto(carpeta_.file(QStringLiteral("texto.db")));
  ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
  // Plain text without the header of an SQLite file: it exists, so it passes the path checks, and
  // fails when it is opened as a database.
  texto.write(QByteArray(4096, 'x'));
  texto.close();
  struct Caso {
    const char* que;
    QString referencia;
    DBUpdater::Motor motor;
    int numero;
    QString descripcion;
  };
  const Caso casos[] = {
      {"reference is no database", texto.fileName(), tablomar_prueba::Motor_Que_Agrega(true), 3343, {}},
      {"engine raises", Referencia(),
       [](DBUpdater&, dao::Database&, dao::Database& destino) -> bool {
         // Damages the target before raising, so that an engine working directly on the database
         // would be caught by the comparison of bytes.
         destino.Execute(QStringLiteral("DROP TABLE Animales"));
         vb::Raise(3265, QStringLiteral("No existe"), QStringLiteral("Motor"));
       },
       3265, QStringLiteral("No existe")},
  };
  for (bool guardar : {false, true}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.que);
      MotorDePrueba motor(c.motor);
      DBUpdater control;
      control.setDBRef(c.referencia);
      control.setDBToUpdate(Base());
      control.setSaveBackup(guardar);
      // Starts as true so that the check below also fails when no error arrives and the handler
      // never sets it.
      bool ventana = true;
      try {
        control.Update();
        ADD_FAILURE() << "no error";
      } catch (const vb::RuntimeError& e) {
        // Read inside the handler, because the window must already be gone when the caller
        // receives the error and may show one of its own.
        ventana = MMensajes::Hay_Ventana_Progreso();
        EXPECT_EQ(e.Number(), c.numero);
        // An empty description in a row means that the wording is not checked.
        if (!c.descripcion.isEmpty()) {
          EXPECT_EQ(e.Description(), c.descripcion);
        }
      }
      EXPECT_FALSE(ventana);
      EXPECT_FALSE(control.Running());
      EXPECT_EQ(Bytes(Base()), original_);
      // A requested backup stays even after a failure; without the request none may remain. The
      // work copy goes in both cases.
      EXPECT_EQ(Archivos().contains(QStringLiteral("Base-cl.bak")), guardar);
      EXPECT_FALSE(Archivos().contains(QStringLiteral("temp.db")));
      QFile::remove(Respaldo());
    }
  }
}

TEST_F(Actualizacion, ADatabaseInUseOrDamagedIsNotTouched) {
  MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(true));
  {
    // A second connection held open during Update is what makes the file count as in use.
    dao::Database abierta = dao::DefaultWorkspace().OpenDatabase(Base());
    DBUpdater control;
    Preparar(control);
    EXPECT_EQ(ErrorOf([&] { control.Update(); }), vb::err::DbFileInUse);
    // Closed before the rest of the test writes over the same file.
    abierta.Close();
  }
  EXPECT_EQ(Bytes(Base()), original_);
  EXPECT_EQ(Archivos(), QStringList{QStringLiteral("Base-cl.db")});

  // A file whose pages are damaged gives no backup and no work copy.
  QByteArray danada = original_;
  // Starts at byte 4096 so that the beginning, with its SQLite header, stays whole. The file still
  // looks like a database, and the damage shows only when its later pages are read.
  for (qsizetype i = 4096; i < danada.size(); i += 7) danada[i] = char(0x5A);
  QFile f(Base());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(danada);
  f.close();
  DBUpdater control;
  Preparar(control);
  EXPECT_EQ(ErrorOf([&] { control.Update(); }), vb::err::NotADatabase);
  // The damaged file must come out exactly as it went in, neither repaired nor replaced.
  EXPECT_EQ(Bytes(Base()), danada);
  EXPECT_EQ(Archivos(), QStringList{QStringLiteral("Base-cl.db")});
}

TEST_F(Actualizacion, ABackupOrWorkCopyThatWouldBeTheDatabaseItselfIsRefused) {
  MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(true));
  // The first name is that of the work copy. The second already ends in .bak, so the backup of
  // Copia.bak would get the same path. In both cases copying would write the database over itself.
  for (const char* nombre : {"Bases/temp.db", "Bases/Copia.bak"}) {
    SCOPED_TRACE(nombre);
    const QString base = carpeta_.file(QString::fromLatin1(nombre));
    tablomar_prueba::Crear_Base(base);
    const QByteArray antes = Bytes(base);
    DBUpdater control;
    control.setDBRef(Referencia());
    control.setDBToUpdate(base);
    EXPECT_EQ(ErrorOf([&] { control.Update(); }), vb::err::PathFileAccessError);
    EXPECT_EQ(Bytes(base), antes);
    QFile::remove(base);
  }
}

TEST_F(Actualizacion, SettingsChangedDuringARunAreIgnoredButLanguageAndSwitches) {
  DBUpdater control;
  Preparar(control);
  MotorDePrueba motor([&](DBUpdater& c, dao::Database&, dao::Database&) {
    EXPECT_TRUE(c.Running());
    c.setDBRef(QStringLiteral("/otra.db"));
    c.setDBToUpdate(QStringLiteral("/otra.db"));
    c.setDBToUpdatePassword(QStringLiteral("x"));
    // Outside a run the value 9 raises 8734, so here the running check has to come before the
    // range check.
    c.setRegisterDeletionForWrongValues(9);  // ignored, without error
    c.setAutoShowSummary(true);
    // Were this call to start a run, the engine would call itself again without end.
    c.Update();  // returns at once
    return true;
  });
  testing_support::ScriptedDialogs dialogos;
  // The summary appears because the engine switches AutoShowSummary on during the run, which shows
  // that the switch is read at the end and not at the start.
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Tiempo transcurrido: "), vb::vbOK);
  control.Update();
  EXPECT_EQ(control.DBRef(), Referencia());
  EXPECT_EQ(control.DBToUpdate(), Base());
  EXPECT_TRUE(control.DBToUpdatePassword().isEmpty());
  EXPECT_EQ(control.RegisterDeletionForWrongValues(), dbuAutoDeletion);
  EXPECT_TRUE(control.AutoShowSummary());
}

TEST_F(Actualizacion, TheProgressWindowShowsTheRunsTextsAndStaysOffScreenWhenHidden) {
  QStringList titulos, mensajes;
  QPoint lugar;
  MotorDePrueba motor([&](DBUpdater&, dao::Database&, dao::Database&) {
    // The window is looked at from inside the engine because it exists only while the run lasts.
    frmMensajeActualizaciónBase& v = MMensajes::Ventana_Progreso();
    titulos << v.lblTítulo->text();
    mensajes << v.lblMensaje->text();
    lugar = v.pos();
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.isModal());
    return true;
  });
  DBUpdater control;
  Preparar(control);
  control.setRunHide(true);
  control.setLanguage(dbuEnglish);
  control.Update();
  EXPECT_EQ(titulos, QStringList{QStringLiteral("Updating database structure... Please wait")});
  EXPECT_EQ(mensajes, QStringList{QStringLiteral("Reading information...")});
  // Hidden means moved beyond the left edge: the window still counts as visible, but its x lies
  // below -100.
  EXPECT_LT(lugar.x(), -100);
  // The previous status outlives the window, so the line before the last one shown can still be
  // read after the run.
  EXPECT_EQ(MMensajes::Estado_Anterior(), QStringLiteral("Compacting database..."));
}

// An update in a child process, ended by SIGKILL at the step named in
// CORVANEL_PASO_FINAL, of the database CORVANEL_BASE to the reference
// CORVANEL_REFERENCIA. Run only by the test below.
TEST(ActualizacionHija, DISABLED_AnUpdateOfAChildEndsAtItsStep) {
  const QString paso = qEnvironmentVariable("CORVANEL_PASO_FINAL");
  // Stops here when the test is started without its variables, before an update with empty paths
  // is tried.
  ASSERT_FALSE(paso.isEmpty());
  MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(true));
  DBUpdater control;
  control.setDBRef(qEnvironmentVariable("CORVANEL_REFERENCIA"));
  control.setDBToUpdate(qEnvironmentVariable("CORVANEL_BASE"));
  control.setAvisoPaso([paso](const QString& hecho) {
    // SIGKILL cannot be caught and no destructor runs, so the files stay just as they were at that
    // step.
    if (hecho == paso) ::raise(SIGKILL);
  });
  control.Update();
  // Reached when no notice carried the name in `paso`, for example after a step was renamed
  // without changing the list in the test below.
  ADD_FAILURE() << "the update went past " << paso.toStdString();
}

TEST_F(Actualizacion, AnUpdateKilledAtAnyStepLeavesADatabaseThatOpens) {
  for (const char* paso : {"bloqueada", "respaldada", "copiada", "abiertas", "comparada", "cerradas",
                           "compactada", "reemplazada", "terminada"}) {
    SCOPED_TRACE(paso);
    QString salida;
    ASSERT_TRUE(testing_support::RunChildTest(
        QStringLiteral("ActualizacionHija.DISABLED_AnUpdateOfAChildEndsAtItsStep"),
        {{QStringLiteral("CORVANEL_PASO_FINAL"), QString::fromLatin1(paso)},
         {QStringLiteral("CORVANEL_BASE"), Base()},
         {QStringLiteral("CORVANEL_REFERENCIA"), Referencia()}},
        &salida))
        << salida.toStdString();
    EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Base()).isEmpty());
    // The replacement is the dividing line: up to `compactada` the database must keep its bytes,
    // and from `reemplazada` on it must hold the new table.
    const bool reemplazada = qstrcmp(paso, "reemplazada") == 0 || qstrcmp(paso, "terminada") == 0;
    if (reemplazada) {
      EXPECT_TRUE(Tablas(Base()).contains(QStringLiteral("Nueva")));
    } else {
      EXPECT_EQ(Bytes(Base()), original_);
    }
    // A later run goes through whatever the killed one left beside the file.
    ASSERT_TRUE(QFile::remove(Base()));
    tablomar_prueba::Crear_Base(Base());
    MotorDePrueba motor(tablomar_prueba::Motor_Que_Agrega(true));
    DBUpdater control;
    Preparar(control);
    control.Update();
    EXPECT_EQ(Archivos(), QStringList{QStringLiteral("Base-cl.db")});
    ASSERT_TRUE(QFile::remove(Base()));
    tablomar_prueba::Crear_Base(Base());
    // The run above changed the database, so it was created again. Its bytes are read anew because
    // the next step is compared with this file and not with the first one.
    original_ = Bytes(Base());
  }
}

}  // namespace
