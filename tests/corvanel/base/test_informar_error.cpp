// The central error reporter, the retry convention, the ending of the
// program and the operations log.

#include <sys/wait.h>
#include <unistd.h>

#include "base_prueba.h"
#include <QTimer>

#include "common/dao/network_wait.h"
#include "common/dao/recordset.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/informar_error_listado.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/mainwindow/frmMenu.h"

namespace {

using platform::DialogKind;
using prueba_bases::BaseTrabajo;
using prueba_bases::Programa_Terminado;
using testing_support::ScriptedDialogs;

class Registro : public BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    CL_Rutinas::Abrir_Bases();
    CL_Rutinas::Abrir_Operaciones();
    Usuario_Windows = QStringLiteral("ana");
  }

  struct Fila {
    QVariant entidad, productor, tambo, rp, control, fecha, hora, usuario, codigo, descripcion;
  };
  static QList<Fila> Filas() {
    QList<Fila> filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT * FROM Operaciones ORDER BY Nro_Operacion"), dao::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext()) {
      const auto v = [&rs](const char* campo) { return rs.Value(QString::fromLatin1(campo)); };
      filas.append({v("N_Entidad"), v("N_Productor"), v("N_Tambo"), v("RP"), v("N_Control"), v("Fecha"),
                    v("Hora"), v("Nombre_Usuario"), v("Cod_Operacion"), v("Descripcion_Operacion")});
    }
    return filas;
  }
};

TEST_F(Registro, SharedRecordErrorsHaveTheirOwnMessages) {
  struct Caso {
    int numero;
    const char* mensaje;
    qint16 respuesta;
  };
  for (const Caso& c :
       {Caso{3260, "El registro está siendo usado por otro usuario, no se efectuará operación", 1},
        Caso{3022, "El Registro ya fue dado de alta por otro usuario, no se efectuará operación", 2},
        Caso{3167, "El registro ha sido eliminado por otro usuario", 3},
        Caso{3197, "El registro ha sido modificado por otro usuario, no se efectuará operación", 5},
        Caso{480, "No hay suficiente memoria para mostrar la imagen", 150},
        // The server connection lost under an operation and back: the
        // program goes on.
        Caso{3146, "Se perdió la conexión con el servidor de datos: la operación no se completó. Vuelva a hacerla.",
             4},
        // A save that may or may not be stored: the user checks it.
        Caso{3155,
             "Se perdió la conexión con el servidor de datos mientras se guardaba un cambio, y no se sabe si se "
             "guardó: compruébelo antes de hacerlo otra vez.",
             6}}) {
    SCOPED_TRACE(c.numero);
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
    EXPECT_EQ(Funciones::Informar_Error(c.numero), c.respuesta);
    EXPECT_EQ(dialogos.Texts(), QStringList{QString::fromUtf8(c.mensaje)});
    EXPECT_EQ(dialogos.Seen().front().flags, vb::vbCritical | vb::vbOKOnly);
    EXPECT_EQ(dialogos.Seen().front().title, QString::fromLatin1(vb::kProgramTitle));
  }
  EXPECT_TRUE(Filas().isEmpty());
}

TEST_F(Registro, AnUnexpectedErrorIsShownLoggedAndFatal) {
  N_Entidad_Corriente = 12;
  N_Productor_Corriente = 345;
  N_Tambo_Corriente = 6;
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK);
  EXPECT_EQ(Funciones::Informar_Error(vb::RuntimeError(3021, QStringLiteral("No hay registro activo."),
                                                       QStringLiteral("frmCarga_Eventos"))),
            10000);
  EXPECT_EQ(dialogos.Texts(),
            QStringList{QStringLiteral(
                "Número de error: 3021 -- No hay registro activo. -- Se detendrá el Programa - "
                "Llame al soporte técnico")});
  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].codigo.toInt(), 20000);
  EXPECT_EQ(filas[0].descripcion.toString(),
            QStringLiteral("Error Nro. 3021: No hay registro activo. Ocurrido "));
  EXPECT_EQ(filas[0].descripcion.toString().size(), 50);
  EXPECT_EQ(filas[0].entidad.toInt(), 12);
  EXPECT_EQ(filas[0].productor.toInt(), 345);
  EXPECT_EQ(filas[0].tambo.toInt(), 6);
  EXPECT_EQ(filas[0].control.toInt(), 0);
  EXPECT_TRUE(vb::IsNull(filas[0].rp));
  EXPECT_EQ(filas[0].usuario.toString(), QStringLiteral("ana"));
}

// A server that no longer lets this PC in (its certificate changed, the
// user refused, as once it stops sharing) is no fault of
// the program's: the layer's own words, no error number, nothing logged,
// and the end it leads to is a chosen one, not a power cut.
TEST_F(Registro, AServerThatNoLongerAdmitsThisPCIsToldInItsOwnWordsAndEndsTheProgramDeliberately) {
  int marcas = 0;
  const auto anterior = Funciones::Fijar_Fin_Deliberado([&marcas] { ++marcas; });
  for (const int numero : {3028, 3029}) {
    SCOPED_TRACE(numero);
    const QString texto = QStringLiteral("El servidor de datos rechazó al usuario (establo:5432).");
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbOK);
    EXPECT_EQ(Funciones::Informar_Error(vb::RuntimeError(numero, texto)), 10000);
    EXPECT_EQ(dialogos.Texts(), QStringList{texto + QStringLiteral("\r\nEl programa se cerrará sin usar esa conexión.")});
    // In a report the program goes on: no end to mark.
    dialogos.Answer(vb::vbOK);
    Funciones::Informar_Error_Listado(vb::RuntimeError(numero, texto));
    EXPECT_EQ(dialogos.Texts().back(), texto);
  }
  EXPECT_EQ(marcas, 2);
  EXPECT_TRUE(Filas().isEmpty());
  Funciones::Fijar_Fin_Deliberado(anterior);
}

TEST_F(Registro, AReportErrorIsShownWithoutTheEndOfTheProgramAndLogged) {
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK);
  EXPECT_EQ(Funciones::Informar_Error_Listado(vb::RuntimeError(13, QStringLiteral("No coinciden los tipos"))), 10000);
  EXPECT_EQ(dialogos.Texts(), QStringList{QStringLiteral("Número de error: 13 -- No coinciden los tipos")});
  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].codigo.toInt(), 20000);
  // The shared-record errors keep their own messages.
  dialogos.Answer(vb::vbOK);
  EXPECT_EQ(Funciones::Informar_Error_Listado(vb::RuntimeError(3260, QString())), 1);
}

TEST_F(Registro, TheLogStampsDateTimeAndUserAndKeepsFiftyCharacters) {
  const vb::Date antes = vb::Now();
  COperacion operacion;
  operacion.N_Entidad = 1;
  operacion.N_Productor = 2;
  operacion.N_Tambo = 3;
  operacion.N_Control = 4;
  operacion.RP = QStringLiteral("A-12");
  operacion.Cod_Oper = Cod_Operacion::Alta_Animal;
  operacion.Desc_Oper = QString(60, u'x');
  CL_Rutinas::Registrar_Operacion(operacion);
  COperacion inicio;
  inicio.Cod_Oper = Cod_Operacion::Inicio_Sesion;
  CL_Rutinas::Registrar_Operacion(inicio);

  const QList<Fila> filas = Filas();
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0].rp.toString(), QStringLiteral("A-12"));
  EXPECT_EQ(filas[0].descripcion.toString(), QString(50, u'x'));
  EXPECT_EQ(filas[0].codigo.toInt(), 36);
  EXPECT_EQ(filas[0].control.toInt(), 4);
  EXPECT_EQ(filas[0].fecha.value<vb::Date>(), antes.DatePart());
  EXPECT_FALSE(filas[0].hora.value<vb::Date>().toQTime().isNull());
  // A start of session: zeros, no RP, an empty description.
  EXPECT_EQ(filas[1].codigo.toInt(), 200);
  EXPECT_EQ(filas[1].entidad.toInt() + filas[1].productor.toInt() + filas[1].tambo.toInt() +
                filas[1].control.toInt(),
            0);
  EXPECT_TRUE(vb::IsNull(filas[1].rp));
  EXPECT_EQ(filas[1].descripcion.toString(), QString());
  EXPECT_EQ(filas[1].usuario.toString(), QStringLiteral("ana"));
}

TEST_F(Registro, AWriteThatCannotBeMadeNeverStopsTheCaller) {
  COperacion operacion;
  operacion.Cod_Oper = Cod_Operacion::Modificacion_Tambo;
  operacion.RP = QString(40, u'R');  // longer than its column: left out, the row is stored
  CL_Rutinas::Registrar_Operacion(operacion);
  ASSERT_EQ(Filas().size(), 1);
  EXPECT_TRUE(vb::IsNull(Filas()[0].rp));

  Rs_Operaciones.Close();
  EXPECT_NO_THROW(CL_Rutinas::Registrar_Operacion(operacion));
  Rs_Operaciones = dao::Recordset();
  EXPECT_NO_THROW(CL_Rutinas::Registrar_Operacion(operacion));
  EXPECT_EQ(Filas().size(), 1);
}

// Every table and field read damaged is named once a session: those read
// in one event (a load's many rows) in one message, each with its row in
// the log; a field named already is not named again, another read later
// comes in a message of its own; a new session names them again.
TEST_F(Registro, EachDamagedFieldIsNamedOnceAndThoseReadTogetherInOneMessage) {
  const dao::DamagedValueHandler previo = dao::SetDamagedValueHandler({});
  Funciones::Vigilar_Datos_Danados();
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK).Answer(vb::vbOK).Answer(vb::vbOK);
  for (int fila = 0; fila < 1000; ++fila) {
    Funciones::Informar_Dato_Danado(QStringLiteral("Produccion"), QStringLiteral("Leche1"));
    Funciones::Informar_Dato_Danado(QStringLiteral("Animales"), QStringLiteral("Raza"));
    Funciones::Informar_Dato_Danado(QStringLiteral("Tambos"), QStringLiteral("Actualizar_loteo"));
  }
  Funciones::Informar_Dato_Danado(QStringLiteral("produccion"), QStringLiteral("LECHE1"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 1; }));
  EXPECT_EQ(dialogos.Texts().value(0).toStdString(),
            "Datos guardados en el campo Leche1 de la tabla Produccion, el campo Raza de la tabla Animales y el "
            "campo Actualizar_loteo de la tabla Tambos fueron dañados fuera del programa: no son valores que esos "
            "campos admitan, y se los toma como vacíos. El programa sigue; cada dato queda como está hasta que se "
            "guarde su registro.");
  Funciones::Informar_Dato_Danado(QStringLiteral("Animales"), QStringLiteral("Raza"));
  Funciones::Informar_Dato_Danado(QStringLiteral("Animales"), QStringLiteral("Fecha_Nacimiento"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 2; }));
  EXPECT_TRUE(dialogos.Texts().value(1).startsWith(
      QStringLiteral("Un dato guardado en el campo Fecha_Nacimiento de la tabla Animales fue dañado fuera del "
                     "programa")))
      << dialogos.Texts().value(1).toStdString();
  QStringList registrados;
  for (const Fila& f : Filas())
    if (f.codigo.toInt() == Cod_Operacion::Dato_Danado) registrados << f.descripcion.toString();
  // (The log keeps 50 characters of a description.)
  QStringList esperados;
  for (const char* campo : {"Produccion.Leche1", "Animales.Raza", "Tambos.Actualizar_loteo", "Animales.Fecha_Nacimiento"})
    esperados << (QStringLiteral("Dato dañado fuera del programa: ") + QLatin1String(campo)).left(50);
  EXPECT_EQ(registrados, esperados);
  Funciones::Vigilar_Datos_Danados();
  Funciones::Informar_Dato_Danado(QStringLiteral("Animales"), QStringLiteral("Raza"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return dialogos.Seen().size() == 3; }));
  EXPECT_TRUE(dialogos.Texts().value(2).contains(QStringLiteral("el campo Raza de la tabla Animales")));
  dao::SetDamagedValueHandler(previo);
}

TEST_F(Registro, TheUserNameIsCutToThirtyCharacters) {
  frmMenu::Leer_Usuario_Windows();
  const QString nombre = platform::UserName();
  EXPECT_EQ(Usuario_Windows, nombre.isEmpty() ? QStringLiteral("Desconocido") : nombre.left(30));
}

class Convencion : public BaseTrabajo {};

TEST_F(Convencion, AStepThatRecoversOnARetryShowsNothing) {
  Funciones::Reintentos reintentos;
  int intentos = 0;
  EXPECT_TRUE(reintentos.Ejecutar([&] {
    if (++intentos < 3) vb::Raise(vb::err::RecordLocked);
  }));
  EXPECT_EQ(intentos, 3);
  EXPECT_EQ(reintentos.Respuesta(), 0);
}

TEST_F(Convencion, TheWaitBetweenTriesKeepsTheWindowThreadRunning) {
  Funciones::Espera_Reintento_Ms = 30;
  bool temporizador = false;
  QTimer::singleShot(0, [&] { temporizador = true; });
  Funciones::Reintentos reintentos;
  bool visto = false;
  int intentos = 0;
  EXPECT_TRUE(reintentos.Ejecutar([&] {
    // The second try comes after a wait in which the timer was served.
    if (++intentos == 2) visto = temporizador;
    if (intentos < 2) vb::Raise(vb::err::RecordLocked);
  }));
  EXPECT_TRUE(visto);
}

TEST_F(Convencion, TheThirdErrorIsReportedAndTheCountIsNotReset) {
  Funciones::Reintentos reintentos;
  int intentos = 0;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro está siendo usado por otro usuario"),
                  vb::vbOK);
  EXPECT_FALSE(reintentos.Ejecutar([&] {
    ++intentos;
    vb::Raise(vb::err::RecordLocked);
  }));
  EXPECT_EQ(intentos, 3);
  EXPECT_EQ(reintentos.Respuesta(), 1);
  // Later in the same call an error goes to the reporter at once.
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                  vb::vbOK);
  intentos = 0;
  EXPECT_FALSE(reintentos.Ejecutar([&] {
    ++intentos;
    vb::Raise(vb::err::RecordDeleted);
  }));
  EXPECT_EQ(intentos, 1);
  EXPECT_EQ(reintentos.Respuesta(), 3);
}

// Run again, a save refused because another user changed the row would
// write over that change, and one whose outcome is unknown could be stored
// twice: each goes to the reporter at once, with its own description. A
// save the lost connection undid is tried again.
TEST_F(Convencion, ARowChangedByAnotherUserOrASaveOfUnknownOutcomeIsNeverTriedAgain) {
  struct Caso {
    int numero;
    const char* mensaje;
    qint16 respuesta;
  };
  for (const Caso& c : {Caso{3197, "El registro ha sido modificado por otro usuario", 5},
                        Caso{3155, "no se sabe si se guardó", 6}}) {
    SCOPED_TRACE(c.numero);
    Funciones::Reintentos reintentos;
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
    int intentos = 0;
    EXPECT_FALSE(reintentos.Ejecutar([&] {
      ++intentos;
      vb::Raise(c.numero, c.numero == 3155 ? QStringLiteral("Se perdió la conexión (x) y no se sabe si se guardó.")
                                           : QString());
    }));
    EXPECT_EQ(intentos, 1);
    EXPECT_EQ(reintentos.Respuesta(), c.respuesta);
  }
  Funciones::Reintentos reintentos;
  int intentos = 0;
  ScriptedDialogs ninguno;
  EXPECT_TRUE(reintentos.Ejecutar([&] {
    if (++intentos == 1) vb::Raise(3146, QStringLiteral("Se perdió la conexión (x): no se guardó."));
  }));
  EXPECT_EQ(intentos, 2);
}

// The convention as a table: what a step's error says about running it
// again. A step the user gave up ("Cancelar" in a wait on the network, or
// in the window about a lost connection or a held database: the layer
// counts it) is reported at once, whatever its number; an operation the
// lost connection undid (3146) is run again; a save that may be stored
// (3155) and a row another user changed (3197) never are.
TEST_F(Convencion, OnlyAStepThatIsSafeToRepeatAndThatTheUserDidNotGiveUpIsRunAgain) {
  struct Caso {
    const char* nombre;
    int numero;
    int fallas;      // how many tries raise it
    int cancelaEn;   // the try during which the user gives up (0: none)
    int intentos;    // tries made
    qint16 respuesta;  // the reporter's (0: not called)
    const char* mensaje;
  };
  const char* const cancelada = "Se canceló la espera del servidor de datos (x): la operación no se hizo.";
  for (const Caso& c : {
           Caso{"cancelled wait", 3146, 9, 1, 1, 4, cancelada},
           Caso{"cancelled on the second try", 3146, 9, 2, 2, 4, cancelada},
           Caso{"held database given up", 3260, 9, 1, 1, 1, "El registro está siendo usado por otro usuario"},
           Caso{"cancelled save", 3155, 9, 1, 1, 6, "puede que el cambio no se haya guardado"},
           Caso{"undone", 3146, 1, 0, 2, 0, ""},
           Caso{"undone twice", 3146, 2, 0, 3, 0, ""},
           Caso{"outcome unknown", 3155, 9, 0, 1, 6, "no se sabe si se guardó"},
           Caso{"changed by another user", 3197, 9, 0, 1, 5, "modificado por otro usuario"},
       }) {
    SCOPED_TRACE(c.nombre);
    ScriptedDialogs dialogos;
    if (c.respuesta != 0) dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
    Funciones::Reintentos reintentos;
    int intentos = 0;
    const bool hecho = reintentos.Ejecutar([&] {
      ++intentos;
      if (intentos == c.cancelaEn) dao::NoteUserCancel();
      if (intentos > c.fallas) return;
      QString descripcion;
      if (c.numero == 3146 && c.cancelaEn != 0) descripcion = QString::fromUtf8(cancelada);
      if (c.numero == 3155)
        descripcion = QString::fromUtf8(c.cancelaEn != 0 ? "Se canceló la espera (x) mientras se guardaba un cambio: "
                                                           "puede que el cambio no se haya guardado."
                                                         : "Se perdió la conexión (x) y no se sabe si se guardó.");
      vb::Raise(c.numero, descripcion);
    });
    EXPECT_EQ(hecho, c.respuesta == 0);
    EXPECT_EQ(intentos, c.intentos);
    EXPECT_EQ(reintentos.Respuesta(), c.respuesta);
    EXPECT_EQ(reintentos.Cancelado(), c.cancelaEn != 0);
  }
}

// A routine that starts a step over after abandoning it (the farm
// configuration's reading and saving) stops once the user gave it up.
TEST_F(Convencion, ARoutineThatStartsOverStopsOnceTheUserGaveUp) {
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se canceló la espera"), vb::vbOK);
  int intentos = 0;
  EXPECT_FALSE(configuracion_general::Con_Reintentos([&] {
    ++intentos;
    dao::NoteUserCancel();
    vb::Raise(3146, QStringLiteral("Se canceló la espera del servidor de datos (x): la operación no se hizo."));
  }));
  EXPECT_EQ(intentos, 1);
}

// A step whose database was closed under it (its window went while the
// step waited for the server) has nothing to run on again: it is reported
// at once, with the layer's description, and the program ends in order.
TEST_F(Convencion, AStepWhoseDatabaseWasClosedUnderItIsNeverTriedAgain) {
  Funciones::Reintentos reintentos;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Número de error: 3420 -- Se cerró la base de datos"),
                  vb::vbOK);
  int intentos = 0;
  EXPECT_THROW(reintentos.Ejecutar([&] {
    ++intentos;
    vb::Raise(vb::err::DbObjectInvalid, QStringLiteral("Se cerró la base de datos del servidor de datos (x) mientras "
                                                       "el programa esperaba su respuesta: la operación no siguió."));
  }),
               Programa_Terminado);
  EXPECT_EQ(intentos, 1);
}

TEST_F(Convencion, AFatalAnswerEndsTheProgram) {
  Funciones::Reintentos reintentos;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Número de error: 13 -- "), vb::vbOK);
  EXPECT_THROW(reintentos.Ejecutar([] { vb::Raise(vb::err::TypeMismatch); }), Programa_Terminado);
  EXPECT_EQ(reintentos.Respuesta(), 10000);
}

// The real ending, in a child process: the open transaction is rolled back
// and the process ends with the code given.
TEST_F(Convencion, EndingRollsBackAndCloses) {
  CL_Rutinas::Abrir_Bases();
  Funciones::Fijar_Manejador_Terminar({});
  std::fflush(nullptr);
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    try {
      Base_Datos.BeginTrans();
      Base_Datos.Execute(
          QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (1, 'Norte')"));
    } catch (...) {
      std::_Exit(90);
    }
    Funciones::Terminar_Programa(7);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 7);
  EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM Circuitos")).toInt(), 0);
  EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Funciones::Ruta_Base_Trabajo()).isEmpty());
}

}  // namespace
