// A session of the main window: its load (databases placed, checked and
// opened, settings, log, code rows, clean-end marker), its first
// activation (country, short-date pattern, context), its unload and the
// restart in the same run.

#include <QtTest/qtestspontaneevent.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>

#include "common/controls/command_button.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/platform/event_guard.h"
#include "common/platform/file_safety.h"
#include "common/platform/file_system.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/revision_archivos.h"
#include "common/controls/ventana_espera_red.h"
#include "corvanel/datafolder/frmBackup.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/mainwindow/frmMensaje_Espera.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/frmError_Base.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/frmInicial.h"
#include "corvanel/startup/sesion.h"
#include "corvanel/startup/sesion_ventanas.h"
#include "entorno_inicio.h"
#include "entorno_sesion.h"
#include "test_support.h"
#include "tests/corvanel/base/base_prueba.h"

namespace {

using prueba_bases::Programa_Terminado;
using testing_support::ScriptedDialogs;
using platform::DialogKind;

const QString kGeneral = QStringLiteral("General");
const QString kInicio = QStringLiteral("Inicio");

// Closes the window of that name as soon as it is up (a modal dialog the
// test lets appear); counts how often it did.
class Cerrar_Al_Aparecer : public QObject {
 public:
  explicit Cerrar_Al_Aparecer(QString nombre) : nombre_(std::move(nombre)) {
    auto* t = new QTimer(this);
    connect(t, &QTimer::timeout, this, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == nombre_ && w->isVisible()) {
          ++veces;
          w->close();
        }
      }
    });
    t->start(10);
  }
  int veces = 0;

 private:
  QString nombre_;
};

// The message of the open missing-database dialog, which is then released
// (without ending the program); empty when none is open.
QString Cerrar_Dialogo_Error_Base() {
  QString mensaje;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialogo = qobject_cast<frmError_Base*>(w)) {
      mensaje = dialogo->lblMensaje->text();
      delete dialogo;
    }
  }
  return mensaje;
}

// A farm of 9,000 animals with 16 events each (farm 7/1/1, made current),
// in the working database as placed by Bases_En_Su_Lugar.
void Tambo_Grande_Local() {
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  base.BeginTrans();
  for (const char* sql :
       {"INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (7, 'Entidad')",
        "INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (7, 1, 'P')",
        "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Minimo_Gestacion, "
        "Maximo_Gestacion) "
        "VALUES (7, 1, 1, 'Grande', 268, 298)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) INSERT INTO Animales "
        "(N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, N_Evento_Alta) SELECT 7, 1, 1, 'R' || i, "
        "'2020-01-01', -1 FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000), k(j) AS (SELECT 0 "
        "UNION "
        "ALL SELECT j + 1 FROM k WHERE j < 15) INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, "
        "Fecha_Evento, Cod_Evento, Codigo1) SELECT 7, 1, 1, 'R' || i, date('2021-05-01', '+' || (60 * j + (i "
        "* "
        "7919 + j * 104729) % 50) || ' days'), 2, (i * 31 + j) % 100 FROM n, k"})
    base.Execute(QString::fromLatin1(sql));
  base.CommitTrans();
  base.Close();
  for (const char* clave : {"Entidad_Corriente", "Productor_Corriente", "Tambo_Corriente"})
    vb::SaveSetting(QStringLiteral("General"), QString::fromLatin1(clave),
                    QString::fromLatin1(clave[0] == 'E' ? "7" : "1"));
}

class SesionPrueba : public prueba_inicio::EntornoSesion {
 protected:
  void SetUp() override {
    EntornoSesion::SetUp();
    Hora_Inicio = vb::Date();
  }

  // A new main window, loaded, placed and shown, after its first activation.
  static QPointer<frmMenu> Iniciar() {
    QPointer<frmMenu> menu = Sesion::Mostrar_Nueva_Ventana_Principal();
    testing_support::WaitUntil([&] { return !menu || !menu->Primera_Activacion; });
    return menu;
  }
  static void Cerrar(QPointer<frmMenu>& menu) {
    ASSERT_TRUE(menu);
    menu->close();
    testing_support::WaitUntil([&] { return menu.isNull(); });
  }

  static dao::Database Conexion() { return dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo()); }
  static QList<int> Codigos_Operaciones() {
    dao::Database base = Conexion();
    dao::Recordset rs = base.OpenRecordset(QStringLiteral("SELECT Cod_Operacion FROM Operaciones ORDER BY Nro_Operacion"));
    QList<int> codigos;
    for (; !rs.Eof(); rs.MoveNext()) codigos << rs.Value(0).toInt();
    return codigos;
  }
  static QString Version_Guardada() {
    return Conexion()
        .Scalar(QStringLiteral("SELECT Valor FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
                {QStringLiteral("Versión de Base de datos")})
        .toString();
  }
  static QString Registro(const QString& seccion, const QString& clave) {
    return vb::GetSetting(seccion, clave, QStringLiteral("(falta)"));
  }

  // Databases already in the data folder (as a working installation has
  // them), the working one at `version`.
  static void Bases_En_Su_Lugar(const QString& version = QStringLiteral("3,00")) {
    ASSERT_TRUE(QDir().mkpath(Funciones::Carpeta_Bases()));
    ASSERT_TRUE(QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), Funciones::Ruta_Base_Trabajo()));
    ASSERT_TRUE(QFile::copy(Funciones::Ruta_Plantilla_Toros(), Funciones::Ruta_Base_Toros()));
    for (const QString& ruta : {Funciones::Ruta_Base_Trabajo(), Funciones::Ruta_Base_Toros()})
      QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dao::Database base = Conexion();
    base.Execute(QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"),
                 {QStringLiteral("Versión de Base de datos"), version});
    base.Close();
    vb::SaveSetting(kGeneral, QStringLiteral("Archivo_Base_Ya_Copiado"), QStringLiteral("1"));
  }

};

TEST_F(SesionPrueba, FirstStartPlacesTheDatabasesAndAClosedSessionEndsCleanly) {
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);

  // The databases, made from the templates, at the current version.
  EXPECT_TRUE(QFileInfo::exists(carpeta_.file(QStringLiteral("Bases/Base-cl.db"))));
  EXPECT_TRUE(QFileInfo::exists(carpeta_.file(QStringLiteral("Bases/Base-tr.db"))));
  EXPECT_EQ(Registro(kGeneral, QStringLiteral("Archivo_Base_Ya_Copiado")), QStringLiteral("1"));
  EXPECT_EQ(Version_Guardada(), QStringLiteral("3,00"));
  EXPECT_EQ(Ruta_Base_Datos, Funciones::Ruta_Base_Trabajo());
  // Named settings and built-in code rows in place, the start logged.
  EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT COUNT(*) FROM Valores_Configuracion")).toInt(), 38);
  EXPECT_GT(Conexion().Scalar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Fija <> 0")).toInt(), 100);
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200}));
  // A session runs.
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("0"));
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Directorio_Datos")), carpeta_.path());
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Version_Programa")), QStringLiteral("3.0.0"));
  EXPECT_TRUE(menu->Carga_Terminada);
  EXPECT_FALSE(menu->Bases_Sin_Abrir);
  EXPECT_NE(ObjetoDatoGlobal, nullptr);
  EXPECT_FALSE(Base_Datos.IsNothing());
  EXPECT_EQ(menu->Item(QStringLiteral("Tambos"))->text(), QStringLiteral("&Tambos"));
  EXPECT_EQ(menu->Item(QStringLiteral("AcercaDelPrograma"))->text(), QStringLiteral("&Acerca de Corvanelo"));
  EXPECT_EQ(menu->Item(QStringLiteral("PaginaEnInternet"))->text(),
            QStringLiteral("&Ir a pagina de Corvanelo en Internet"));
  // The first activation: the header shows, the window takes input, the pointer is back.
  EXPECT_TRUE(menu->Contenedor->isVisible());
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  testing_support::WaitUntil([&] { return !menu->Timer_Seleccion->isActive(); });
  EXPECT_TRUE(menu->isEnabled());

  vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("1"));
  Cerrar(menu);
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("0"));
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 201}));
  EXPECT_EQ(ObjetoDatoGlobal, nullptr);
  EXPECT_TRUE(Base_Datos.IsNothing());
  for (const char* clave : {"X_frmMenu", "Y_frmMenu", "Ancho_frmMenu", "Alto_frmMenu", "Estado_frmMenu"})
    EXPECT_NE(Registro(QStringLiteral("Posiciones Pantallas"), QString::fromLatin1(clave)), QStringLiteral("(falta)"))
        << clave;
  for (const char* clave : {"Entidad_Corriente", "Productor_Corriente", "Tambo_Corriente"})
    EXPECT_NE(Registro(kGeneral, QString::fromLatin1(clave)), QStringLiteral("(falta)")) << clave;

  // The next start finds the clean end: no warning (any message would fail the test).
  menu = Iniciar();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 201, 200}));
}

// A run-time error that escapes an event handler reaches the guard at the
// event boundary, which hands it to the session: the reporter's message,
// the log row 20000, then the session unload (clean end marked and logged,
// databases closed) and the end of the program.
TEST_F(SesionPrueba, AnErrorEscapingAHandlerIsReportedAndTheSessionEndsInOrder) {
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("1"));
  const platform::UnhandledErrorHandler anterior = platform::SetUnhandledErrorHandler(&Sesion::Error_No_Controlado);
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Número de error: 6 -- Desbordamiento -- Se detendrá"),
                  vb::vbOK);
  int codigo = -1;
  try {
    platform::DeliverGuarded([]() -> bool { vb::Raise(vb::err::Overflow); });
  } catch (const Programa_Terminado& fin) {
    codigo = fin.codigo;
  }
  platform::SetUnhandledErrorHandler(anterior);
  EXPECT_EQ(codigo, 1);
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("0"));
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 20000, 201}));
  EXPECT_TRUE(Base_Datos.IsNothing());
  testing_support::WaitUntil([&] { return menu.isNull(); });
  EXPECT_TRUE(menu.isNull());
}

// The first start of a child process, ended by SIGKILL at the step named
// in CORVANEL_PASO_FINAL, on the data folder CORVANEL_CARPETA_DATOS and the
// settings store of its parent. Run only by the test below.
TEST_F(SesionPrueba, DISABLED_FirstStartOfAChildEndsAtItsStep) {
  const QString paso = qEnvironmentVariable("CORVANEL_PASO_FINAL");
  ASSERT_FALSE(paso.isEmpty());
  Funciones::Fijar_Carpeta_Datos(qEnvironmentVariable("CORVANEL_CARPETA_DATOS"));
  Sesion::Gancho_Paso_Primer_Inicio = [paso](const QString& hecho) {
    if (hecho == paso) ::raise(SIGKILL);
  };
  Iniciar();
  ADD_FAILURE() << "the start went past " << paso.toStdString();
}

TEST_F(SesionPrueba, AFirstStartCutShortLeavesNoDatabaseOrAWholeOneAndTheNextStartRuns) {
  for (const char* paso : {"copia", "sello", "nombre", "configuracion"}) {
    SCOPED_TRACE(paso);
    testing_support::TempFolder datos;
    vb::DeleteSetting(kGeneral);
    vb::FlushSettings();
    QString salida;
    ASSERT_TRUE(testing_support::RunChildTest(QStringLiteral("SesionPrueba.DISABLED_FirstStartOfAChildEndsAtItsStep"),
                                              {{QStringLiteral("CORVANEL_PASO_FINAL"), QString::fromLatin1(paso)},
                                               {QStringLiteral("CORVANEL_CARPETA_DATOS"), datos.path()}},
                                              &salida))
        << salida.toStdString();

    const QString base = datos.file(QStringLiteral("Bases/Base-cl.db"));
    if (QFileInfo::exists(base)) {
      EXPECT_STRNE(paso, "copia");
      EXPECT_STRNE(paso, "sello");
      EXPECT_EQ(QFileInfo(base).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                QFileDevice::Permissions());
      dao::Database leida = dao::DefaultWorkspace().OpenDatabase(base, false, true);
      EXPECT_EQ(leida
                    .Scalar(QStringLiteral("SELECT Valor FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
                            {QStringLiteral("Versión de Base de datos")})
                    .toString(),
                QStringLiteral("3,00"));
    } else {
      EXPECT_TRUE(qstrcmp(paso, "copia") == 0 || qstrcmp(paso, "sello") == 0);
    }

    // The next start finds a sound installation.
    Funciones::Fijar_Carpeta_Datos(datos.path());
    QPointer<frmMenu> menu = Iniciar();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Carga_Terminada);
    EXPECT_EQ(Version_Guardada(), QStringLiteral("3,00"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".copia")));
    Cerrar(menu);
    Funciones::Fijar_Carpeta_Datos(carpeta_.path());
  }
}

TEST_F(SesionPrueba, TheEntryHandsOverToTheLoadedMainWindow) {
  Usar_Locale(QLocale::Spanish, QLocale::Argentina);
  vb::DeleteSetting(QStringLiteral("Internacional"));
  ASSERT_TRUE(CL_Rutinas::Main({}));
  QPointer<frmMenu> menu = CL_Rutinas::Ventana_Principal();
  ASSERT_TRUE(menu);
  // The session load ran and took the start-up picture away.
  EXPECT_TRUE(menu->Carga_Terminada);
  EXPECT_EQ(frmInicial::Cargado(), nullptr);
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200}));
  testing_support::WaitUntil([&] { return !menu->Primera_Activacion && !menu->Timer1->isActive(); });
  EXPECT_FALSE(menu->Primera_Activacion);
  EXPECT_FALSE(menu->Timer1->isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Registro(QStringLiteral("Internacional"), QStringLiteral("Pais")), QStringLiteral("54"));
}

// Number settings of the main window damaged by hand (hexadecimal numbers
// beyond 32 bits): the window opens with their defaults, which replace them.
TEST_F(SesionPrueba, DamagedNumberSettingsOfTheMainWindowTakeTheirDefaults) {
  Bases_En_Su_Lugar();
  const QStringList claves{QStringLiteral("Imagen_Fondo"), QStringLiteral("Ceros_Izquierda"),
                           QStringLiteral("Alinear_Accesos")};
  const QStringList danados{QStringLiteral("&H1FFFFFFFF"), QStringLiteral("&HFFFFFFFFFFFF"),
                            QStringLiteral("&O77777777777777")};
  for (int i = 0; i < claves.size(); ++i) vb::SaveSetting(kGeneral, claves[i], danados[i]);
  // What the start sets, set otherwise before it.
  frmMenu::Alinear_Accesos = false;
  Formato_Entidad = QStringLiteral("##0");
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->Carga_Terminada);
  EXPECT_EQ(menu->Imagen_Fondo, 6);
  EXPECT_EQ(Formato_Entidad, QStringLiteral("000"));
  EXPECT_TRUE(frmMenu::Alinear_Accesos);
  for (const QString& clave : claves)
    EXPECT_EQ(Registro(kGeneral, clave), clave == claves[0] ? QStringLiteral("6") : QStringLiteral("1"));
  Cerrar(menu);
}

TEST_F(SesionPrueba, AStartAfterAnUncleanEndWarnsOnceAndLogsIt) {
  Bases_En_Su_Lugar();
  vb::SaveSetting(kInicio, QStringLiteral("Fin_Sesion_Anterior"), QStringLiteral("0"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El Programa no se cerró correctamente la última vez"),
                    vb::vbOK);
    QPointer<frmMenu> menu = Iniciar();
    ASSERT_TRUE(menu);
    EXPECT_EQ(dialogos.Seen().at(0).flags & 0x70, vb::vbExclamation);
  }
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 202}));
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("0"));
}

// An end the user or the program chose (leaving at the network-error
// window when the server's certificate changed, a refused update) ends the
// session on purpose; only an error's end leaves it marked unfinished.
TEST_F(SesionPrueba, OnlyAnEndByErrorLeavesTheSessionMarkedUnfinished) {
  const struct {
    int codigo;
    const char* marca;
  } casos[] = {{0, "1"}, {1, "0"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    QPointer<frmMenu> menu = Iniciar();
    ASSERT_TRUE(menu);
    ASSERT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("0"));
    EXPECT_THROW(Funciones::Terminar_Programa(c.codigo), Programa_Terminado);
    EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QString::fromLatin1(c.marca));
    Cerrar(menu);
  }
}

TEST_F(SesionPrueba, TheLogKeepsItsNewest500RowsBeforeTheStartIsLogged) {
  Bases_En_Su_Lugar();
  {
    dao::Database base = Conexion();
    base.BeginTrans();
    for (int i = 1; i <= 503; ++i)
      base.Execute(QStringLiteral("INSERT INTO Operaciones (Cod_Operacion, Descripcion_Operacion) VALUES (?, ?)"),
                   {i, QStringLiteral("fila %1").arg(i)});
    base.CommitTrans();
    base.Close();
  }
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  const QList<int> codigos = Codigos_Operaciones();
  ASSERT_EQ(codigos.size(), 501);
  EXPECT_EQ(codigos.first(), 4);  // the three oldest went
  EXPECT_EQ(codigos.at(499), 503);
  EXPECT_EQ(codigos.last(), 200);
}

TEST_F(SesionPrueba, AWorkingDatabaseThatWasPlacedOnceIsNeverReplacedByABlankOne) {
  vb::SaveSetting(kGeneral, QStringLiteral("Archivo_Base_Ya_Copiado"), QStringLiteral("1"));
  QPointer<frmMenu> menu = CL_Rutinas::Crear_Ventana_Principal();
  EXPECT_EQ(Cerrar_Dialogo_Error_Base(),
            QStringLiteral("Error Grave - No se encuentra el archivo de la base de datos"));
  EXPECT_TRUE(menu->Cerrar_Al_Activar);
  EXPECT_TRUE(menu->Base_No_Encontrada);
  EXPECT_FALSE(menu->Carga_Terminada);
  EXPECT_FALSE(QFileInfo::exists(Funciones::Ruta_Base_Trabajo()));
  EXPECT_EQ(frmInicial::Cargado(), nullptr);

  // Shown, its first activation unloads it at once; the end is clean but unlogged.
  CL_Rutinas::Mostrar_Ventana_Principal(menu);
  testing_support::WaitUntil([&] { return menu.isNull(); });
  EXPECT_TRUE(menu.isNull());
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
  EXPECT_FALSE(QFileInfo::exists(Funciones::Ruta_Base_Trabajo()));
  EXPECT_TRUE(Base_Datos.IsNothing());
}

TEST_F(SesionPrueba, ADamagedDatabaseThatCannotBeRepairedAbandonsTheSessionWithItsMessage) {
  ASSERT_TRUE(QDir().mkpath(Funciones::Carpeta_Bases()));
  QFile basura(Funciones::Ruta_Base_Trabajo());
  ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
  basura.write(QByteArray(4096, 'x'));
  basura.close();
  QPointer<frmMenu> menu = CL_Rutinas::Crear_Ventana_Principal();
  EXPECT_TRUE(Cerrar_Dialogo_Error_Base().startsWith(QStringLiteral("Error Grave - Está dañado el archivo de la base de datos\n\n")));
  EXPECT_TRUE(menu->Error_Base);
  EXPECT_TRUE(menu->Cerrar_Al_Activar);
  EXPECT_TRUE(menu->Bases_Sin_Abrir);
  // The damaged file is left as it was.
  EXPECT_EQ(QFileInfo(Funciones::Ruta_Base_Trabajo()).size(), 4096);
  menu->close();
}

// Every file under `carpeta` with its bytes.
QMap<QString, QByteArray> Archivos(const QString& carpeta) {
  QMap<QString, QByteArray> archivos;
  QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile archivo(it.next());
    archivos.insert(archivo.fileName(), archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("?"));
  }
  return archivos;
}

class SesionSinEscritura : public SesionPrueba {
 protected:
  void TearDown() override {
    Funciones::Gancho_Escritura = nullptr;
    SesionPrueba::TearDown();
  }
  // Nothing under `ruta` can be written.
  static void Sin_Escritura_En(const QString& ruta) {
    Funciones::Gancho_Escritura = [ruta](const QString& r) { return !r.startsWith(ruta); };
  }
};

TEST_F(SesionSinEscritura, AFolderOrDatabaseThatCannotBeWrittenIsNamedAndTheProgramEndsTouchingNothing) {
  struct Caso {
    const char* que;
    bool bases;          // the databases are in place
    const char* ruta;    // under the data folder: what cannot be written ("" the folder itself)
    const char* mensaje;
  };
  for (const Caso& c : {Caso{"first start", false, "", "no puede escribir en su carpeta de datos"},
                        Caso{"data folder", true, "", "no puede escribir en su carpeta de datos"},
                        Caso{"Bases folder", true, "/Bases", "no puede escribir en su carpeta de datos"},
                        Caso{"working database", true, "/Bases/Base-cl.db",
                             "no puede escribir en el archivo de su base de datos"},
                        Caso{"bull register", true, "/Bases/Base-tr.db",
                             "no puede escribir en el archivo de su base de datos"}}) {
    SCOPED_TRACE(c.que);
    QDir(Funciones::Carpeta_Bases()).removeRecursively();
    if (c.bases) Bases_En_Su_Lugar();
    vb::SaveSetting(kInicio, QStringLiteral("Fin_Sesion_Anterior"), QStringLiteral("1"));
    const QString ruta = carpeta_.path() + QString::fromLatin1(c.ruta);
    Sin_Escritura_En(ruta);
    const QMap<QString, QByteArray> antes = Archivos(carpeta_.path());
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
      EXPECT_THROW(CL_Rutinas::Crear_Ventana_Principal(), Programa_Terminado);
      ASSERT_EQ(dialogos.Seen().size(), 1u);
      EXPECT_TRUE(dialogos.Seen()[0].text.contains(ruta + QStringLiteral("\n"))) << dialogos.Seen()[0].text.toStdString();
      EXPECT_TRUE(dialogos.Seen()[0].text.contains(QStringLiteral("permiso")));
      EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, vb::vbCritical);
    }
    Funciones::Gancho_Escritura = nullptr;
    EXPECT_EQ(Archivos(carpeta_.path()), antes);
    EXPECT_EQ(QFileInfo::exists(Funciones::Carpeta_Bases()), c.bases);
    EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmMenu")), nullptr);
    EXPECT_EQ(frmInicial::Cargado(), nullptr);
    // Nothing of a session was marked.
    EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
  }
}

TEST_F(SesionPrueba, ADataFolderOnAFuseMountIsRefusedBeforeAnythingIsOpened) {
  struct Caso {
    const char* tipo;
    bool rechazada;
  };
  Bases_En_Su_Lugar();
  for (const Caso& c : {Caso{"fuse.sshfs", true}, Caso{"fuse.gvfsd-fuse", true}, Caso{"ext4", false}}) {
    SCOPED_TRACE(c.tipo);
    const QString tipo = QString::fromLatin1(c.tipo);
    platform::FileSystemTypeHook = [tipo](const QString&) { return tipo; };
    if (!c.rechazada) {
      EXPECT_TRUE(Funciones::Problema_Escritura_Datos().isEmpty());
      platform::FileSystemTypeHook = nullptr;
      continue;
    }
    vb::SaveSetting(kInicio, QStringLiteral("Fin_Sesion_Anterior"), QStringLiteral("1"));
    const QMap<QString, QByteArray> antes = Archivos(carpeta_.path());
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, QStringLiteral("montado a través de la red"), vb::vbOK);
      EXPECT_THROW(CL_Rutinas::Crear_Ventana_Principal(), Programa_Terminado);
      ASSERT_EQ(dialogos.Seen().size(), 1u);
      const QString texto = dialogos.Seen()[0].text;
      EXPECT_TRUE(texto.contains(tipo)) << texto.toStdString();
      EXPECT_TRUE(texto.contains(carpeta_.path())) << texto.toStdString();
      EXPECT_TRUE(texto.contains(QStringLiteral("Use una carpeta de datos en el disco de este equipo")));
      EXPECT_TRUE(texto.contains(QStringLiteral("servidor de bases de datos")));
      EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, vb::vbCritical);
    }
    platform::FileSystemTypeHook = nullptr;
    EXPECT_EQ(Archivos(carpeta_.path()), antes);
    EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmMenu")), nullptr);
    EXPECT_EQ(Registro(kInicio, QStringLiteral("Fin_Sesion_Anterior")), QStringLiteral("1"));
  }
}

TEST_F(SesionPrueba, AnEmptyCutOrForeignDatabaseFileGetsOneMessageAndIsLeftAsItIs) {
  struct Caso {
    const char* que;
    const char* archivo;  // the damaged one
    const char* mensaje;
    const char* detalle;
    std::function<void(QFile&)> danar;
  };
  const auto vaciar = [](QFile& f) { ASSERT_TRUE(f.resize(0)); };
  const auto cortar = [](QFile& f) { ASSERT_TRUE(f.resize(f.size() / 2 + 100)); };
  const auto cortar_encabezado = [](QFile& f) { ASSERT_TRUE(f.resize(60)); };
  const auto reemplazar = [](QFile& f) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("Esto no es una base de datos, es un texto cualquiera.\n");
    f.close();
  };
  const auto ensuciar = [](QFile& f) {
    // The schema page overwritten: the header is right, the engine cannot read it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(100);
    f.write(QByteArray(3000, '\xA5'));
    f.close();
  };
  const char* kDanada = "Error Grave - Está dañado el archivo de la base de datos";
  const char* kToros = "Error Grave - Está dañado el archivo del padrón de toros";
  const Caso casos[] = {
      {"vacía", "Base-cl.db", kDanada, "vacío (0 bytes)", vaciar},
      {"cortada", "Base-cl.db", kDanada, "incompleto (cortado)", cortar},
      {"encabezado cortado", "Base-cl.db", kDanada, "incompleto (cortado)", cortar_encabezado},
      {"ajena", "Base-cl.db", kDanada, "no es una base de datos", reemplazar},
      {"padrón vacío", "Base-tr.db", kToros, "vacío (0 bytes)", vaciar},
      {"padrón ajeno", "Base-tr.db", kToros, "no es una base de datos", reemplazar},
      {"padrón ilegible", "Base-tr.db", kToros, "dañado y no se puede leer", ensuciar},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QDir(Funciones::Carpeta_Bases()).removeRecursively();
    Bases_En_Su_Lugar();
    const QString ruta = Funciones::Carpeta_Bases() + u'/' + QString::fromLatin1(c.archivo);
    QFile archivo(ruta);
    c.danar(archivo);
    const QMap<QString, QByteArray> antes = Archivos(carpeta_.path());
    QPointer<frmMenu> menu;
    {
      menu = CL_Rutinas::Crear_Ventana_Principal();
      const QString texto = Cerrar_Dialogo_Error_Base();
      EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.mensaje))) << texto.toStdString();
      EXPECT_TRUE(texto.contains(QString::fromUtf8(c.detalle))) << texto.toStdString();
      EXPECT_TRUE(texto.contains(ruta)) << texto.toStdString();
      EXPECT_TRUE(texto.contains(QStringLiteral("copia de seguridad (backup)"))) << texto.toStdString();
    }
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Cerrar_Al_Activar);
    EXPECT_TRUE(menu->Bases_Sin_Abrir);
    // Shown, its first activation unloads it; no file was touched.
    CL_Rutinas::Mostrar_Ventana_Principal(menu);
    testing_support::WaitUntil([&] { return menu.isNull(); });
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(Archivos(carpeta_.path()), antes);
  }
}

TEST_F(SesionPrueba, VersionsOtherThanTheRequiredOneEndTheProgramOrAskFirst) {
  struct Caso {
    const char* version;
    const char* mensaje;
    int respuesta;
  };
  for (const Caso& c : {Caso{"3,10", "Usted ha intalado una versión anterior del programa Corvanelo", vb::vbOK},
                        Caso{"1,10", "Esta operación puede tardar unos minutos.", vb::vbCancel}}) {
    SCOPED_TRACE(c.version);
    QFile::remove(Funciones::Ruta_Base_Trabajo());
    QFile::remove(Funciones::Ruta_Base_Toros());
    Bases_En_Su_Lugar(QString::fromLatin1(c.version));
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), c.respuesta);
    EXPECT_THROW(CL_Rutinas::Crear_Ventana_Principal(), Programa_Terminado);
    EXPECT_EQ(Version_Guardada(), QString::fromLatin1(c.version));
    EXPECT_TRUE(Codigos_Operaciones().isEmpty());
    EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmMenu")), nullptr);
  }
}

// A version row another program damaged (Null, bytes, a text that is no
// version) is no older database: the start names the damage in the
// damaged database's window (which offers a backup), never offers the
// update, and leaves the database as it was.
TEST_F(SesionPrueba, AVersionThatCannotBeReadIsNamedAsDamageAndNothingIsUpdated) {
  const QList<QVariant> danadas{vb::Null(), QStringLiteral("9").repeated(10000), QStringLiteral("tres"),
                                QVariant(QByteArray("\x03\x00", 2))};
  for (const QVariant& version : danadas) {
    SCOPED_TRACE(version.toString().left(12).toStdString());
    QFile::remove(Funciones::Ruta_Base_Trabajo());
    QFile::remove(Funciones::Ruta_Base_Toros());
    Bases_En_Su_Lugar();
    Conexion().Execute(QStringLiteral("UPDATE Valores_Configuracion SET Valor = ? WHERE Nombre_Valor = ?"),
                       {version, QStringLiteral("Versión de Base de datos")});
    const QByteArray antes = testing_support::Huella(Funciones::Ruta_Base_Trabajo());
    QPointer<frmMenu> menu = CL_Rutinas::Crear_Ventana_Principal();
    const QString mensaje = Cerrar_Dialogo_Error_Base();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("«Versión de Base de datos» de la tabla Valores_Configuracion fue "
                                                "dañado fuera del programa")))
        << mensaje.toStdString();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Error_Base);
    EXPECT_TRUE(menu->Cerrar_Al_Activar);
    menu->close();
    EXPECT_EQ(testing_support::Huella(Funciones::Ruta_Base_Trabajo()), antes);
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT Valor FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
                                {QStringLiteral("Versión de Base de datos")}),
              version);
  }
}

TEST_F(SesionPrueba, AnOldDatabaseIsAskedAboutWithCancelPreselected) {
  Bases_En_Su_Lugar(QStringLiteral("1,10"));
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbCancel);
  EXPECT_THROW(CL_Rutinas::Crear_Ventana_Principal(), Programa_Terminado);
  ASSERT_EQ(dialogos.Seen().size(), 1u);
  const int flags = dialogos.Seen().at(0).flags;
  EXPECT_EQ(flags & 0x7, vb::vbOKCancel);
  EXPECT_EQ(flags & 0x70, vb::vbInformation);
  EXPECT_EQ(flags & 0x300, vb::vbDefaultButton2);
}

TEST_F(SesionPrueba, ARestartShowsANewMainWindowOnceTheOldOneIsGone) {
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  // The animal picker, used and then hidden by its close box, is kept
  // between showings: the session's unload takes it away too.
  frmSeleccionar_Animal::Instancia().show();
  QCloseEvent cierre;
  QSpontaneKeyEvent::setSpontaneous(&cierre);
  QCoreApplication::instance()->notify(&frmSeleccionar_Animal::Instancia(), &cierre);
  ASSERT_TRUE(frmSeleccionar_Animal::Cargado());
  ASSERT_FALSE(frmSeleccionar_Animal::Instancia().isVisible());
  menu->Reiniciar_Al_Salir = true;
  menu->close();
  ASSERT_NE(platform::FindOpenWindow(QStringLiteral("frmReiniciar_Programa")), nullptr);
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    return platform::FindOpenWindow(QStringLiteral("frmReiniciar_Programa")) == nullptr &&
           CL_Rutinas::Ventana_Principal() != nullptr;
  })) << "the restart window did not give way to a new main window; open: "
       << platform::OpenWindowNames().join(u' ').toStdString();
  QPointer<frmMenu> nuevo = CL_Rutinas::Ventana_Principal();
  ASSERT_TRUE(nuevo);
  EXPECT_TRUE(menu.isNull());  // the old window went before the new one came
  EXPECT_TRUE(nuevo->Carga_Terminada);
  EXPECT_FALSE(nuevo->Reiniciar_Al_Salir);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !nuevo->Primera_Activacion; }));
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 201, 200}));
  EXPECT_FALSE(Base_Datos.IsNothing());
}

TEST_F(SesionPrueba, WhileTheWaitBoxIsUpTheUnloadKeepsItAndTheRunningFlag) {
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  vb::SaveSetting(kInicio, QStringLiteral("Programa_Corriendo"), QStringLiteral("1"));
  frmMensaje_Espera::Mostrar();
  EXPECT_TRUE(Mensaje_Espera_Visible);
  Cerrar(menu);
  EXPECT_EQ(Registro(kInicio, QStringLiteral("Programa_Corriendo")), QStringLiteral("1"));
  EXPECT_NE(frmMensaje_Espera::Cargado(), nullptr);
  EXPECT_TRUE(Mensaje_Espera_Visible);
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 201}));

  // The next main window's activation takes the wait box away.
  menu = Iniciar();
  ASSERT_TRUE(menu);
  EXPECT_EQ(frmMensaje_Espera::Cargado(), nullptr);
  EXPECT_FALSE(Mensaje_Espera_Visible);
}

TEST_F(SesionPrueba, TheUnloadSavesTheRestoredPlaceOfAMaximisedWindow) {
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  menu->showNormal();
  menu->setGeometry(100, 80, 600, 450);
  QCoreApplication::processEvents();
  menu->showMaximized();
  QCoreApplication::processEvents();
  ASSERT_NE(menu->geometry(), QRect(100, 80, 600, 450));
  Cerrar(menu);
  // The restored client area, in whole twips.
  const QString p = QStringLiteral("Posiciones Pantallas");
  EXPECT_EQ(Registro(p, QStringLiteral("Estado_frmMenu")), QStringLiteral("2"));
  EXPECT_EQ(Registro(p, QStringLiteral("X_frmMenu")), QString::number(platform::PixelsToTwipsX(100)));
  EXPECT_EQ(Registro(p, QStringLiteral("Y_frmMenu")), QString::number(platform::PixelsToTwipsY(80)));
  EXPECT_EQ(Registro(p, QStringLiteral("Ancho_frmMenu")), QString::number(platform::PixelsToTwipsX(600)));
  EXPECT_EQ(Registro(p, QStringLiteral("Alto_frmMenu")), QString::number(platform::PixelsToTwipsY(450)));
}

TEST_F(SesionPrueba, TheFirstActivationStoresASupportedCountryOrAsksForOne) {
  struct Caso {
    const char* guardado;  // Internacional/Pais before, or nullptr
    long codigo;           // Codigo_Pais of the run
    const char* despues;   // Internacional/Pais after
    int dialogos;          // country dialogs shown
  };
  for (const Caso& c : {Caso{nullptr, 54, "54", 0}, Caso{nullptr, 507, "507", 0}, Caso{"598", 1, "598", 0},
                        Caso{nullptr, 1, "(falta)", 1}}) {
    SCOPED_TRACE(c.codigo);
    vb::DeleteSetting(QStringLiteral("Internacional"));
    if (c.guardado) vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QString::fromLatin1(c.guardado));
    Codigo_Pais = c.codigo;
    Cerrar_Al_Aparecer cierre(QStringLiteral("frmSeleccion_Conf_Inicial"));
    QPointer<frmMenu> menu = Iniciar();
    ASSERT_TRUE(menu);
    EXPECT_EQ(Registro(QStringLiteral("Internacional"), QStringLiteral("Pais")), QString::fromLatin1(c.despues));
    EXPECT_EQ(cierre.veces, c.dialogos);
    EXPECT_TRUE(menu->isEnabled());
    Cerrar(menu);
  }
}

TEST(Sesion, TheShortDatePatternWarningFollowsItsSettings) {
  struct Caso {
    const char* patron;
    const char* mensaje;  // General/Mensaje_Formato_Fecha, or nullptr
    const char* ultimo;   // General/Ultimo_Formato_Fecha, or nullptr
    bool aviso;
  };
  for (const Caso& c : {Caso{"dd/MM/yy", nullptr, nullptr, false}, Caso{"dd/MM/yyyy", nullptr, nullptr, false},
                        Caso{"DD/mm/YYYY", "1", nullptr, false}, Caso{"M/d/yyyy", nullptr, nullptr, true},
                        Caso{"M/d/yyyy", "1", "M/D/YYYY", true}, Caso{"M/d/yyyy", "0", "M/D/YYYY", false},
                        Caso{"yyyy-MM-dd", "0", "M/D/YYYY", true}, Caso{"d/M/yy", "0", nullptr, true}}) {
    SCOPED_TRACE(c.patron);
    vb::DeleteSetting(kGeneral);
    if (c.mensaje) vb::SaveSetting(kGeneral, QStringLiteral("Mensaje_Formato_Fecha"), QString::fromLatin1(c.mensaje));
    if (c.ultimo) vb::SaveSetting(kGeneral, QStringLiteral("Ultimo_Formato_Fecha"), QString::fromLatin1(c.ultimo));
    EXPECT_EQ(Sesion::Avisar_Formato_Fecha(QString::fromLatin1(c.patron)), c.aviso);
  }
  vb::DeleteSetting(kGeneral);
}

TEST_F(SesionPrueba, AnActivationClearsTheCurrentAnimalOnlyWhenTheFarmChanged) {
  Bases_En_Su_Lugar();
  {
    dao::Database base = Conexion();
    base.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"));
    base.Execute(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Prod')"));
    for (int t : {1, 2})
      base.Execute(QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, ?, ?)"),
                   {t, QStringLiteral("Tambo %1").arg(t)});
    base.Close();
  }
  for (const char* clave : {"Entidad_Corriente", "Productor_Corriente", "Tambo_Corriente"})
    vb::SaveSetting(kGeneral, QString::fromLatin1(clave), QStringLiteral("1"));
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Tambo_Mostrado, QStringLiteral("< 001 - 0001 - 01 >"));

  RP_Corriente = QStringLiteral("123");
  menu->Form_Activate();
  EXPECT_EQ(RP_Corriente, QStringLiteral("123"));

  N_Tambo_Corriente = 2;
  menu->Form_Activate();
  EXPECT_EQ(RP_Corriente, QString());
  EXPECT_EQ(menu->Tambo_Mostrado, QStringLiteral("< 001 - 0001 - 02 >"));
}

TEST_F(SesionPrueba, TheBackupCommandEndsTheSessionAndClosingTheBackupWindowStartsTheNext) {
  Bases_En_Su_Lugar();
  Sesion::Conectar_Ganchos();
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(menu->Carga_Terminada);
  menu->Backup_Click();
  testing_support::WaitUntil([&] { return menu.isNull(); });
  ASSERT_TRUE(menu.isNull());
  // The databases are closed while the backup window is up.
  EXPECT_TRUE(Base_Datos.IsNothing());
  auto* backup = qobject_cast<frmBackup*>(platform::FindOpenWindow(QStringLiteral("frmBackup")));
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->TipoAccion, 0);
  testing_support::TempFolder destino;
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde hacer el backup:"), vb::vbOK,
                    destino.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("La copia de seguridad se grabó correctamente"), vb::vbOK);
    backup->cmdBackup->setValue(true);
  }
  EXPECT_TRUE(QFileInfo::exists(destino.file(QStringLiteral("bkCorvan.zip"))));

  backup->cmdCerrar->setValue(true);
  testing_support::WaitUntil([] { return platform::FindOpenWindow(QStringLiteral("frmBackup")) == nullptr; });
  menu = qobject_cast<frmMenu*>(platform::FindOpenWindow(QStringLiteral("frmMenu")));
  ASSERT_TRUE(menu);
  testing_support::WaitUntil([&] { return !menu->Primera_Activacion && !Mensaje_Espera_Visible; });
  EXPECT_TRUE(menu->Carga_Terminada);
  EXPECT_FALSE(Mensaje_Espera_Visible);
  EXPECT_FALSE(Base_Datos.IsNothing());
  EXPECT_EQ(Codigos_Operaciones(), (QList<int>{200, 201, 200}));
  Cerrar(menu);
}

TEST_F(SesionPrueba, TheSessionsBackupCallOpensTheWindowInTheModeAsked) {
  for (qint16 tipo : {1, 2}) {
    Sesion::Mostrar_Backup(tipo);
    auto* backup = qobject_cast<frmBackup*>(platform::FindOpenWindow(QStringLiteral("frmBackup")));
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->TipoAccion, tipo);
    EXPECT_TRUE(backup->isVisible());
    delete backup;
  }
}

}  // namespace

namespace {

TEST_F(SesionPrueba, TheStartRemovesWorkFoldersAKilledJobLeftAndNothingElse) {
  const QString prefijo = QString::fromLatin1(platform::kPrivateTempPrefix);
  const QString vieja = carpeta_.file(prefijo + QStringLiteral("a1b2c3"));
  ASSERT_TRUE(QDir().mkpath(vieja + QStringLiteral("/sub")));
  QFile dentro(vieja + QStringLiteral("/sub/Base-cl.db"));
  ASSERT_TRUE(dentro.open(QIODevice::WriteOnly));
  dentro.close();
  testing_support::TempFolder ajena;
  QFile importante(ajena.file(QStringLiteral("importante.txt")));
  ASSERT_TRUE(importante.open(QIODevice::WriteOnly));
  importante.write("datos de otro");
  importante.close();
  ASSERT_TRUE(QFile::link(ajena.path(), carpeta_.file(prefijo + QStringLiteral("enlace"))));

  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  EXPECT_FALSE(QFileInfo::exists(vieja));
  EXPECT_TRUE(QFileInfo(carpeta_.file(prefijo + QStringLiteral("enlace"))).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(ajena.file(QStringLiteral("importante.txt"))));
}

// A copy of the server's database that a killed "No usar en red" (or
// backup) left beside the working database goes at the next start, with
// its journal and lock file; the start takes none of it for the working
// database, and leaves the rest of the folder alone.
TEST_F(SesionPrueba, TheStartRemovesWhatAKilledCopyOfTheServersDatabaseLeft) {
  ASSERT_TRUE(QDir().mkpath(Funciones::Carpeta_Bases()));
  const QString copia = Funciones::Ruta_Archivo_Base_Trabajo() + QStringLiteral(".servidor");
  ASSERT_TRUE(QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), copia));
  for (const QString& resto : {copia + QStringLiteral("-journal"), copia + QStringLiteral("-lock"),
                               Funciones::Carpeta_Bases() + QStringLiteral("/otro.db.servidor")}) {
    QFile f(resto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("resto de una copia cortada");
  }
  QPointer<frmMenu> menu = Iniciar();
  ASSERT_TRUE(menu);
  for (const QString& resto : platform::DatabaseCompanions(copia))
    EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Funciones::Carpeta_Bases() + QStringLiteral("/otro.db.servidor")));
  EXPECT_TRUE(QFileInfo::exists(Funciones::Ruta_Archivo_Base_Trabajo()));
}

// A start on a farm of 144,000 events reads them while the windows go on
// answering: the window thread's longest pause of the start (the load, the
// first activation, the farm's selection and the load of the event cache)
// stays below that of the same read of the events made on that thread (the
// control: the same machine, the same thread, the file as warm), for the
// first start and the next one alike. A start that reads them on the window
// thread pauses longer than the control, as it also sorts and places them
// (1.6 times on a quiet machine); one that reads them aside pauses a third of
// it there, and up to about 0.6 of it with more runs than cores, when the
// scheduler's own gaps weigh more: the bound lies between. Nor does the
// window thread wait on the read: a start that reads them aside but waits
// for the read to end waits about as long as the control takes, which a
// wait the machine held (a write of the start held by a busy disk) does not
// come near: its waits stay below half the control.
TEST_F(SesionPrueba, TheStartOnALargeFarmReadsItsEventsWhileTheWindowsAnswer) {
  Bases_En_Su_Lugar();
  Tambo_Grande_Local();
  const dao::WaitWindowMaker sin_ventana = dao::SetWaitWindowMaker({});
  frmEspera_Red::Instalar();
  const auto restaurar = qScopeGuard([&] { dao::SetWaitWindowMaker(sin_ventana); });
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    qint64 pausa = 0, espera = 0;
    QPointer<frmMenu> menu;
    {
      testing_support::WindowThreadWatch ventanas;
      menu = Sesion::Mostrar_Nueva_Ventana_Principal();
      ASSERT_TRUE(testing_support::WaitUntil(
          [&] { return !menu || (!menu->Primera_Activacion && !menu->Timer_Seleccion->isActive()); }, 120000));
      pausa = ventanas.LongestGapMs();
      espera = ventanas.LongestWaitMs();
    }
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Hay_Eventos);
    EXPECT_EQ(Rs_Eventos.RecordCount(), 9000 * 16);
    EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Eventos.Value(QStringLiteral("RP"))), QStringLiteral("R1"));
    qint64 control = 0;
    {
      testing_support::WindowThreadWatch ventanas;
      dao::Recordset eventos = Base_Datos.OpenRecordset(
          QStringLiteral("SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY "
                         "RP, Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST, N_Evento"),
          dao::RecordsetType::Dynaset, {7, 1, 1}, dao::RecordsetOption::ReadOnly);
      EXPECT_EQ(eventos.RecordCount(), 9000 * 16);
      control = ventanas.LongestGapMs();
    }
    std::printf("inicio %d: pausa mayor %lld ms, espera mayor %lld ms; la lectura de los eventos en el hilo, %lld ms\n",
                vez, static_cast<long long>(pausa), static_cast<long long>(espera), static_cast<long long>(control));
    EXPECT_LT(pausa, control);
    EXPECT_LT(espera * 2, control);
    Cerrar(menu);
  }
}

// The window thread's longest pause during three starts (the load, the
// first activation and the farm's selection) on a farm of 9,000 animals
// with 16 events each; printed (run by hand: times are no test).
TEST_F(SesionPrueba, DISABLED_PausesOfStartsOnALargeFarm) {
  Bases_En_Su_Lugar();
  Tambo_Grande_Local();
  for (int vez = 1; vez <= 3; ++vez) {
    qint64 pausa = 0;
    QElapsedTimer reloj;
    reloj.start();
    QPointer<frmMenu> menu;
    {
      testing_support::WindowThreadWatch ventanas;
      menu = Sesion::Mostrar_Nueva_Ventana_Principal();
      testing_support::WaitUntil(
          [&] { return !menu || (!menu->Primera_Activacion && !menu->Timer_Seleccion->isActive()); }, 60000);
      pausa = ventanas.LongestGapMs();
    }
    std::printf("inicio %d: pausa mayor %lld ms, %lld ms en total\n", vez, static_cast<long long>(pausa),
                static_cast<long long>(reloj.elapsed()));
    Cerrar(menu);
  }
}
}  // namespace
