// A walk over the main window as a new user would make it: every enabled
// command of its menus is run on four data folders (empty; one small farm; a
// farm of a few hundred cows with every kind of event; a farm that keeps
// semen stock without a tank, with damaged stored rows), and on a small farm
// whose stored values another program damaged in each of the ways a table
// lists, and each window it opens is left by its accept, cancel or close
// button in turn. Every dialog
// takes the answer of its closing button. No run-time error may escape an
// event handler: the guard at the event boundary never fires. On the way,
// every window the walk reaches shows its texts whole at the default font.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "bench/support/textos_largos.h"
#include "common/controls/carga_con_progreso.h"
#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/kveffect.h"
#include "common/controls/kveffect_window.h"
#include "common/dao/database.h"
#include "common/dao/recordset.h"
#include "common/dao/values.h"
#include "common/platform/dialogs.h"
#include "common/platform/event_guard.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/version_programa.h"
#include "common/controls/flex_grid.h"
#include "common/util/fechas_texto.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/grafico_lactancia.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "corvanel/startup/sesion.h"
#include "entorno_sesion.h"
#include "motor_prueba.h"
#include "tests/corvanel/base/base_prueba.h"
#include "test_support.h"
#include "window_settling.h"

namespace {

// Commands that end the session or the program, or hand over to another
// program: the walk leaves them out.
const QStringList kFuera{QStringLiteral("Salir"), QStringLiteral("Cerrar_Windows"), QStringLiteral("Backup"),
                         QStringLiteral("mnuExportarDatos"), QStringLiteral("PaginaEnInternet")};

// Leaves every window the walk's command opened, one after the other: the
// first by its accept button, the next by its cancel button, the next by
// closing it, and so on; a window still up some ticks later is closed.
// `vista`, when given, sees each window once its first activation ran and
// it stands as a user sees it (settled: exposed, active, painted, at the
// size it asked for, which a window manager applies late), before it is
// left; a window that does not settle within seconds is seen as it is.
class Cerrador : public QObject {
 public:
  using Vista = std::function<void(QWidget*)>;
  Cerrador(QWidget* principal, int* turno, Vista vista = {})
      : principal_(principal), turno_(turno), vista_(std::move(vista)) {
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, &Cerrador::Tic);
    reloj->start(5);
  }

 private:
  static QAbstractButton* Boton(QWidget* w, const QStringList& nombres) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || !b->isEnabled()) continue;
      for (const QString& n : nombres)
        if (b->objectName().compare(n, Qt::CaseInsensitive) == 0) return b;
    }
    return nullptr;
  }

  // Windows that go by themselves: the progress of a load and the frames
  // of an animation. The walk waits for them and never counts them, so that
  // how many of them a slower run happens to see changes nothing.
  static bool Pasajera(const QWidget* w) {
    return qobject_cast<const controls::Carga_Con_Progreso*>(w) || qobject_cast<const Corvanelo::frmEfecto*>(w);
  }
  // Whether `w` stands as a user sees it: settled, and not moving in an
  // effect of its own (the About box drops in from above the screen).
  bool Vista_Como_La_Ve_Un_Usuario(const QWidget* w) const {
    const QList<Corvanelo::KVEffect*> efectos = w->findChildren<Corvanelo::KVEffect*>();
    return asentadas_.Settled(*w) &&
           std::none_of(efectos.begin(), efectos.end(), [](const Corvanelo::KVEffect* e) { return e->MostrandoEfecto(); });
  }
  bool Candidata(const QWidget* t) const {
    return t != principal_ && t->isVisible() && !qobject_cast<const QMenu*>(t) && t->isWindow() && !Pasajera(t);
  }
  // The window the walk is at: the modal one, else the active one, else the
  // first of the others by name (never the order of the application's
  // list, which follows the windows' addresses).
  QWidget* Actual() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return Pasajera(modal) ? nullptr : modal;
    if (QWidget* activa = QApplication::activeWindow(); activa && Candidata(activa)) return activa;
    QWidget* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (Candidata(t) && (!w || t->objectName() < w->objectName())) w = t;
    return w;
  }

  void Tic() {
    QWidget* w = Actual();
    if (!w) return;
    if (!vistos_.contains(w)) {
      // A window made later at the same address is a new one.
      connect(w, &QObject::destroyed, this, [this, w] {
        vistos_.remove(w);
        mirados_.remove(w);
        esperas_.remove(w);
      });
    }
    int& veces = vistos_[w];
    ++veces;
    // The first tick may come before a window's own first timer: it acts at
    // the second.
    const int primera = 2;
    if (veces < primera) return;
    if (vista_ && !mirados_.contains(w)) {
      QElapsedTimer& espera = esperas_[w];
      if (!espera.isValid()) espera.start();
      if (!Vista_Como_La_Ve_Un_Usuario(w) && espera.elapsed() < kEsperaAsentada) {
        veces = primera - 1;
        return;
      }
      if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR") && !Vista_Como_La_Ve_Un_Usuario(w))
        std::printf("no se asienta %s\n", qPrintable(w->objectName()));
      mirados_.insert(w);
      vista_(w);
      if (!raiz_) {
        raiz_ = w;
        // As a user would, the first row of each of its lists chosen first:
        // the buttons that need a row (the producer's tanks, a test day's
        // header) are pressed too; the window is looked at again with it.
        Elegir_Primeras_Filas(w);
        vista_(w);
        pendientes_ = Probables(w);
      }
    }
    if (w == raiz_ && !pendientes_.isEmpty()) {
      // Its leaving waits until each of its other buttons was pressed once.
      veces = primera - 1;
      if (++pasos_ % 3 == 0) {
        const QPointer<QAbstractButton> b = pendientes_.takeFirst();
        if (b) Ir_A_Su_Ficha(b);
        if (b && b->isVisible() && b->isEnabled()) Pulsar(b);
      }
      return;
    }
    if (veces == primera) {
      const int modo = (*turno_)++ % 3;
      QAbstractButton* b = nullptr;
      if (modo == 0)
        b = Boton(w, {QStringLiteral("cmdAceptar"), QStringLiteral("cmdOK"), QStringLiteral("OKButton")});
      else if (modo == 1)
        b = Boton(w, {QStringLiteral("cmdCancelar"), QStringLiteral("cmdSalir"), QStringLiteral("CancelButton"),
                      QStringLiteral("cmdCerrar")});
      if (b) {
        Pulsar(b);
        return;
      }
    }
    if (veces % 8 == 0) {
      const QPointer<QWidget> ventana = w;
      const bool ultima = veces > 40;
      Despues([this, ventana, ultima] {
        if (auto* d = qobject_cast<QDialog*>(ventana.data())) d->reject();
        if (ventana) ventana->close();
        if (!ventana || !ultima) return;
        if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR"))
          std::printf("no se cierra %s\n", qPrintable(ventana->objectName()));
        ventana->hide();
        // The deeper walk meets windows the program keeps between showings
        // (the animal picker): those are hidden, never deleted behind its back.
        if (!vista_) ventana->deleteLater();
      });
    }
  }

  // What a tick does to a window runs once the tick is over: a modal window
  // it opens runs a loop of its own, in which the ticks must go on (a timer
  // does not fire again while its own slot runs).
  void Despues(std::function<void()> accion) { QTimer::singleShot(0, this, std::move(accion)); }
  void Pulsar(const QPointer<QAbstractButton>& b) {
    Despues([b] {
      if (!b) return;
      if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR")) std::printf("pulsa %s\n", qPrintable(b->objectName()));
      b->click();
    });
  }

  // Clicks the first data row of each grid of `w` that shows some.
  static void Elegir_Primeras_Filas(QWidget* w) {
    for (controls::FlexGrid* g : w->findChildren<controls::FlexGrid*>()) {
      if (!g->isVisible() || !g->isEnabled() || g->Rows() <= g->FixedRows() || g->TextMatrix(g->FixedRows(), 0).isEmpty())
        continue;
      const int fila = g->FixedRows();
      const int dpi = std::max(1, g->logicalDpiY());
      const int y = (g->RowPos(fila) + g->RowHeight(fila) / 2) * dpi / 1440;
      const int x = std::min(g->viewport()->width() - 1, (g->ColPos(0) + 60) * std::max(1, g->logicalDpiX()) / 1440);
      if (y >= g->viewport()->height()) continue;
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }
  }

  // Whether `b` shows in `w` once the tab page that holds it is the current
  // one.
  static bool En_Alguna_Ficha(const QWidget* b, const QWidget* w) {
    for (const QWidget* p = b; p && p != w; p = p->parentWidget()) {
      const QWidget* pila = p->parentWidget();
      const bool pagina = pila && qobject_cast<const QStackedWidget*>(pila) &&
                          qobject_cast<const QTabWidget*>(pila->parentWidget());
      if (p->isHidden() && !pagina) return false;
    }
    return true;
  }
  // Makes current each tab page that holds `b`, as a user goes to its page
  // before pressing it.
  static void Ir_A_Su_Ficha(QWidget* b) {
    for (QWidget* p = b; p && !p->isWindow(); p = p->parentWidget())
      if (auto* fichas = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
          fichas && fichas->indexOf(p) >= 0)
        fichas->setCurrentWidget(p);
  }

  // The push buttons of the command's own window that neither leave it nor
  // delete, on any of its tab pages: pressed once each, so that the dialogs
  // they open are seen too.
  static QList<QPointer<QAbstractButton>> Probables(QWidget* w) {
    static const QStringList dejar{QStringLiteral("Aceptar"), QStringLiteral("OK"),     QStringLiteral("Cancelar"),
                                   QStringLiteral("Salir"),   QStringLiteral("Cerrar"), QStringLiteral("Eliminar"),
                                   QStringLiteral("Borrar"),  QStringLiteral("Cancel")};
    QList<QPointer<QAbstractButton>> botones;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      // (A window may disable the pages not shown: pressed once shown.)
      if (!En_Alguna_Ficha(b, w) || (b->isVisible() && !b->isEnabled())) continue;
      if (std::any_of(dejar.begin(), dejar.end(),
                      [&](const QString& d) { return b->objectName().contains(d, Qt::CaseInsensitive); }))
        continue;
      botones << b;
    }
    return botones;
  }

  // How long a window may take to settle before it is seen as it is.
  static constexpr qint64 kEsperaAsentada = 10000;

  QPointer<QWidget> principal_;
  int* turno_;
  Vista vista_;
  testing_support::WindowSettling asentadas_;
  QHash<QWidget*, int> vistos_;
  QHash<QWidget*, QElapsedTimer> esperas_;
  QSet<QWidget*> mirados_;
  QPointer<QWidget> raiz_;
  QList<QPointer<QAbstractButton>> pendientes_;
  int pasos_ = 0;
};

class RecorridoMenus : public prueba_inicio::EntornoSesion {
 protected:
  void SetUp() override {
    EntornoSesion::SetUp();
    vb::DeleteSetting(QStringLiteral("Accesos_Directos"));
    dialogosAnteriores_ = platform::SetDialogHandler([this](const platform::DialogRequest& r) {
      ++dialogos_;
      textos_ << comando_ + QStringLiteral(" > ") + r.text;
      platform::DialogAnswer a;
      a.button = r.kind == platform::DialogKind::MessageBox ? platform::DismissAnswer(r.flags) : vb::vbCancel;
      // A recent test day is edited, as a user would: its production sheet
      // opens too.
      if (r.text.endsWith(QStringLiteral("desde el último control, ¿desea editar este?"))) a.button = vb::vbYes;
      return a;
    });
    guardaAnterior_ = platform::SetUnhandledErrorHandler([this](const vb::RuntimeError& e) {
      fallas_ << QStringLiteral("%1: %2 (%3)").arg(comando_).arg(e.Number()).arg(e.Description());
    });
    Sesion::Conectar_Ganchos();
  }

  void TearDown() override {
    if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR"))
      std::printf("%s\n%s\n%s\n%s\n", qPrintable(corridos_.join(u' ')), qPrintable(textos_.join(u'\n')),
                  qPrintable(vistas_.join(u' ')), qPrintable(duraciones_.join(u'\n')));
    if (menu_) {
      menu_->close();
      testing_support::WaitUntil([&] { return menu_.isNull(); });
    }
    platform::SetUnhandledErrorHandler(guardaAnterior_);
    platform::SetDialogHandler(dialogosAnteriores_);
    EntornoSesion::TearDown();
  }

  // A session on the data folder; its first activation done.
  void Iniciar() {
    menu_ = Sesion::Mostrar_Nueva_Ventana_Principal();
    testing_support::WaitUntil([&] { return !menu_ || !menu_->Primera_Activacion; });
    ASSERT_TRUE(menu_);
    // The deferred completion of the context (animals and events read).
    testing_support::WaitUntil([&] { return !menu_ || !menu_->Timer_Seleccion->isActive(); });
    ASSERT_TRUE(menu_);
  }
  void Cerrar() {
    ASSERT_TRUE(menu_);
    menu_->close();
    testing_support::WaitUntil([&] { return menu_.isNull(); });
  }

  // Runs `sql` on the working database of the data folder while no session
  // has it open.
  static void Guardar(const QStringList& sentencias, const QList<QVariantList>& valores = {}) {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    base.BeginTrans();
    for (qsizetype i = 0; i < sentencias.size(); ++i) base.Execute(sentencias[i], valores.value(i));
    base.CommitTrans();
    base.Close();
  }

  // Every stored value of every table but the operations log (which a
  // session writes), a line per row, the rows of each table sorted: a
  // damaged value as the text it holds, Null as such.
  static QStringList Volcado() {
    const dao::DamagedValueHandler aviso = dao::SetDamagedValueHandler({});
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    QStringList filas;
    for (const QString& tabla : base.TableNames()) {
      if (tabla.compare(QLatin1String("Operaciones"), Qt::CaseInsensitive) == 0) continue;
      dao::Recordset rs = base.OpenRecordset(tabla, dao::RecordsetType::Snapshot);
      QStringList deTabla;
      for (; !rs.Eof(); rs.MoveNext()) {
        QStringList valores;
        for (int i = 0; i < rs.FieldCount(); ++i) {
          const QVariant v = rs.Value(i);
          valores << rs.DamagedText(i).value_or(vb::IsNull(v) ? QStringLiteral("(nulo)") : dao::ValueText(v));
        }
        deTabla << tabla + QStringLiteral(": ") + valores.join(QStringLiteral(" | "));
      }
      deTabla.sort();
      filas << deTabla;
    }
    base.Close();
    dao::SetDamagedValueHandler(aviso);
    return filas;
  }
  // The rows of one dump not in the other, each cut to a readable length.
  static std::string Diferencias(const QStringList& antes, const QStringList& despues) {
    QStringList cambios;
    auto cortar = [](const QString& fila) { return fila.size() > 300 ? fila.left(300) + QStringLiteral("…") : fila; };
    for (const QString& f : antes)
      if (!despues.contains(f)) cambios << QStringLiteral("- ") + cortar(f);
    for (const QString& f : despues)
      if (!antes.contains(f)) cambios << QStringLiteral("+ ") + cortar(f);
    return cambios.join(u'\n').toStdString();
  }

  // A farm (entity 1, producer 1, farm 1) made current at the next start.
  static void Tambo_Uno() {
    Guardar({QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"),
             QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Productor')"),
             QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Llevar_Prod_Reprod, "
                            "Realiza_Loteo_SiNo, Analisis_Cel_Som_SiNo, Analisis_Grasa_SiNo, N_Ordenes) "
                            "VALUES (1, 1, 1, 'Tambo', 2, 1, 1, 1, 2)")});
    for (const char* clave : {"Entidad_Corriente", "Productor_Corriente", "Tambo_Corriente"})
      vb::SaveSetting(QStringLiteral("General"), QString::fromLatin1(clave), QStringLiteral("1"));
  }

  // `vacas` cows, each with the events of a lactation and one of every
  // other kind, spread over the last two years.
  static void Rebano(int vacas) {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    base.BeginTrans();
    const QDate inicio = QDate::currentDate().addYears(-2);
    using namespace Codigo_Evento;
    const int kinds[] = {Parto, Celo, Servicio, Tacto, Enfermedad, Medicacion, Analisis, Indicacion_Especial, Secado,
                         Rechazo, Aborto};
    for (int v = 1; v <= vacas; ++v) {
      const QString rp = QString::number(v);
      base.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                                  "N_Evento_Alta) VALUES (1, 1, 1, ?, ?, -1)"),
                   {rp, QVariant::fromValue(vb::Date::FromQDate(inicio.addYears(-3).addDays(v)))});
      int dia = v % 30;
      for (int k : kinds) {
        dia += 20;
        base.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                    "Codigo1, HBA_Toro, N_Inseminador, N_Responsable, IniciaNuevaLactancia, Fecha_Alta) "
                                    "VALUES (1, 1, 1, ?, ?, ?, 1, ?, -1, -1, ?, ?)"),
                     {rp, QVariant::fromValue(vb::Date::FromQDate(inicio.addDays(dia))), k, k == Servicio ? 1234 : 0,
                      k == Parto, QVariant::fromValue(vb::Date::FromQDate(inicio.addDays(dia)))});
      }
      if (v % 50 == 0)
        base.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                                    "Fecha_Alta) VALUES (1, 1, 1, ?, ?, ?, ?)"),
                     {rp, QVariant::fromValue(vb::Date::FromQDate(inicio.addDays(dia + 30))), v % 100 ? Venta : Muerte,
                      QVariant::fromValue(vb::Date::FromQDate(inicio.addDays(dia + 30)))});
    }
    base.CommitTrans();
    base.Close();
  }

  // A test day a month ago with a production row of each of the `vacas`
  // first cows: milk and fat of the first milking, cells.
  static void Control_Lechero(int vacas) {
    const QVariant dia = QVariant::fromValue(vb::Date::FromQDate(QDate::currentDate().addDays(-30)));
    QStringList sentencias{QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, "
                                          "CantidadOrdenes) VALUES (1, 1, 1, ?, 2)")};
    QList<QVariantList> valores{{dia}};
    for (int v = 1; v <= vacas; ++v) {
      sentencias << QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1, "
                                   "Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, "
                                   "Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                                   "VALUES (1, 1, 1, ?, ?, 12.5, -1, -1, 3.65, -1, -1, -1, -1, -1, -1, -1, -1, 476000, "
                                   "-1, -1)");
      valores << QVariantList{dia, QString::number(v)};
    }
    Guardar(sentencias, valores);
  }

  // Every text field of every table 10,000 characters long, as another
  // program may have written them (rebano_sintetico::Llenar_Textos_Largos).
  static void Textos_Largos() {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    rebano_sintetico::Llenar_Textos_Largos(base);
    base.Close();
  }

  // A real name as long as a name column takes, in wide letters: the
  // first `largo` characters of a cooperative's name.
  static QString Largo(int largo) {
    return QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").left(largo);
  }
  // Every name of the farm's organisation and staff at 35 wide letters
  // (the entity name box takes 35): entity, farm, inspector, laboratory
  // technician, person responsible and inseminator; the producer at 39 (he
  // keeps no tank yet).
  void Nombres_Largos() {
    const QString nombre = Largo(35);
    nombres_ << nombre << Largo(39) << QStringLiteral("FERNÁNDEZ WWWWWWWWWWWWWWWWWWWW, Ana");
    Guardar({QStringLiteral("UPDATE Entidades SET Nombre_Ent = ?"), QStringLiteral("UPDATE Productores SET Nombre_Prod = ?"),
             QStringLiteral("UPDATE Tambos SET Nombre_Est = ?"),
             QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, ?)"),
             QStringLiteral("INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab) VALUES (1, ?)"),
             QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                            "Nombre_Responsable) VALUES (1, 1, 1, 1, ?)"),
             QStringLiteral("INSERT INTO Inseminadores (N_Entidad, N_Productor, N_Tambo, N_Inseminador, "
                            "Nombre_Inseminador) VALUES (1, 1, 1, 1, ?)")},
            {{nombre}, {Largo(39)}, {nombre}, {QStringLiteral("FERNÁNDEZ WWWWWWWWWWWWWWWWWWWW, Ana")}, {nombre}, {nombre},
             {nombre}});
  }

  // Every name at the full length its box takes, in the widest letters:
  // entity and farm 35, producer 46 (surname 14, names 30), inspector,
  // laboratory technician, person responsible and inseminator 35 (staff:
  // surname 14, names 19), tank 20; and a test day that names the
  // inspector and the technician.
  void Nombres_Anchos() {
    const auto ancho = [](int apellido, int nombres, char16_t letra = u'W') {
      const QChar otra = letra == u'W' ? u'M' : u'W';
      return QString(apellido, letra) + QStringLiteral(", ") + otra + QString(nombres - 1, otra.toLower());
    };
    const QString personal = ancho(14, 19);
    const QString laboratorista = ancho(14, 19, u'M');
    nombres_ << QString(35, u'W') << ancho(14, 30) << personal << laboratorista << QString(20, u'W');
    const QVariant hace_diez = QVariant::fromValue(vb::Date::FromQDate(QDate::currentDate().addDays(-10)));
    Guardar({QStringLiteral("UPDATE Entidades SET Nombre_Ent = ?"), QStringLiteral("UPDATE Productores SET Nombre_Prod = ?"),
             QStringLiteral("UPDATE Tambos SET Nombre_Est = ?"), QStringLiteral("UPDATE Inspectores SET Nombre_Insp = ?"),
             QStringLiteral("UPDATE Laboratoristas SET Nombre_Lab = ?"),
             QStringLiteral("UPDATE Responsables SET Nombre_Responsable = ?"),
             QStringLiteral("UPDATE Inseminadores SET Nombre_Inseminador = ?"), QStringLiteral("UPDATE Termos SET Termo = ?"),
             QStringLiteral("UPDATE Compras_Semen SET Centro_Inseminacion = ?"),
             QStringLiteral("UPDATE Centros_Inseminacion SET Centro_Inseminacion = ? WHERE Centro_Inseminacion <> 'ABS'"),
             // A second inspector with a short name: a new test day's box
             // shows neither until the user chooses one.
             QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (2, 'ANA')"),
             QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector, "
                            "N_Laboratorista, Hace_Analisis, CantidadOrdenes, Fecha_Entrega_Lab) "
                            "VALUES (1, 1, 1, ?, 1, 1, 1, 2, ?)")},
            {{QString(35, u'W')}, {ancho(14, 30)}, {QString(35, u'W')}, {personal}, {laboratorista}, {personal}, {personal},
             {QString(20, u'W')}, {QString(35, u'W')}, {QString(35, u'W')}, {}, {hace_diez, hace_diez}});
  }

  // The messages that are a run-time error's own text: an error a handler
  // caught and showed as it was. (A report that describes an event of a
  // code no event type has names it so, as the data tree does.)
  QStringList Errores_Mostrados() const {
    QStringList errores;
    for (const QString& t : textos_) {
      if (t.endsWith(QStringLiteral("Número de error: 6578 -- No hay un evento con ese código"))) continue;
      if (t.contains(QStringLiteral("No hay un registro activo")) || t.contains(QStringLiteral("Número de error")) ||
          t.contains(QStringLiteral("Desbordamiento")) || t.contains(QStringLiteral("No coinciden los tipos")))
        errores << t;
    }
    return errores;
  }

  // The leaf commands of the menu bar a user reaches now (every menu on the
  // way visible and enabled), in menu order.
  static QList<QAction*> Comandos(QWidget* w) {
    QList<QAction*> comandos;
    for (QAction* a : w->actions()) {
      if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
      if (QMenu* m = a->menu())
        comandos << Comandos(m);
      else if (!a->text().isEmpty())
        comandos << a;
    }
    return comandos;
  }

  // The commands of the menu bar and of the main window's pop-up menu
  // (where the farm is changed, as with the window's own button).
  QList<QAction*> Todos_Los_Comandos() const {
    QList<QAction*> comandos = Comandos(menu_->menuBar());
    if (auto* emergente = menu_->findChild<QMenu*>(QStringLiteral("PopupMen"))) comandos << Comandos(emergente);
    return comandos;
  }

  // Runs every enabled command of the menus once; the commands run.
  int Recorrer() {
    int corridos = 0;
    {
      const QStringList nombres = [&] {
        QStringList n;
        for (QAction* a : Todos_Los_Comandos()) n << a->objectName();
        return n;
      }();
      for (const QString& nombre : nombres) {
        if (!menu_ || kFuera.contains(nombre)) continue;
        QAction* a = menu_->Item(nombre);
        if (!a || !Todos_Los_Comandos().contains(a)) continue;
        comando_ = nombre;
        corridos_ << nombre;
        if (qEnvironmentVariableIsSet("RECORRIDO_DEPURAR")) std::printf("corre %s\n", qPrintable(nombre));
        ++corridos;
        QElapsedTimer reloj;
        reloj.start();
        {
          Cerrador cerrador(menu_, &turno_, vista_);
          platform::DeliverGuarded([a] {
            a->trigger();
            return true;
          });
          testing_support::WaitUntil(
              [&] {
                for (QWidget* t : QApplication::topLevelWidgets())
                  if (t != menu_ && t->isVisible() && !qobject_cast<QMenu*>(t)) return false;
                return true;
              },
              vista_ ? 20000 : 3000);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        duraciones_ << QStringLiteral("%1 %2 ms").arg(nombre).arg(reloj.elapsed());
        EXPECT_TRUE(menu_) << "the session ended at " << nombre.toStdString();
      }
    }
    return corridos;
  }

  // Lists, once each, the texts the windows the walk reaches cut.
  void Mirar_Textos() {
    vista_ = [this](QWidget* w) {
      vistas_ << w->objectName();
      Anotar_Cortados(*w);
      Mirar_Listas(w);
      Mirar_Paginas_Y_Lugares(w);
    };
    Anotar_Cortados(*menu_);
  }
  // Each other page of the window's tabs, and each other place a picker
  // chooses from (the bull picker's register and stock), made current in
  // turn as a user would and looked at; then the window is left as it was.
  void Mirar_Paginas_Y_Lugares(QWidget* w) {
    const QPointer<QWidget> ventana = w;
    for (const QPointer<QTabWidget> fichas : w->findChildren<QTabWidget*>()) {
      if (!fichas->isVisibleTo(w)) continue;
      const int antes = fichas->currentIndex();
      for (int i = 0; ventana && fichas && i < fichas->count(); ++i) {
        if (i == antes || !fichas->isTabEnabled(i) || !fichas->isTabVisible(i)) continue;
        fichas->setCurrentIndex(i);
        if (ventana && fichas && fichas->currentIndex() == i) Anotar_Cortados(*ventana);
      }
      if (ventana && fichas) fichas->setCurrentIndex(antes);
    }
    if (!ventana) return;
    QList<QPointer<QRadioButton>> lugares;
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
      if (r->objectName().startsWith(QStringLiteral("optDesde_")) && r->isVisibleTo(w) && r->isEnabled()) lugares << r;
    QPointer<QRadioButton> elegido;
    for (const auto& r : lugares)
      if (r->isChecked()) elegido = r;
    for (const auto& r : lugares) {
      if (!ventana || !r || r == elegido) continue;
      r->click();
      if (ventana) Anotar_Cortados(*ventana);
    }
    if (ventana && elegido) elegido->click();
  }
  // The list of each drop-down of the window that shows, opened in turn as
  // a user opens it, looked at while open and closed again.
  void Mirar_Listas(QWidget* w) {
    const QPointer<QWidget> ventana = w;
    for (const QPointer<QComboBox> caja : w->findChildren<QComboBox*>()) {
      if (!ventana || !caja || !caja->isVisible() || !caja->isEnabled() || caja->count() == 0) continue;
      caja->showPopup();
      if (QTest::qWaitFor([&] { return !caja || caja->view()->isVisible(); }) && ventana && caja)
        Anotar_Cortados(*ventana);
      if (caja) caja->hidePopup();
    }
  }
  // A path in the test's temporary folder (the data folder's, which the
  // settings window shows in a box that scrolls) is as long as where the
  // test runs makes it: not looked at.
  void Anotar_Cortados(const QWidget& w) {
    // RECORRIDO_FOTOS names a folder: each look is kept there as a picture
    // of the screen (run on an X server to see the windows as a user does);
    // RECORRIDO_VENTANAS, when set, lists the windows to keep.
    const QStringList ventanas = qEnvironmentVariable("RECORRIDO_VENTANAS").split(u',', Qt::SkipEmptyParts);
    if (const QString fotos = qEnvironmentVariable("RECORRIDO_FOTOS");
        !fotos.isEmpty() && (ventanas.isEmpty() || ventanas.contains(w.objectName()))) {
      QCoreApplication::processEvents();
      const QString archivo =
          QStringLiteral("%1/%2_%3.png").arg(fotos).arg(++fotos_, 4, 10, QChar(u'0')).arg(w.objectName());
      QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), archivo});
    }
    // A window whose inside runs past the screen's side shows only what is
    // on it (a window as wide as the screen may lose its frame's border).
    if (const QScreen* pantalla = w.screen(); pantalla && w.isWindow()) {
      constexpr int kBorde = 4;
      const QRect sitio = pantalla->availableGeometry();
      const QRect ventana = w.geometry();
      if (ventana.left() < sitio.left() - kBorde || ventana.right() > sitio.right() + kBorde) {
        const QString linea = QStringLiteral("%1: la ventana (%2 a %3) sale de la pantalla (%4 a %5)")
                                  .arg(w.objectName())
                                  .arg(ventana.left())
                                  .arg(ventana.right())
                                  .arg(sitio.left())
                                  .arg(sitio.right());
        if (!cortados_.contains(linea)) cortados_ << linea;
      }
      // Nor may its title bar stand above the screen, out of the user's
      // reach. (Off an X server the offscreen platform gives each window a
      // frame of a few pixels: there the check finds a window placed above
      // the screen, without a title bar's height.)
      if (const QRect marco = w.frameGeometry(); marco.top() < sitio.top()) {
        const QString linea = QStringLiteral("%1: la ventana (desde %2) sale de la pantalla por arriba (desde %3)")
                                  .arg(w.objectName())
                                  .arg(marco.top())
                                  .arg(sitio.top());
        if (!cortados_.contains(linea)) cortados_ << linea;
      }
    }
    std::vector<controls::ClippedText> cortados = controls::FindClippedTexts(w);
    for (controls::ClippedText& t : controls::FindShortenedNames(w, nombres_)) cortados.push_back(std::move(t));
    for (const controls::ClippedText& t : cortados) {
      if (t.text.contains(QDir::tempPath())) continue;
      const QString linea = controls::DescribeClippedTexts({t});
      if (!cortados_.contains(linea)) cortados_ << linea;
    }
  }

  QPointer<frmMenu> menu_;
  Cerrador::Vista vista_;
  QStringList nombres_;  // the long names stored: none may show cut short
  QStringList cortados_;
  QStringList vistas_;
  QStringList fallas_;
  QStringList corridos_;
  QStringList duraciones_;  // each command's, from its start until its windows were gone
  QStringList textos_;
  QString comando_;
  int dialogos_ = 0;
  int turno_ = 0;
  int fotos_ = 0;

 private:
  platform::DialogHandler dialogosAnteriores_;
  platform::UnhandledErrorHandler guardaAnterior_;
};

}  // namespace

TEST_F(RecorridoMenus, AnEmptyDataFolder) {
  Iniciar();
  EXPECT_GT(Recorrer(), 5);
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "") << corridos_.join(u' ').toStdString() << "\n"
                                                   << textos_.join(u'\n').toStdString();
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
}

TEST_F(RecorridoMenus, OneSmallFarm) {
  Iniciar();
  Cerrar();
  Tambo_Uno();
  Rebano(3);
  Iniciar();
  EXPECT_GT(Recorrer(), 20) << corridos_.join(u' ').toStdString() << "\n" << textos_.join(u'\n').toStdString();
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
}

TEST_F(RecorridoMenus, AFarmOfAFewHundredCowsWithEveryKindOfEvent) {
  Iniciar();
  Cerrar();
  Tambo_Uno();
  Rebano(300);
  Iniciar();
  EXPECT_GT(Recorrer(), 20) << corridos_.join(u' ').toStdString() << "\n" << textos_.join(u'\n').toStdString();
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
}

// On an empty data folder, an entity without producers, a small farm,
// that farm keeping semen stock in a tank, and every name of it at its full
// length in wide letters, with a test day.
TEST_F(RecorridoMenus, EveryWindowReachedShowsItsTextsWhole) {
  Iniciar();
  Mirar_Textos();
  Recorrer();
  Cerrar();
  Guardar({QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (2, 'Sin productores')")});
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Entidad_Corriente"), QStringLiteral("2"));
  Iniciar();
  Mirar_Textos();
  Recorrer();
  Cerrar();
  Tambo_Uno();
  Rebano(3);
  Nombres_Largos();
  Iniciar();
  Mirar_Textos();
  EXPECT_GT(Recorrer(), 20);
  Cerrar();
  // The tank keeps a bull bought from a centre of a name as long.
  nombres_ << Largo(20);
  Guardar({QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, ?)"),
           QStringLiteral("UPDATE Tambos SET N_Termo = 1, Stock_Semen_SiNo = 1"),
           QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock, Apodo, "
                          "Abreviatura) VALUES (1, 1, 1, 1234, 10, 'Toro', 'T')"),
           QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                          "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada) "
                          "VALUES (1, 1, 1, '0001-0000123', '2024-05-01', ?, 1234, 10)"),
           QStringLiteral("INSERT INTO Centros_Inseminacion (Centro_Inseminacion) VALUES (?), ('ABS')")},
          {{Largo(20)}, {}, {}, {Largo(35)}, {Largo(35)}});
  Iniciar();
  Mirar_Textos();
  EXPECT_GT(Recorrer(), 20);
  Cerrar();
  Nombres_Anchos();
  // Cow 1 calved two months ago: the test day's production sheet lists her.
  // Her last event has a code no event type has.
  const auto hace = [](int dias) { return QVariant::fromValue(vb::Date::FromQDate(QDate::currentDate().addDays(-dias))); };
  Guardar({QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                          "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, '1', ?, ?, 1, 1, ?)"),
           QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                          "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, '1', ?, 77, 1, 0, ?)")},
          {{hace(60), Codigo_Evento::Parto, hace(60)}, {hace(5), hace(5)}});
  Iniciar();
  Mirar_Textos();
  EXPECT_GT(Recorrer(), 20);
  Cerrar();
  // The farm milked once and analysing nothing, without event buttons: the
  // production sheet takes few columns.
  Guardar({QStringLiteral("UPDATE Tambos SET N_Ordenes = 1, Analisis_Grasa_SiNo = 0, Analisis_Prot_SiNo = 0, "
                          "Analisis_Lact_SiNo = 0, Analisis_Cel_Som_SiNo = 0"),
           QStringLiteral("UPDATE Controles SET CantidadOrdenes = 1, Hace_Analisis = 0")});
  vb::SaveSetting(QString::fromLatin1(Config_Carga_Produccion::kSeccion), QStringLiteral("Permitir_Cargar_Eventos"),
                  QStringLiteral("0"));
  Iniciar();
  Mirar_Textos();
  EXPECT_GT(Recorrer(), 20);
  EXPECT_EQ(cortados_.join(u'\n').toStdString(), "");
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
}

TEST_F(RecorridoMenus, SemenStockWithoutATankAndDamagedStoredRows) {
  Iniciar();
  Cerrar();
  Tambo_Uno();
  Rebano(5);
  Guardar({QStringLiteral("UPDATE Tambos SET Stock_Semen_SiNo = 1, N_Termo = NULL"),
           QStringLiteral("UPDATE Valores_Configuracion SET Valor = '1e400' WHERE Nombre_Valor = 'Circuitos Si/No'"),
           QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES ('Nulo', NULL)"),
           QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES ('Texto', 'x')"),
           QStringLiteral("INSERT INTO ListadosFijosOrigen (Nombre_Listado, Origen, N_Entidad, N_Productor, Nombre_Est, "
                          "N_Tambo, CualesColFilSeMuestran, ColumnaOrdenacion) "
                          "VALUES ('Vacas', 'Tambo', 1, 1, '', 1, ' ', 'abc')"),
           QStringLiteral("INSERT INTO ListadoFijoColumnas (Nombre_Listado, Id_Columna, Alineacion) "
                          "VALUES ('Vacas', 'RP', 50)"),
           QStringLiteral("INSERT INTO ListadoFijoColumnasOrigen (Nombre_Listado, Origen, N_Entidad, N_Productor, "
                          "Nombre_Est, N_Tambo, Id_Columna, Ancho) VALUES ('Vacas', 'Tambo', 1, 1, '', 1, 'RP', 1e12)")});
  vb::SaveSetting(QStringLiteral("Accesos_Directos"), QStringLiteral("E1P1T1"), QStringLiteral("Roto'1'1e400'450"));
  Iniciar();
  EXPECT_GT(Recorrer(), 20) << corridos_.join(u' ').toStdString() << "\n" << textos_.join(u'\n').toStdString();
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
  // The damaged shortcut is not shown and stays stored.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Accesos_Directos"), QStringLiteral("E1P1T1")),
            QStringLiteral("Roto'1'1e400'450"));
}

// Every text of every table 10,000 characters long, written by another
// program: the start rewrites none, every command still runs and every
// window it reaches opens and answers.
TEST_F(RecorridoMenus, TextsOfTenThousandCharacters) {
  Iniciar();
  Cerrar();
  Tambo_Uno();
  Rebano(5);
  Control_Lechero(5);
  // Semen stock in a tank: a few bulls, each bought twice.
  QStringList semen{QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, 'T')"),
                    QStringLiteral("UPDATE Tambos SET N_Termo = 1, Stock_Semen_SiNo = 1")};
  for (int toro = 1; toro <= 5; ++toro) {
    semen << QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock, Apodo, "
                            "Abreviatura) VALUES (1, 1, 1, %1, 10, 'Toro', 'T')")
                 .arg(1000 + toro);
    for (int compra = 0; compra < 2; ++compra)
      semen << QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                              "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada) "
                              "VALUES (1, 1, 1, 'F', '2024-05-0%1', 'Centro', %2, 5)")
                   .arg(compra + 1)
                   .arg(1000 + toro);
  }
  Guardar(semen);
  Textos_Largos();
  const QStringList antes = Volcado();
  Iniciar();
  EXPECT_EQ(Diferencias(antes, Volcado()), "");
  // Every button of each command's window pressed too; long names are cut
  // where they do not fit, which is what a label of them must do.
  Mirar_Textos();
  EXPECT_GT(Recorrer(), 20) << corridos_.join(u' ').toStdString() << "\n" << textos_.join(u'\n').toStdString();
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
}

namespace {

// One way another program may leave the farm's stored values: the
// statements on a database file, and those on a server, whose typed
// columns refuse most of them (none: the case is for files only).
struct Dano {
  const char* nombre;
  QStringList archivo;
  QStringList servidor;
  // Looks, once the session is up (its main window `principal`), at the
  // windows that show the damaged rows: their other values show.
  void (*mirar)(QWidget* principal) = nullptr;
  // The same with the reports that list them, once the check that nothing
  // was written is done (a report's viewer stores its layout).
  void (*listar)(QWidget* principal) = nullptr;
  // Tables whose first row of the farm is Null in every field that may be,
  // before the statements run.
  QStringList nulas = {};
  // The fields ("Tabla.Campo") the session names, besides any other it
  // reads damaged.
  QStringList nombrados = {};
};

// Every field of one row of each table `tablas` names that may be Null
// (the first row of its farm), set to Null.
QStringList Nulos(dao::Database& base, const QStringList& tablas) {
  QStringList sentencias;
  for (const QString& tabla : tablas) {
    QStringList campos;
    for (const dao::FieldDef& f : base.GetTableDef(tabla).fields)
      if (!f.required && !f.autoIncrement) campos << f.name + QStringLiteral(" = NULL");
    const QString rp = tabla == QStringLiteral("Tambos") ? QString() : QStringLiteral(" AND RP = '1'");
    sentencias << QStringLiteral("UPDATE %1 SET %2 WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1%3")
                      .arg(tabla, campos.join(QStringLiteral(", ")), rp);
  }
  return sentencias;
}

const QStringList kTablasNulas{QStringLiteral("Tambos"), QStringLiteral("Animales"), QStringLiteral("Eventos")};

// The animal card on the animal `rp`, shown on its first page.
std::unique_ptr<frmFichaAnimal> Ficha(const QString& rp) {
  auto ficha = std::make_unique<frmFichaAnimal>();
  ficha->show();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !ficha->Primera_Activacion; }));
  ficha->RP->setText(rp);
  ficha->tmrCambioRP1->stop();
  ficha->tmrCambioRP2_Timer();
  return ficha;
}

// The rows of a grid below its titles, each its cells joined by " | ".
QStringList Filas(const controls::FlexGrid& grilla) {
  QStringList filas;
  for (int f = grilla.FixedRows(); f < grilla.Rows(); ++f) {
    QStringList celdas;
    for (int c = 0; c < grilla.Cols(); ++c) celdas << grilla.TextMatrix(f, c);
    filas << celdas.join(QStringLiteral(" | "));
  }
  return filas;
}

// A fixed report as its viewer shows it: the two heading rows, then a row
// per line.
struct Listado {
  QStringList arriba, abajo;
  QList<QStringList> filas;
  // The cell of the line whose first cell is `primera`, in the column
  // headed `titulo` over `subtitulo`; nothing when either is missing.
  std::optional<QString> Celda(const QString& primera, const QString& titulo, const QString& subtitulo) const {
    for (const QStringList& fila : filas) {
      if (fila.value(0) != primera) continue;
      for (int c = 0; c < arriba.size(); ++c)
        if (arriba[c] == titulo && abajo.value(c) == subtitulo) return fila.value(c);
    }
    return std::nullopt;
  }
};

// Runs the fixed report `clave` from the main window `principal` and reads
// its viewer once it shows, then closes it; the dialog that opens a report
// goes on to the viewer when it shows.
Listado Leer_Listado(const QString& clave, QWidget* principal) {
  Listado listado;
  QTimer reloj;
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* abrir = qobject_cast<frmML_Abrir_Listado*>(modal)) {
      if (abrir->isVisible() && abrir->cmdVer->isEnabled()) abrir->cmdVer->click();
      return;
    }
    auto* visor = qobject_cast<frmListado_Fijo*>(modal);
    if (!visor || !visor->isVisible()) return;
    reloj.stop();
    const controls::FlexGrid& g = *visor->grdListado();
    for (int c = 0; c < g.Cols(); ++c) {
      listado.arriba << g.TextMatrix(0, c);
      listado.abajo << (g.FixedRows() > 1 ? g.TextMatrix(1, c) : QString());
    }
    for (const QString& fila : Filas(g)) listado.filas << fila.split(QStringLiteral(" | "));
    visor->close();
  });
  reloj.start(5);
  Listados_Fijos::Generar_Listado_Fijo(clave, principal);
  return listado;
}

// A number as a cell shows it, with a decimal point or comma.
double Numero_Celda(const std::optional<QString>& celda) {
  return celda ? QString(*celda).replace(u',', u'.').toDouble() : -1;
}

// Cow 1's control, whose first milking's milk is damaged: the card shows
// the row with its date and its cells.
void Mirar_Control(QWidget*) {
  auto ficha = Ficha(QStringLiteral("1"));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kControles);
  const QStringList filas = Filas(*ficha->grdProduccion);
  ASSERT_EQ(filas.size(), 1) << filas.join(u'\n').toStdString();
  EXPECT_TRUE(filas[0].startsWith(vb::ShortDateText(vb::Date::FromQDate(QDate::currentDate().addDays(-30)))))
      << filas[0].toStdString();
  EXPECT_TRUE(filas[0].contains(QStringLiteral("476000"))) << filas[0].toStdString();
}

// The production report lists cow 1 (in milk since a calving two months
// ago) with her first milking's milk empty and the rest of that control:
// the second milking's milk, the day's fat (3.65 % of the milk measured)
// and her cells.
void Listar_Produccion(QWidget* principal) {
  const Listado listado = Leer_Listado(QString::fromUtf8("Producción"), principal);
  const QString uno = QStringLiteral("1");
  ASSERT_TRUE(listado.Celda(uno, QStringLiteral("RP"), QString()))
      << listado.arriba.join(u' ').toStdString() << "\n" << listado.filas.size() << " rows";
  EXPECT_EQ(listado.Celda(uno, QStringLiteral("Leche UC"), QString::fromUtf8("1º Ord.")), QString());
  EXPECT_DOUBLE_EQ(Numero_Celda(listado.Celda(uno, QStringLiteral("Leche UC"), QString::fromUtf8("2º Ord."))), 11.5);
  EXPECT_DOUBLE_EQ(Numero_Celda(listado.Celda(uno, QStringLiteral("Leche UC"), QStringLiteral("Total"))), 11.5);
  EXPECT_NEAR(Numero_Celda(listado.Celda(uno, QStringLiteral("Total UC"), QStringLiteral("% Grasa"))), 3.65, 1e-5);
  EXPECT_EQ(listado.Celda(uno, QStringLiteral("Cel."), QStringLiteral("Som. UC")), QStringLiteral("476000"));
}

// Cow 2, whose breed is damaged: no breed shows, her other data do.
void Mirar_Raza(QWidget*) {
  auto ficha = Ficha(QStringLiteral("2"));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kEventos);
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kDatos);
  EXPECT_EQ(ficha->lblRaza2->text(), QString());
  EXPECT_FALSE(ficha->lblFecha_Nacimiento2->text().isEmpty());
}

// Cow 3, whose service's date is damaged: the service shows without a
// date, every other event with its own, and the chart keeps its calving.
void Mirar_Servicio(QWidget*) {
  auto ficha = Ficha(QStringLiteral("3"));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kEventos);
  const QStringList filas = Filas(*ficha->grdEventos);
  EXPECT_EQ(filas.size(), 11) << filas.join(u'\n').toStdString();
  int sinFecha = 0;
  for (const QString& f : filas) {
    EXPECT_FALSE(f.contains(QStringLiteral("30/12/99"))) << f.toStdString();
    if (f.startsWith(QStringLiteral(" | ")) || f.startsWith(QStringLiteral(" |"))) ++sinFecha;
  }
  EXPECT_EQ(sinFecha, 1) << filas.join(u'\n').toStdString();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == QStringLiteral("3"); }));
  const auto& marcas = ficha->Grafico.Marcas_Lactancia;
  EXPECT_TRUE(std::any_of(marcas.begin() + 1, marcas.end(), [](const Marca_Lactancia& m) { return m.Tipo_Marca == 1; }));
}

// Cow 1's events of codes no event type has: her card shows them as
// unknown, with their dates, and the detail of each says so.
void Mirar_Evento_Desconocido(QWidget*) {
  auto ficha = Ficha(QStringLiteral("1"));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kEventos);
  const QStringList filas = Filas(*ficha->grdEventos);
  const QStringList desconocidos = filas.filter(QStringLiteral("Evento desconocido"));
  ASSERT_EQ(desconocidos.size(), 2) << filas.join(u'\n').toStdString();
  EXPECT_TRUE(desconocidos[0].startsWith(QStringLiteral("01/01/21"))) << desconocidos[0].toStdString();
  for (int f = ficha->grdEventos->FixedRows(); f < ficha->grdEventos->Rows(); ++f) {
    if (!ficha->grdEventos->TextMatrix(f, 1).contains(QStringLiteral("Evento desconocido"))) continue;
    ficha->grdEventos->setRow(f);
    ficha->Mostrar_Detalle_Evento();
    QStringList detalle;
    for (QLabel* l : ficha->lblValorDetalleEvento) detalle << l->text();
    EXPECT_TRUE(detalle.contains(QStringLiteral("Evento desconocido"))) << detalle.join(u'|').toStdString();
  }
}

const QString kEventosDesconocidos[] = {
    QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                   "Fecha_Alta) VALUES (1, 1, 1, '1', '2021-01-01', 999, 1, '2021-01-01')"),
    QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                   "Fecha_Alta) VALUES (1, 1, 1, '1', '2021-02-01', -5, 1, '2021-02-01')")};

const Dano kDanos[] = {
    {"TextoEnCamposNumericos",
     {QStringLiteral("UPDATE Tambos SET N_Ordenes = 'dos', Hectareas_Total = 'muchas'"),
      QStringLiteral("UPDATE Animales SET Categoria = 'vaca', HBA_Padre = 'x' WHERE RP = '2'"),
      QStringLiteral("UPDATE Eventos SET Codigo1 = 'uno', Cod_Evento = 'parto' WHERE RP = '3'")},
     {}},
    {"EnterosCortosFueraDeRango",
     {QStringLiteral("UPDATE Tambos SET N_Ordenes = 1e300, Tipo_Ordene = 70000"),
      QStringLiteral("UPDATE Animales SET Categoria = -1e300, Raza = 40000 WHERE RP = '2'"),
      QStringLiteral("UPDATE Eventos SET Codigo1 = 1e300, Cod_Evento = 32768 WHERE RP = '3'")},
     {}},
    {"EnterosLargosFueraDeRango",
     {QStringLiteral("UPDATE Animales SET HBA_Padre = 1e300, Cod_Origen = 5000000000 WHERE RP = '2'"),
      QStringLiteral("UPDATE Eventos SET HBA_Toro = -5000000000 WHERE RP = '3'")},
     // A server's whole numbers of 32 bits where the program reads 16.
     {QStringLiteral("UPDATE Animales SET Cod_Origen = 100000, N_Evento_Alta = 2000000000 WHERE RP = '2'"),
      QStringLiteral("UPDATE Tambos SET Lote_animales_Actual = 2000000000")}},
    {"NuloEnCadaCampoDeUnaFila", {}, {}},
    {"FechasImposibles",
     {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '0000-00-00', Fecha_Alta = '9999-99-99' WHERE RP = '2'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '9999-99-99' WHERE RP = '3'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '0000-00-00', Fecha_Alta = 'ayer' WHERE RP = '4'"),
      QStringLiteral("UPDATE Tambos SET Fecha_Alta = '2024-02-30', Fecha_Ultimo_Loteo = '0000-00-00'")},
     {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '0000-00-00', Fecha_Alta = '9999-99-99' WHERE RP = '2'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '9999-99-99' WHERE RP = '3'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '0000-00-00', Fecha_Alta = 'ayer' WHERE RP = '4'"),
      QStringLiteral("UPDATE Tambos SET Fecha_Alta = '2024-02-30', Fecha_Ultimo_Loteo = '0000-00-00'")}},
    // (Cow 1 calved again two months ago, her second milking measured.)
    {"TextoEnLaLecheDeUnControl",
     {QStringLiteral("UPDATE Produccion SET Leche1 = 'abc', Leche2 = 11.5 WHERE RP = '1'"),
      QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                     "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, '1', '%1', %2, 1, 1, '%1')")
          .arg(QDate::currentDate().addDays(-60).toString(Qt::ISODate))
          .arg(Codigo_Evento::Parto)},
     {},
     Mirar_Control,
     Listar_Produccion},
    {"CodigoDeRazaFueraDeRango", {QStringLiteral("UPDATE Animales SET Raza = 1e300 WHERE RP = '2'")}, {}, Mirar_Raza},
    {"FechaImposibleDeUnServicio",
     {QStringLiteral("UPDATE Eventos SET Fecha_Evento = '2024-02-30' WHERE RP = '3' AND Cod_Evento = %1")
          .arg(Codigo_Evento::Servicio)},
     {QStringLiteral("UPDATE Eventos SET Fecha_Evento = '2024-02-30' WHERE RP = '3' AND Cod_Evento = %1")
          .arg(Codigo_Evento::Servicio)},
     Mirar_Servicio},
    // A yes/no field holds 0, -1 (or 1) and Null, nothing else.
    {"SiNoInfinito", {QStringLiteral("UPDATE Tambos SET Actualizar_loteo = 1e999")}, {}},
    {"SiNoFueraDeRango", {QStringLiteral("UPDATE Tambos SET Actualizar_loteo = -1e300")}, {}},
    {"SiNoTextoNaN", {QStringLiteral("UPDATE Tambos SET Actualizar_loteo = 'NaN'")}, {}},
    // Several at once, over a row of Nulls and beside texts far longer
    // than their fields: each is named.
    {"VariosALaVez",
     {QStringLiteral("UPDATE Produccion SET Leche1 = 'abc', Leche2 = 11.5 WHERE RP = '1'"),
      QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, "
                     "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, '1', '%1', %2, 1, 1, '%1')")
          .arg(QDate::currentDate().addDays(-60).toString(Qt::ISODate))
          .arg(Codigo_Evento::Parto),
      QStringLiteral("UPDATE Animales SET Raza = 1e300 WHERE RP = '2'"),
      QStringLiteral("UPDATE Tambos SET Actualizar_loteo = 'NaN'"),
      QStringLiteral("UPDATE Eventos SET IniciaNuevaLactancia = 1e999 WHERE RP = '3'"),
      QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '0000-00-00' WHERE RP = '4'"),
      QStringLiteral("UPDATE Animales SET Nombre_Animal = '%1', Lote_1 = '%1' WHERE RP = '5'")
          .arg(QString(10000, u'x'))},
     {},
     Mirar_Control,
     nullptr,
     {QStringLiteral("Eventos")},
     {QStringLiteral("Produccion.Leche1"), QStringLiteral("Animales.Raza"), QStringLiteral("Tambos.Actualizar_loteo"),
      QStringLiteral("Eventos.IniciaNuevaLactancia"), QStringLiteral("Animales.Fecha_Nacimiento")}},
    // Codes no event type has.
    {"CodigosDeEventoDesconocidos",
     {kEventosDesconocidos[0], kEventosDesconocidos[1]},
     {kEventosDesconocidos[0], kEventosDesconocidos[1]},
     Mirar_Evento_Desconocido,
     nullptr,
     {},
     {QStringLiteral("Eventos.Cod_Evento")}},
    {"VariosEnCadaMotor",
     {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '0000-00-00' WHERE RP = '4'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '2024-02-30' WHERE RP = '3' AND Cod_Evento = %1")
          .arg(Codigo_Evento::Servicio)},
     {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '0000-00-00' WHERE RP = '4'"),
      QStringLiteral("UPDATE Eventos SET Fecha_Evento = '2024-02-30' WHERE RP = '3' AND Cod_Evento = %1")
          .arg(Codigo_Evento::Servicio)},
     nullptr,
     nullptr,
     {},
     {QStringLiteral("Animales.Fecha_Nacimiento"), QStringLiteral("Eventos.Fecha_Evento")}},
};

void PrintTo(const Dano& dano, std::ostream* os) { *os << dano.nombre; }

// The fields ("Tabla.Campo") the messages about damaged values name, in
// the order they name them.
QStringList Campos_Nombrados(const QStringList& avisos) {
  QStringList campos;
  static const QRegularExpression kCampo(QStringLiteral("el campo ([^ ,]+) de la tabla ([^ ,:]+)"));
  for (const QString& aviso : avisos)
    for (const QRegularExpressionMatch& m : kCampo.globalMatch(aviso)) campos << m.captured(2) + u'.' + m.captured(1);
  return campos;
}

class RecorridoDanado : public RecorridoMenus, public ::testing::WithParamInterface<Dano> {};

std::string NombreDano(const ::testing::TestParamInfo<Dano>& info) { return info.param.nombre; }

}  // namespace

// The program opens on the damaged farm, every command runs without the
// event guard firing or an error's message, and the damage is reported once
// (a message naming where it is, a row in the operations log).
TEST_P(RecorridoDanado, TheProgramOpensRunsEveryCommandAndReportsTheDamageOnce) {
  const Dano& dano = GetParam();
  const bool nulos = std::string_view(dano.nombre) == "NuloEnCadaCampoDeUnaFila";
  const bool servidor = testing_support::En_Servidor();
  if (servidor && !nulos && dano.servidor.isEmpty()) GTEST_SKIP() << "the server's typed columns refuse this damage";
  Iniciar();
  Cerrar();
  Tambo_Uno();
  Rebano(5);
  Control_Lechero(5);
  QStringList sentencias = servidor ? dano.servidor : dano.archivo;
  if (nulos) {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    sentencias = Nulos(base, kTablasNulas);
    base.Close();
  } else if (!dano.nulas.isEmpty()) {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    sentencias = Nulos(base, dano.nulas) + sentencias;
    base.Close();
  }
  Guardar(sentencias);
  const QStringList antes = Volcado();
  Iniciar();
  // The start, and looking at the damaged rows (which names the damage if
  // the start did not read it), write nothing.
  if (dano.mirar) dano.mirar(menu_);
  if (!nulos) {
    EXPECT_TRUE(testing_support::WaitUntil(
        [&] { return !textos_.filter(QRegularExpression(QStringLiteral("dañados? fuera del programa"))).isEmpty(); }));
  }
  EXPECT_EQ(Diferencias(antes, Volcado()), "");
  if (dano.listar) dano.listar(menu_);
  EXPECT_GT(Recorrer(), 20) << corridos_.join(u' ').toStdString() << "\n" << textos_.join(u'\n').toStdString();
  EXPECT_EQ(fallas_.join(u'\n').toStdString(), "");
  EXPECT_EQ(Errores_Mostrados().join(u'\n').toStdString(), "");
  const QStringList avisos = textos_.filter(QRegularExpression(QStringLiteral("dañados? fuera del programa")));
  if (!nulos) {
    // Each field is named once, in whichever message it came, and has its
    // row in the log.
    ASSERT_FALSE(avisos.isEmpty()) << textos_.join(u'\n').toStdString();
    const QStringList nombrados = Campos_Nombrados(avisos);
    EXPECT_EQ(QSet<QString>(nombrados.begin(), nombrados.end()).size(), nombrados.size())
        << avisos.join(u'\n').toStdString();
    for (const QString& campo : dano.nombrados)
      EXPECT_TRUE(nombrados.contains(campo, Qt::CaseInsensitive))
          << campo.toStdString() << "\n" << avisos.join(u'\n').toStdString();
    Cerrar();
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
    EXPECT_EQ(base.Scalar(QStringLiteral("SELECT count(*) FROM Operaciones WHERE Cod_Operacion = 203")).toInt(),
              nombrados.size());
    base.Close();
  } else {
    // Null is the designed default of every field but an event's code,
    // which says what the event is: there it is damage, named once.
    EXPECT_EQ(Campos_Nombrados(avisos), QStringList{QStringLiteral("Eventos.Cod_Evento")})
        << avisos.join(u'\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Danos, RecorridoDanado, ::testing::ValuesIn(kDanos), NombreDano);
