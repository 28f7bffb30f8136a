#include "corvanel/model/CCConsulta.h"
#include "corvanel/registry/frmSeleccion_Insp.h"
#include "corvanel/reports/fixed/hoja_visitas.h"
#include "corvanel/reports/frmConsulta.h"
#include "corvanel/reports/frmOrdenacion.h"
#include "corvanel/startup/sesion.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/file_copy.h"
#include "common/platform/file_safety.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/numeros_coma.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/herd/guardar_animal.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/model/CDEventos.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/revision_archivos.h"
#include "corvanel/base/version_programa.h"
#include "common/controls/ventana_espera_red.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "corvanel/dbupdate/MActualizador_Base.h"
#include "corvanel/dbupdate/frmPregunta_Actualizacion_Base.h"
#include "corvanel/mainwindow/frmMensaje_Espera.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/datafolder/frmBackup.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/mainwindow/frmMensaje_Descarga_Memoria.h"
#include "corvanel/mainwindow/frmMensaje_Espera.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/frmInicial.h"
#include "corvanel/startup/frmSeleccion_Conf_Inicial.h"
#include "corvanel/startup/sesion_ventanas.h"

namespace Sesion {
namespace {

using namespace Claves_Registro;
const QString kFinSesion = QStringLiteral("Fin_Sesion_Anterior");
const QString kYaCopiado = QStringLiteral("Archivo_Base_Ya_Copiado");
constexpr double kVersionMigracionSinPregunta = 1.14;

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

bool Existe(const QString& ruta) { return QFileInfo(ruta).isFile(); }

void Paso_Primer_Inicio(const char* paso) {
  if (Gancho_Paso_Primer_Inicio) Gancho_Paso_Primer_Inicio(QString::fromLatin1(paso));
}

// Copies a file; the copy takes its name only once it is complete (after
// `completar`, which may finish it), private to its owner and on disk.
// Error 75 when it cannot be copied.
void Copiar_Archivo(const QString& origen, const QString& destino,
                    const std::function<void(const QString& copia)>& completar = {}) {
  platform::CopyFileWhole(origen, destino, [&](const QString& copia) {
    Paso_Primer_Inicio("copia");
    if (completar) completar(copia);
    Paso_Primer_Inicio("sello");
  });
  Paso_Primer_Inicio("nombre");
}

// Copies a file and deletes the original once the copy is there; a failed
// deletion is left as it is.
void Mover_Archivo(const QString& origen, const QString& destino) {
  Copiar_Archivo(origen, destino);
  if (Existe(destino) && !Rutinas::InIDE()) QFile::remove(origen);
}

void Registrar(qint16 codigo) {
  COperacion operacion;
  operacion.Cod_Oper = codigo;
  CL_Rutinas::Registrar_Operacion(operacion);
}

[[noreturn]] void Terminar_Mal_Instalado() {
  vb::MsgBox(QStringLiteral("El programa no está bien instalado"), vb::vbCritical | vb::vbOKOnly);
  Funciones::Terminar_Programa();
}

// The check of a working database found in place: false when it is
// damaged. A file that is empty, cut short or no database is left as it is
// (`detalle` then says what was found); one the engine reports damaged is
// repaired by the check.
bool Verificar_Base(frmMenu& menu, QString& detalle) {
  // A database on a server has no file here: the check opens it.
  if (!Funciones::Base_En_Servidor()) {
    const QString ruta = Funciones::Ruta_Base_Trabajo();
    const Funciones::Estado_Archivo_Base estado = Funciones::Revisar_Archivo_Base(ruta);
    if (estado != Funciones::Estado_Archivo_Base::Completo) {
      menu.Error_Base = true;
      detalle = Funciones::Detalle_Archivo_Danado(ruta, estado);
      return false;
    }
  }
  // A version that cannot be read is told with the damaged file's window
  // (which offers a backup), on a server in a message of its own.
  CL_Rutinas::VerSituacionBase(menu.Error_Base, menu.Version_Base,
                               Funciones::Base_En_Servidor() ? nullptr : &detalle);
  if (menu.Error_Base) return false;
  if (menu.Version_Base == 1.3) CL_Rutinas::Corregir_Version_Base(menu.Version_Base);
  if (vb::GetSettingLong(kGeneral, kYaCopiado, 0) == 0) vb::SaveSetting(kGeneral, kYaCopiado, QStringLiteral("1"));
  return true;
}

// `mensaje`, followed by `detalle` when there is one.
QString Con_Detalle(const QString& mensaje, const QString& detalle) {
  return detalle.isEmpty() ? mensaje : mensaje + QStringLiteral("\n\n") + detalle;
}

void Abandonar_Base_Danada(frmMenu& menu, const QString& detalle) {
  frmInicial::Descargar();
  menu.Cerrar_Al_Activar = true;
  Mostrar_Error_Base(Con_Detalle(QStringLiteral("Error Grave - Está dañado el archivo de la base de datos"), detalle),
                     true);
}

void Abandonar_Base_No_Encontrada(frmMenu& menu) {
  menu.Base_No_Encontrada = true;
  menu.Cerrar_Al_Activar = true;
  Mostrar_Error_Base(QStringLiteral("Error Grave - No se encuentra el archivo de la base de datos"), false);
}

// The bull register in place must be readable: a damaged one abandons the
// session like a damaged working database, and is left as it is.
bool Verificar_Registro_Toros(frmMenu& menu) {
  const QString ruta = Funciones::Ruta_Base_Toros();
  const Funciones::Estado_Archivo_Base estado = Funciones::Revisar_Archivo_Base_Abriendo(ruta);
  if (estado == Funciones::Estado_Archivo_Base::Completo) return true;
  frmInicial::Descargar();
  menu.Cerrar_Al_Activar = true;
  Mostrar_Error_Base(Con_Detalle(QStringLiteral("Error Grave - Está dañado el archivo del padrón de toros"),
                                 Funciones::Detalle_Archivo_Danado(ruta, estado)),
                     true);
  return false;
}

// The data folder and its databases must be writable: otherwise the user is
// told which and what to do, and the program ends in order before anything
// is written there.
void Verificar_Escritura_Datos() {
  const QString problema = Funciones::Problema_Escritura_Datos();
  if (problema.isEmpty()) return;
  frmInicial::Descargar();
  vb::MsgBox(problema, vb::vbCritical | vb::vbOKOnly);
  Funciones::Terminar_Programa();
}

// A working database just made from the blank template is of this
// program's version: the template carries the structure of that version.
void Sellar_Version(const QString& ruta) {
  const QString nombre = QStringLiteral("Versión de Base de datos");
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(ruta);
  if (base.Scalar(QStringLiteral("SELECT COUNT(*) FROM Valores_Configuracion WHERE Nombre_Valor = ?"), {nombre})
          .toLongLong() == 0)
    base.Execute(QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"),
                 {nombre, Funciones::Numero_Con_Coma(Version_Base_Requerida)});
  base.Close();
  // The copy is stamped under its temporary name: nothing of it stays beside
  // the database once it has its own.
  QFile::remove(ruta + QStringLiteral("-lock"));
}

// Places the working database and the bull register in the data folder.
// False when the session is abandoned.
bool Ubicar_Bases(frmMenu& menu, bool& revisada) {
  const QString baseTrabajo = Funciones::Ruta_Base_Trabajo();
  revisada = false;
  if (Funciones::Base_En_Servidor()) {
    // Kept by the server: nothing to place here but the bull register; the
    // check has shown why it cannot be used.
    QDir().mkpath(Funciones::Carpeta_Bases());
    QString detalle;
    if (!Verificar_Base(menu, detalle)) {
      frmInicial::Descargar();
      menu.Cerrar_Al_Activar = true;
      return false;
    }
    revisada = true;
  } else if (Existe(baseTrabajo)) {
    QString detalle;
    if (!Verificar_Base(menu, detalle)) {
      Abandonar_Base_Danada(menu, detalle);
      return false;
    }
    revisada = true;
  } else {
    QDir().mkpath(Funciones::Carpeta_Bases());
    const QString programa = platform::ProgramFolder();
    const QString viejas = programa + QStringLiteral("/Bases/");
    const QString viejaTrabajo = viejas + QLatin1String(Funciones::kArchivo_Base_Trabajo);
    if (vb::GetSettingLong(kGeneral, kYaCopiado, 0) == 1 || Existe(viejaTrabajo)) {
      // From their old place in the program folder; a database that was
      // placed once is never replaced by a blank one.
      if (Existe(viejaTrabajo)) {
        Mover_Archivo(viejaTrabajo, baseTrabajo);
        const QString viejaToros = viejas + QLatin1String(Funciones::kArchivo_Base_Toros);
        const QString baseToros = Funciones::Ruta_Base_Toros();
        const QString antiguaToros = programa + QLatin1Char('/') + QLatin1String(Funciones::kArchivo_Base_Toros);
        if (Existe(viejaToros)) {
          if (!Existe(baseToros)) Mover_Archivo(viejaToros, baseToros);
        } else if (!Existe(baseToros) && Existe(antiguaToros)) {
          Copiar_Archivo(antiguaToros, baseToros);
        }
        QString detalle;
        if (!Verificar_Base(menu, detalle)) {
          Abandonar_Base_Danada(menu, detalle);
          return false;
        }
        revisada = true;
      }
      frmInicial::Descargar();
      if (!Existe(baseTrabajo)) {
        Abandonar_Base_No_Encontrada(menu);
        return false;
      }
    } else {
      if (!Existe(Funciones::Ruta_Plantilla_Trabajo())) Terminar_Mal_Instalado();
      // Stamped before it takes its name: a start cut short leaves either no
      // working database or a whole one of this program's version.
      Copiar_Archivo(Funciones::Ruta_Plantilla_Trabajo(), baseTrabajo, &Sellar_Version);
      vb::SaveSetting(kGeneral, kYaCopiado, QStringLiteral("1"));
      vb::FlushSettings();
      Paso_Primer_Inicio("configuracion");
    }
  }

  if (!Existe(Funciones::Ruta_Base_Toros())) {
    if (!Existe(Funciones::Ruta_Plantilla_Toros())) Terminar_Mal_Instalado();
    Copiar_Archivo(Funciones::Ruta_Plantilla_Toros(), Funciones::Ruta_Base_Toros());
  }
  return Verificar_Registro_Toros(menu);
}

// Compares the version the check read with the one this program requires.
// False when the session is abandoned for a backup.
bool Comparar_Version(frmMenu& menu) {
  if (menu.Version_Base < Version_Base_Requerida) {
    frmInicial::Descargar();
    if (menu.Version_Base < kVersionMigracionSinPregunta) {
      const int respuesta = vb::MsgBox(
          QStringLiteral("Para correr esta versión del programa es necesario actualizar su base de datos. Si usted no "
                         "tiene un backup actualizado se recomienda que cancele esta operación y realice un backup "
                         "previamente. Para hacerlo cancele ahora, realice el backup y luego vuelva a correr el "
                         "programa; si usted si tiene un backup actualizado presione Aceptar y la base de datos será "
                         "actualizada.") +
              QStringLiteral("\n\nEsta operación puede tardar unos minutos."),
          vb::vbOKCancel | vb::vbInformation | vb::vbDefaultButton2);
      if (respuesta != vb::vbOK) Funciones::Terminar_Programa();
      MActualizador_Base::Actualizar_Base(menu.Version_Base);
    } else if (Preguntar_Actualizacion_Base(static_cast<float>(menu.Version_Base))) {
      menu.Cerrar_Al_Activar = true;
      menu.Backup_Al_Salir = true;
      return false;
    }
  } else if (menu.Version_Base > Version_Base_Requerida) {
    frmInicial::Descargar();
    vb::MsgBox(CL_Rutinas::Mensaje_Version_Mas_Nueva(), vb::vbCritical);
    Funciones::Terminar_Programa();
  }
  return true;
}

void Guardar_Si_Cambio(const QString& clave, const QString& valor) {
  if (vb::GetSetting(kInicio, clave, QStringLiteral(" ")) != valor) vb::SaveSetting(kInicio, clave, valor);
}

// Keeps the start-up picture up until two seconds after the program
// started; the message loop runs meanwhile.
void Esperar_Presentacion() {
  if (Hora_Inicio.IsZero()) return;
  const qint64 ms = vb::Now().toQDateTime().msecsTo(Hora_Inicio.toQDateTime().addSecs(2));
  if (ms <= 0) return;
  QEventLoop espera;
  QTimer::singleShot(static_cast<int>(ms), &espera, &QEventLoop::quit);
  espera.exec();
}

void Cerrar_Bases() {
  Base_Datos.Close();
  Base_Datos = dao::Database();
  Base_Toros.Close();
  Base_Toros = dao::Database();
  Espacio_Trabajo = nullptr;
}

// Runs a step of the end of the unload, whose errors are all left aside.
template <class Paso>
void Sin_Errores(Paso paso) {
  try {
    paso();
  } catch (...) {
  }
}

}  // namespace

bool Pais_Soportado(long codigo) {
  static constexpr std::array<long, 15> kPaises{51, 54, 56, 57, 58, 502, 503, 504, 505, 506, 507, 591, 593, 595, 598};
  return std::find(kPaises.begin(), kPaises.end(), codigo) != kPaises.end();
}

bool Avisar_Formato_Fecha(const QString& patron) {
  const QString p = patron.toUpper();
  if (p == QLatin1String("DD/MM/YY") || p == QLatin1String("DD/MM/YYYY")) return false;
  return vb::GetSettingLong(kGeneral, QStringLiteral("Mensaje_Formato_Fecha"), 1) == 1 ||
         p != vb::GetSetting(kGeneral, QStringLiteral("Ultimo_Formato_Fecha"));
}

void Recortar_Operaciones() {
  if (Rs_Operaciones.RecordCount() <= kFilas_Operaciones) return;
  // The oldest rows go in one statement and one transaction.
  const auto recortar = [] {
    dao::RunInTransaction(Base_Datos, [] {
      Base_Datos.Execute(QStringLiteral("DELETE FROM Operaciones WHERE Nro_Operacion NOT IN (SELECT Nro_Operacion "
                                        "FROM Operaciones ORDER BY Nro_Operacion DESC LIMIT ?)"),
                         {kFilas_Operaciones});
    });
    CL_Rutinas::Abrir_Operaciones();
  };
  try {
    recortar();
    return;
  } catch (const vb::RuntimeError&) {
  }
  try {
    CL_Rutinas::Compactar_Base();
  } catch (const vb::RuntimeError&) {
    // The log is tried once more all the same.
  }
  try {
    recortar();
  } catch (const vb::RuntimeError&) {
    CL_Rutinas::Abrir_Operaciones();
    vb::MsgBox(QStringLiteral("Se ha producido un error, la base de datos puede estar corrupta"), vb::vbExclamation);
  }
}

void Cargar(frmMenu& menu) {
  // Preparation.
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  menu.setWindowTitle(Titulo());
  menu.Item(QStringLiteral("Tambos"))->setText(QLatin1Char('&') + MLenguaje::Tambos_Mayuscula());
  menu.Item(QStringLiteral("AcercaDelPrograma"))->setText(QStringLiteral("&Acerca de ") + Titulo());
  Hay_Animales = false;
  RP_Corriente.clear();
  // A damaged stored value is reported once per session.
  Funciones::Vigilar_Datos_Danados();
  menu.Bases_Sin_Abrir = true;
  menu.Backup_Al_Salir = false;
  menu.Reiniciar_Al_Salir = false;
  // The restart and backup windows of an earlier session were separate
  // objects that released themselves. The event cache of an earlier
  // session is built again: its database may have been replaced meanwhile
  // (a restore).
  CL_Rutinas::Tambo_Animales_En_Memoria.clear();
  CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
  frmMenu::Fijar_Escala_Pantalla();
  if (platform::HasPrinters()) {
    Impresora_Predeterminada = platform::DefaultPrinterName();
    if (Impresora_Predeterminada.isEmpty()) Impresora_Predeterminada = platform::PrinterNames().value(0);
  } else {
    Impresora_Predeterminada = QString::fromLatin1(kSin_Impresoras);
  }
  const controls::OleColor verde = controls::Rgb(50, 128, 90);
  menu.Contenedor->setBackColor(verde);
  QPalette paleta = menu.palette();
  paleta.setColor(QPalette::Window, controls::ToQColor(verde));
  menu.setPalette(paleta);
  // The menu bar keeps the system's colour.
  QPalette barra = menu.menuBar()->palette();
  barra.setColor(QPalette::Window, QApplication::palette(menu.menuBar()).color(QPalette::Window));
  menu.menuBar()->setPalette(barra);
  menu.setCursor(Qt::WaitCursor);
  menu.Carga_Terminada = false;
  menu.Imagen_Cambiada = false;
  Vista_Listado_Animales = 1;
  menu.Primera_Activacion = true;
  QDir::setCurrent(platform::ProgramFolder());

  N_Entidad_Corriente = static_cast<int>(vb::GetSettingLong(kGeneral, QStringLiteral("Entidad_Corriente"), 0));
  N_Productor_Corriente = static_cast<int>(vb::GetSettingLong(kGeneral, QStringLiteral("Productor_Corriente"), 0));
  N_Tambo_Corriente = static_cast<int>(vb::GetSettingLong(kGeneral, QStringLiteral("Tambo_Corriente"), 0));
  const bool terminoBien = vb::GetSettingLong(kInicio, kFinSesion, 1) != 0;
  menu.Imagen_Fondo = static_cast<qint16>(vb::GetSettingLong(kGeneral, QStringLiteral("Imagen_Fondo"), 6));
  const bool ceros = vb::GetSettingLong(kGeneral, QStringLiteral("Ceros_Izquierda"), 1) == 1;
  Formato_Entidad = ceros ? QStringLiteral("000") : QStringLiteral("##0");
  Formato_Productor = ceros ? QStringLiteral("0000") : QStringLiteral("###0");
  Formato_Tambo = ceros ? QStringLiteral("00") : QStringLiteral("#0");
  Modo_Red = vb::GetSettingLong(kGeneral, QStringLiteral("Uso_En_Red"), 0);

  // Data folder and databases.
  const QString datos = Funciones::Carpeta_Datos();
  // Work folders of a restore or a bull-register update that was killed,
  // and the copy of a server's database of a session that was.
  platform::RemoveStaleTempFolders(datos);
  Traspaso_Servidor::Quitar_Copia(Traspaso_Servidor::Ruta_Copia(Funciones::Ruta_Archivo_Base_Trabajo()));
  Verificar_Escritura_Datos();
  bool revisada = false;
  if (!Ubicar_Bases(menu, revisada)) return;
  Ruta_Base_Datos = Funciones::Ruta_Base_Trabajo();
  if (revisada && !Comparar_Version(menu)) return;

  Guardar_Si_Cambio(QStringLiteral("Directorio_Programa"), platform::ProgramFolder());
  Guardar_Si_Cambio(QStringLiteral("Directorio_Datos"), datos);
  vb::SaveSetting(kInicio, QStringLiteral("Version_Programa"),
                  QStringLiteral("%1.%2.%3")
                      .arg(Version_Programa::Mayor)
                      .arg(Version_Programa::Menor)
                      .arg(Version_Programa::Revision));

  // Connections, settings and log.
  CL_Rutinas::Abrir_Bases();
  menu.Bases_Sin_Abrir = false;
  frmMenu::Verificar_Configuracion();
  frmMenu::Cargar_Configuracion();
  CL_Rutinas::Abrir_Operaciones();
  Recortar_Operaciones();
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  CL_Rutinas::Cargar_Tipos_Evento();
  frmMenu::Leer_Usuario_Windows();
  Registrar(Cod_Operacion::Inicio_Sesion);
  frmMenu::Leer_Configuracion_Regional();

  // Start-up picture and clean-end marker.
  Esperar_Presentacion();
  frmInicial::Descargar();
  QCoreApplication::processEvents();
  vb::SaveSetting(kInicio, kFinSesion, QStringLiteral("0"));
  // An end the user or the program chose (leaving at a network window, a
  // refused update) is no interrupted session.
  Funciones::Fijar_Fin_Deliberado([] { vb::SaveSetting(kInicio, kFinSesion, QStringLiteral("1")); });
  if (!terminoBien) {
    vb::MsgBox(QStringLiteral("El Programa no se cerró correctamente la última vez, esto puede ser debido a un corte "
                              "de luz, por favor verifique las últimas operaciones realizazas para verificar que no "
                              "se perdieron datos"),
               vb::vbExclamation);
    Registrar(Cod_Operacion::Sesion_Anterior_Inconclusa);
  }

  menu.Cargar_Menu_Listados_Personales();
  CL_Rutinas::Crear_Objeto_Datos();
  menu.Carga_Terminada = true;
}

void Activar(frmMenu& menu) {
  if (menu.Cerrar_Al_Activar) {
    menu.close();
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (Mensaje_Espera_Visible) frmMensaje_Espera::Descargar();
  menu.Item(QStringLiteral("PaginaEnInternet"))
      ->setText(QStringLiteral("&Ir a pagina de ") + Titulo() + QStringLiteral(" en Internet"));
  menu.setEnabled(false);

  bool primera = false;
  if (menu.Primera_Activacion) {
    if (vb::GetSettingLong(kInternacional, kPais, kPaisSinElegir) == kPaisSinElegir) {
      if (Pais_Soportado(Codigo_Pais)) {
        vb::SaveSetting(kInternacional, kPais, QString::number(Codigo_Pais));
      } else {
        frmSeleccion_Conf_Inicial pais;
        pais.exec();
      }
    }
    menu.repaint();
    menu.Contenedor->repaint();
    if (Avisar_Formato_Fecha(Formato_Fecha_Corta)) Mostrar_Formato_Fecha();
    menu.Primera_Activacion = false;
    menu.Timer1->start();
    primera = true;
  }

  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  // Shown again after the user gave up a wait on the server's link (a
  // window's read cancelled, then closed), with the same farm: what it
  // shows stays, and is read again at a later activation; reading it now
  // would wait on the link the user gave up. The next operation the user
  // starts makes the connection again.
  const bool refrescar = primera || tambo != menu.Tambo_Mostrado || !Base_Datos.LinkGivenUp();
  if (refrescar) {
    // The header and menus, rebuilt out of sight; a failing database step
    // is tried again by the convention.
    Funciones::Reintentos reintentos;
    reintentos.Ejecutar([&menu] {
      menu.Contenedor->hide();
      menu.Mostrar_Tambo_Actual();
      CL_Rutinas::Seleccionar_Impresora();
      menu.Conf_Pantalla();
      menu.Ajustar_Colores_Encabezado();
      CL_Rutinas::Marcar_Tipificaciones_Ocultas();
    });
    menu.Contenedor->show();
  }

  Rs_Provincias = dao::Recordset();
  Rs_Localidades = dao::Recordset();
  Texto_Evento_Desde_Animal = true;
  if (refrescar && menu.Cargar_Menú_Listados) menu.Cargar_Accesos_Directos();
  if (refrescar && menu.Actualizar_Accesos_Directos) menu.Cargar_Accesos_Directos();
  if (tambo != menu.Tambo_Mostrado) {
    menu.Tambo_Mostrado = tambo;
    RP_Corriente.clear();
  }
  if (primera) menu.Cargar_Accesos_Directos();
  // The Alt key counts as released from here on.
  menu.Alt_Presionada = false;
  menu.setEnabled(true);
  menu.unsetCursor();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void Descargar(frmMenu& menu) {
  Fin_De_Sesion = true;
  struct Fin {
    ~Fin() { Fin_De_Sesion = false; }
  } fin;
  if (!menu.Cerrar_Al_Activar)
    Funciones::Descargar_Formularios(menu.objectName(),
                                     Mensaje_Espera_Visible ? QStringLiteral("frmMensaje_Espera") : QString());
  vb::SaveSetting(kGeneral, QStringLiteral("Entidad_Corriente"), QString::number(N_Entidad_Corriente));
  vb::SaveSetting(kGeneral, QStringLiteral("Productor_Corriente"), QString::number(N_Productor_Corriente));
  vb::SaveSetting(kGeneral, QStringLiteral("Tambo_Corriente"), QString::number(N_Tambo_Corriente));
  vb::SaveSetting(kInicio, kFinSesion, QStringLiteral("1"));
  Funciones::Fijar_Fin_Deliberado({});
  if (!menu.Base_No_Encontrada && !menu.Error_Base && !menu.Cerrar_Al_Activar) Registrar(Cod_Operacion::Fin_Sesion);

  const Rutinas::Ubicacion_Ventana ubicacion = Rutinas::Ubicacion_Actual(&menu);
  menu.hide();
  if (!Mensaje_Espera_Visible) vb::SaveSetting(kInicio, kProgramaCorriendo, QStringLiteral("0"));
  Pantalla::Fijar_Puntero(Qt::BusyCursor);
  CL_Rutinas::Liberar_Objeto_Datos(true);

  if (!menu.Base_No_Encontrada && !menu.Error_Base && !menu.Bases_Sin_Abrir) Sin_Errores(Cerrar_Bases);
  if (menu.Backup_Al_Salir) Sin_Errores([] { Mostrar_Backup(2); });
  Sin_Errores([&menu] {
    if (menu.Reiniciar_Al_Salir) {
      (new frmReiniciar_Programa)->show();
    } else {
      Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    }
  });
  Sin_Errores([&] { CL_Rutinas::Guardar_Ubicacion_Menu(ubicacion); });
}

frmMenu* Mostrar_Nueva_Ventana_Principal() {
  frmMenu* menu = CL_Rutinas::Crear_Ventana_Principal();
  CL_Rutinas::Ubicar_Ventana_Principal(menu);
  CL_Rutinas::Mostrar_Ventana_Principal(menu);
  return menu;
}

void Error_No_Controlado(const vb::RuntimeError& error) {
  if (Funciones::Informar_Error(error) < Funciones::kRespuesta_Terminar) return;
  // The orderly end: the session unloads (context kept, clean end marked and
  // logged, databases closed) once, without the backup or the restart it may
  // have been asked for; an error of the unload itself is reported by the
  // unload and ends the program here.
  static bool terminando = false;
  if (terminando) Funciones::Terminar_Programa(1);
  terminando = true;
  // Cleared again only where the end does not end the process (tests).
  struct Fin {
    ~Fin() { terminando = false; }
  } fin;
  if (frmMenu* menu = CL_Rutinas::Ventana_Principal()) {
    menu->Backup_Al_Salir = false;
    menu->Reiniciar_Al_Salir = false;
    Sin_Errores([menu] { platform::UnloadWindow(menu); });
  }
  Funciones::Terminar_Programa(1);
}

namespace {

// One step of the end asked from outside; true once the program has come
// to its end.
bool Paso_Terminacion() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialogo = qobject_cast<QDialog*>(modal))
      dialogo->reject();
    else
      modal->close();
    return false;
  }
  // The entry, and work under way in an inner message loop, end first.
  if (CL_Rutinas::Inicio_En_Curso() || QThread::currentThread()->loopLevel() > 1) return false;
  if (frmMenu* menu = CL_Rutinas::Ventana_Principal()) {
    // A load under way ends first.
    if (!menu->Carga_Terminada && !menu->Cerrar_Al_Activar) return false;
    platform::UnloadWindow(menu);
    if (CL_Rutinas::Ventana_Principal()) return false;
  }
  platform::UnloadWindowsExcept({});
  QCoreApplication::quit();
  return true;
}

}  // namespace

void Atender_Pedido_Terminacion() {
  static QPointer<QTimer> reloj;
  if (reloj) return;
  reloj = new QTimer(qApp);
  reloj->setInterval(kPasoTerminacionMs);
  QObject::connect(reloj, &QTimer::timeout, reloj, [pasos = 0]() mutable {
    if (Paso_Terminacion()) {
      reloj->stop();
      reloj->deleteLater();
    } else if (++pasos >= kPasosTerminacion) {
      Funciones::Terminar_Programa();
    }
  });
  reloj->start();
}

bool Preguntar_Actualizacion_Base(float pVersionBase) {
  frmPregunta_Actualizacion_Base pregunta([] { return Backup_Realizado; }, [] { frmMensaje_Espera::Descargar(); });
  pregunta.pVersionBase = pVersionBase;
  pregunta.exec();
  return pregunta.RealizarBackup;
}

void Conectar_Ganchos() {
  Funciones::Vigilar_Datos_Danados();
  frmMenu::Ganchos_Sesion = {&Cargar, &Activar, &Descargar, &Error_No_Controlado, &frmInicial::Descargar};
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = &frmMensaje_Descarga_Memoria::Mostrar;
  CDEventos::Cantidad_Crias_A_Registrar = &CL_Funciones::Cantidad_Crias_A_Registrar;
  guardar_animal::Gancho_Contar_Operacion_Backup = &CL_Rutinas::Contar_Operacion_Backup;
  Funciones::Gancho_Obtener_Path_Red = &MRed::Obtener_Path_Red;
  dao::SetConnectionTroubleHandler(&MRed::Problema_Conexion);
  frmEspera_Red::Instalar();
  dao::SetCertificateCheck(&Conexion_Servidor::Comprobar_Certificado);
  frmErrorDeRed::Gancho_Descargar_Inicial = &frmInicial::Descargar;
  configuracion_general::Gancho_Verificar_Configuracion = &frmMenu::Verificar_Configuracion;
  Hoja_Visitas::Gancho_Elegir_Inspector = &frmSeleccion_Inspector::Elegir;
  CCConsulta::Gancho_Consulta_Con_Progreso = [](CCConsulta& c) {
    frmConsulta::Consultar(
        c.ObjetoDato(), [&c] { c.ConsultarTamboActual(); }, [&c] { return c.ProgresoConsulta(); },
        &c.ConsultaMostrando());
  };
  CCConsulta::Gancho_Ordenacion_Con_Progreso = [](CCConsulta& c) {
    frmOrdenacion::Ordenar([&c] { c.OrdenarConsulta(); }, &c.OrdenacionMostrada());
  };
  frmBackup::Ganchos_Sesion = {[] { frmMensaje_Espera::Mostrar(); }, &frmMensaje_Espera::Descargar,
                               [] {
                                 try {
                                   Mostrar_Nueva_Ventana_Principal();
                                 } catch (const vb::RuntimeError& e) {
                                   Error_No_Controlado(e);
                                 }
                               }};
}

}  // namespace Sesion

// ---------------------------------------------------------------------------
// Restart window

frmReiniciar_Programa::frmReiniciar_Programa(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmReiniciar_Programa"));
  setWindowTitle(QString::fromLatin1(vb::kProgramTitle));
  setFixedSize(platform::TwipsToPixelsX(4110), platform::TwipsToPixelsY(1020));
  Label1 = new QLabel(QStringLiteral("Reiniciando el programa..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(0, 0, width(), height());
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &frmReiniciar_Programa::Timer1_Timer);
  Timer1->start();

  // Load.
  Rutinas::Centrar_Formulario(this);
}

void frmReiniciar_Programa::Timer1_Timer() {
  if (platform::OpenWindowCount() != 1) return;
  Timer1->stop();
  try {
    Sesion::Mostrar_Nueva_Ventana_Principal();
  } catch (const vb::RuntimeError& e) {
    Sesion::Error_No_Controlado(e);
  }
  platform::UnloadWindow(this);
}
