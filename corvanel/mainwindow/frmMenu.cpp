/*
 * Runs the main window: a painted desktop surface with its header, panels and shortcut icons, and
 * the path from Qt's window events to the work of the session. Loading, activation and unloading
 * go through optional hooks in Ganchos_Sesion, with flags that keep an activation from nesting and
 * let the unloading run once. Timer_Seleccion then completes an activation from the event loop,
 * with the window disabled meanwhile. Form_Resize places the date, background, colours and panels,
 * but hands a window that is too small to tmrAjustarTamano, which enlarges it. Positions are in
 * twips and are turned into pixels for drawing.
 */
#include "corvanel/mainwindow/frmMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <optional>
#include <utility>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/network_wait.h"
#include "common/util/cl_funciones.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/colores_entorno.h"
#include "common/util/fechas_texto.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/lots/loteo.h"
#include "pictolan/CImagenesCorvanelo.h"

using namespace Medidas_Twips;

namespace {

constexpr controls::OleColor kVerdeEscritorio = controls::Rgb(50, 128, 90);
// The smallest window, in twips, that Form_Resize will lay out. At 15 twips per pixel, 7000 by
// 6000 is about 467 by 400 pixels.
constexpr double kAnchoMinimo = 7000;
constexpr double kAltoMinimo = 6000;

controls::OleColor Ole(QRgb color) { return controls::Rgb(qRed(color), qGreen(color), qBlue(color)); }

QFont Fuente_Encabezado(const QFont& base) {
  QFont fuente = base;
  fuente.setPointSizeF(9.75);
  fuente.setBold(true);
  return fuente;
}

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* etiqueta = new QLabel(texto, padre);
  etiqueta->setObjectName(nombre);
  // Without a background of its own the label lets the picture of the surface show through behind
  // its text.
  etiqueta->setAttribute(Qt::WA_TranslucentBackground);
  return etiqueta;
}

void Color_Texto(QLabel* etiqueta, const QColor& color) {
  QPalette paleta = etiqueta->palette();
  paleta.setColor(QPalette::WindowText, color);
  etiqueta->setPalette(paleta);
}

}  // namespace

// ---------------------------------------------------------------------------
// Desktop surface

Superficie_Escritorio::Superficie_Escritorio(QWidget* parent) : QWidget(parent) {}

void Superficie_Escritorio::setBackColor(controls::OleColor color) {
  backColor_ = color;
  update();
}

void Superficie_Escritorio::setImagen(const QImage& imagen) {
  imagen_ = imagen;
  update();
}

// Gives the colour seen at a point of the surface. The picture is drawn unscaled from the top left
// corner, so a surface pixel and a picture pixel have the same coordinates. Without a picture, or
// at a point outside it, the answer is the plain background colour.
controls::OleColor Superficie_Escritorio::Color_En(double xTwips, double yTwips) const {
  const int x = platform::TwipsToPixelsX(xTwips);
  const int y = platform::TwipsToPixelsY(yTwips);
  if (!imagen_.isNull() && imagen_.valid(x, y)) return Ole(imagen_.pixel(x, y));
  return backColor_;
}

void Superficie_Escritorio::paintEvent(QPaintEvent*) {
  QPainter pintor(this);
  // The plain colour goes first: it is all there is without a picture, and it covers what a
  // smaller picture leaves free, as when the surface has grown and the picture has not yet been
  // made again.
  pintor.fillRect(rect(), controls::ToQColor(backColor_, palette()));
  if (!imagen_.isNull()) pintor.drawImage(0, 0, imagen_);
}

// ---------------------------------------------------------------------------
// Window

frmMenu::frmMenu(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMenu"));
  setWindowTitle(QString::fromLatin1(vb::kProgramTitle));
  resize(platform::TwipsToPixelsX(12000), platform::TwipsToPixelsY(9000));
  Crear_Controles();
  Crear_Menus();
  Conectar_Paneles();
  // The last filter installed sees the events first.
  installEventFilter(this);

  // Activations that come from another window of the program are the
  // window's own activations; coming back from another program is not. Nor
  // is the end of a wait on the network: its window belongs to the
  // operation that waited, and reading the farm again after it would, on a
  // server that others write to, wait again without end.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* ventana) {
    // The focus window is null when the focus leaves the program, so a visit to another program
    // does not set the flag. Only top-level windows with an object name count; event() reads the
    // flag at the next activation.
    if (!ventana || ventana == windowHandle()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == ventana && !w->objectName().isEmpty() && !dynamic_cast<dao::WaitWindow*>(w))
        otraVentanaActiva_ = true;
    }
  });
}

frmMenu::~frmMenu() = default;

void frmMenu::Crear_Controles() {
  Contenedor = new Superficie_Escritorio(this);
  Contenedor->setObjectName(QStringLiteral("Contenedor"));
  Contenedor->setBackColor(kVerdeEscritorio);
  // Each activation hides the surface while it refreshes it: it keeps the
  // client area's size meanwhile, so that what is laid out on it fits.
  QSizePolicy politica = Contenedor->sizePolicy();
  politica.setRetainSizeWhenHidden(true);
  Contenedor->setSizePolicy(politica);
  setCentralWidget(Contenedor);
  Contenedor->hide();

  // Makes a stopped timer that, once started, repeats until its handler stops it. The interval of
  // 1 ms serves to run the work from the event loop, after the code that started the timer has
  // returned.
  const auto temporizador = [this](const char* nombre, int intervalo, void (frmMenu::*tick)()) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setInterval(intervalo);
    connect(t, &QTimer::timeout, this, tick);
    return t;
  };
  tmrAjustarTamano = temporizador("tmrAjustarTamano", 1, &frmMenu::tmrAjustarTamano_Timer);
  Timer_Seleccion = temporizador("Timer_Seleccion", 1, &frmMenu::Timer_Seleccion_Timer);
  Timer1 = temporizador("Timer1", 1, &frmMenu::Timer1_Timer);
  tmrIcono = temporizador("tmrIcono", 300, &frmMenu::tmrIcono_Timer);

  // Header: the captions with their dark shadows, the name and number boxes.
  const QFont fuente = Fuente_Encabezado(font());
  const auto titulo = [&](const char* nombre, const char* texto, double left, double top, double width) {
    QLabel* e = Etiqueta(Contenedor, QString::fromLatin1(nombre), QString::fromUtf8(texto));
    e->setFont(fuente);
    Color_Texto(e, QColor(224, 224, 224));
    Ubicar(e, left, top, width, 300);
    return e;
  };
  // Copies a caption in black, 45 twips to the right and down, under the same name with a 2 added.
  // The caption at 1095, 375 thus gets its shadow at about 1140, 420. It reads the position of the
  // caption, which must therefore be placed first.
  const auto sombra = [&](QLabel* de) {
    QLabel* e = Etiqueta(Contenedor, de->objectName() + QLatin1Char('2'), de->text());
    e->setFont(fuente);
    Color_Texto(e, Qt::black);
    Ubicar(e, Left(de) + 45, Top(de) + 45, Width(de), 300);
    e->hide();
    return e;
  };
  const auto caja = [&](const char* nombre, double left, double top, double width) {
    auto* k = new Corvanelo::KVlabel(Contenedor);
    k->setObjectName(QString::fromLatin1(nombre));
    k->setFont(fuente);
    k->setSpecialEffect(2);
    Ubicar(k, left, top, width, 300);
    return k;
  };
  lblEntidad = titulo("lblEntidad", " Entidad:", 1095, 375, 990);
  lblProductor = titulo("lblProductor", " Productor:", 840, 765, 1230);
  lblEstablecimiento = titulo("lblEstablecimiento", " Establecimiento:", 165, 1170, 1890);
  lblLabel_Tambo = titulo("lblLabel_Tambo", " Tambo:", 3120, 1170, 945);
  lblEntidad2 = sombra(lblEntidad);
  lblProductor2 = sombra(lblProductor);
  lblEstablecimiento2 = sombra(lblEstablecimiento);
  lblLabel_Tambo2 = sombra(lblLabel_Tambo);
  // The shadows were created after the captions and so lie above them; raising the captions puts
  // the light text back on top.
  for (QLabel* e : {lblEntidad, lblProductor, lblEstablecimiento, lblLabel_Tambo}) e->raise();
  lblNombre_Entidad = caja("lblNombre_Entidad", 2190, 375, 900);
  lblN_Entidad = caja("lblN_Entidad", 3240, 375, 450);
  lblNombre_Productor = caja("lblNombre_Productor", 2190, 765, 900);
  lblN_Productor = caja("lblN_Productor", 3240, 765, 450);
  lblNombre_Est = caja("lblNombre_Est", 2190, 1170, 900);
  lblN_Tambo = caja("lblN_Tambo", 4200, 1170, 450);

  lblNo_Oficial = Etiqueta(Contenedor, QStringLiteral("lblNo_Oficial"), QStringLiteral("(No Oficial)"));
  Color_Texto(lblNo_Oficial, controls::ToQColor(0x80000006));  // the system's window-frame colour
  Ubicar(lblNo_Oficial, 3900, 420, 1005, 195);
  lblNo_Oficial->hide();

  lblAux = new QLabel(Contenedor);
  lblAux->setObjectName(QStringLiteral("lblAux"));
  lblAux->setFont(fuente);
  lblAux->hide();

  cmdSeleccionar = new Corvanelo::CommandButton(Contenedor);
  cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
  cmdSeleccionar->setCaption(QStringLiteral("&Seleccionar Tambo..."));
  cmdSeleccionar->setToolTipText(QStringLiteral("Presione para cambiar de tambo"));
  Ubicar(cmdSeleccionar, 2190, 1680, 1995, 350);
  connect(cmdSeleccionar, &Corvanelo::CommandButton::Click, this, &frmMenu::cmdSeleccionar_Click);

  Label_Fecha = Etiqueta(Contenedor, QStringLiteral("Label_Fecha"), QStringLiteral("Fecha"));
  Label_Fecha->setFont(fuente);
  Label_Fecha->adjustSize();
  lblVersionPrograma = Etiqueta(Contenedor, QStringLiteral("lblVersionPrograma"), QStringLiteral("versión"));
  lblVersionPrograma->adjustSize();

  // Panels: start-up guide and backup reminder.
  const auto panel = [&](const char* nombre, double height) {
    auto* p = new QWidget(Contenedor);
    p->setObjectName(QString::fromLatin1(nombre));
    p->setAutoFillBackground(true);
    // The top of 0 is provisional: Form_Resize moves both panels near the lower edge, according to
    // their heights.
    Ubicar(p, 180, 0, 2715, height);
    p->hide();
    return p;
  };
  const auto texto_panel = [&](QWidget* p, const QString& nombre, const char* texto, double top, double height) {
    QLabel* e = Etiqueta(p, nombre, QString::fromUtf8(texto));
    e->setWordWrap(true);
    Ubicar(e, 60, top, 2595, height);
    return e;
  };
  picGuia = panel("picGuia", 1620);
  lbl[3] = texto_panel(picGuia, QStringLiteral("lbl"), "Guía inicial", 60, 255);
  lblTextoGuia = texto_panel(picGuia, QStringLiteral("lblTextoGuia"), "", 360, 900);
  lblComoGuia = texto_panel(picGuia, QStringLiteral("lblComoGuia"), "Más información", 1300, 255);
  picAvisoBackup = panel("picAvisoBackup", 2355);
  lbl[0] = texto_panel(picAvisoBackup, QStringLiteral("lbl"), "Aviso", 60, 255);
  lbl[1] = texto_panel(picAvisoBackup, QStringLiteral("lbl"), "Sería necesario hacer una copia de seguridad (backup).",
                       360, 900);
  lblUltimoBackup = texto_panel(picAvisoBackup, QStringLiteral("lblUltimoBackup"), "Ultimo backup:", 1320, 255);
  lblDetallesAvisoBackup =
      texto_panel(picAvisoBackup, QStringLiteral("lblDetallesAvisoBackup"), "Detalles", 1980, 255);

  // Shortcuts: the first icon and its caption, as the shortcut work copies them.
  auto* icono = new QLabel(Contenedor);
  icono->setObjectName(QStringLiteral("Icono"));
  icono->hide();
  Icono.append(icono);
  QLabel* titulo_icono = Etiqueta(Contenedor, QStringLiteral("lblIcono"), QStringLiteral("Label1"));
  titulo_icono->hide();
  lblIcono.append(titulo_icono);
  // The events of the icon, its caption and the bare surface also go through eventFilter, and from
  // there to Evento_Accesos, before the widgets handle them.
  for (QWidget* w : {static_cast<QWidget*>(icono), static_cast<QWidget*>(titulo_icono), static_cast<QWidget*>(Contenedor)})
    w->installEventFilter(this);

  Caja_Dialogo = new Corvanelo::CommonDialogEx(Contenedor);
  Caja_Dialogo->setObjectName(QStringLiteral("Caja_Dialogo"));
  Caja_Dialogo->hide();
}

// ---------------------------------------------------------------------------
// Session events

void frmMenu::Form_Load() {
  if (Ganchos_Sesion.Cargar) Ganchos_Sesion.Cargar(*this);
}

void frmMenu::Form_Activate() {
  // The hook may open dialogs, and closing one activates this window again while the hook is still
  // running. Such a nested activation is dropped here instead of starting the work a second time.
  if (activando_) return;
  activando_ = true;
  try {
    if (Ganchos_Sesion.Activar) Ganchos_Sesion.Activar(*this);
  } catch (const vb::RuntimeError& e) {
    activando_ = false;
    if (Ganchos_Sesion.Error_No_Controlado) Ganchos_Sesion.Error_No_Controlado(e);
    // The error may have cut the hook short with the window disabled or the hourglass showing, so
    // both are put back for the user to go on working.
    setEnabled(true);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  }
  activando_ = false;
  // The dialogs of this activation do not call for another one.
  otraVentanaActiva_ = false;
}

bool frmMenu::event(QEvent* event) {
  const bool resultado = QMainWindow::event(event);
  if (event->type() == QEvent::WindowActivate && !descargado_ &&
      (Primera_Activacion || Cerrar_Al_Activar || otraVentanaActiva_)) {
    // Made active again from another window of the program with the same
    // farm (another chosen is the user's work), it reads again what others
    // changed: work the user did not start, which waits on the server
    // without a window of its own and reports nothing of the network (the
    // next activation reads it again), and so does the completion its
    // selection timer runs.
    std::optional<dao::UnaskedWork> sin_pedir;
    // The mark is made only for a repeated activation with the farm already shown. The first
    // activation, one that is to close the window and one after a change of farm leave it empty.
    // Being declared outside this condition, it lasts until Form_Activate has returned.
    if (!Primera_Activacion && !Cerrar_Al_Activar && CL_Funciones::Codigo_Tambo_Actual(false) == Tambo_Mostrado)
      sin_pedir.emplace();
    Form_Activate();
  }
  return resultado;
}

void frmMenu::closeEvent(QCloseEvent* event) {
  if (!descargado_) {
    // Set before the hook runs, so that a second close event, an activation or a tick of
    // Timer_Seleccion during the unloading starts nothing. An error of the hook is reported, but
    // the window closes all the same.
    descargado_ = true;
    try {
      if (Ganchos_Sesion.Descargar) Ganchos_Sesion.Descargar(*this);
    } catch (const vb::RuntimeError& e) {
      if (Ganchos_Sesion.Error_No_Controlado) Ganchos_Sesion.Error_No_Controlado(e);
    }
  }
  event->accept();
}

// Every key that reaches the window, before the menu bar takes the Alt key
// for itself.
bool frmMenu::eventFilter(QObject* objeto, QEvent* event) {
  // Bit 4 of the shift code is the Alt key. The modifiers are those in force just after the event,
  // so pressing Alt sets the field and releasing it clears it. The event is not consumed here and
  // goes on to the shortcut handling.
  if (objeto == this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    Alt_Presionada = (controls::ShiftCode(static_cast<QKeyEvent*>(event)->modifiers()) & 4) != 0;
  // A true result ends the event here: neither the base class nor the widget it was meant for gets
  // it.
  if (Evento_Accesos(objeto, event)) return true;
  return QMainWindow::eventFilter(objeto, event);
}

// ---------------------------------------------------------------------------
// Layout

void frmMenu::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void frmMenu::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first showing lays the surface out on the size the window has now
  // (a maximised start may have had no resize since its load ended).
  if (!event->spontaneous()) Form_Resize();
}

void frmMenu::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  Form_Paint();
}

// Composes the date, with its first letter in upper case, and the program title with its three
// version numbers. It is called on painting and on resizing, so a new day shows with the first
// painting after midnight.
void frmMenu::Form_Paint() {
  QString fecha = Funciones::Fecha_Larga(vb::Date::FromQDate(QDate::currentDate()));
  if (!fecha.isEmpty()) fecha[0] = fecha[0].toUpper();
  const QString textoFecha = QLatin1Char(' ') + fecha + QLatin1Char(' ');
  const QString textoVersion = QString::fromLatin1(vb::kProgramTitle) + QStringLiteral(" versión ") +
                               QStringLiteral("%1.%2.%3")
                                   .arg(Version_Programa::Mayor)
                                   .arg(Version_Programa::Menor)
                                   .arg(Version_Programa::Revision);
  // Only a change is written, so that painting never asks for more painting.
  bool cambio = false;
  if (Label_Fecha->text() != textoFecha) {
    Label_Fecha->setText(textoFecha);
    Label_Fecha->adjustSize();
    cambio = true;
  }
  if (lblVersionPrograma->text() != textoVersion) {
    lblVersionPrograma->setText(textoVersion);
    lblVersionPrograma->adjustSize();
    cambio = true;
  }
  // A text of another length (the date at midnight) keeps its right edge.
  if (cambio && fechaUbicada_) Ubicar_Fecha_Version();
}

// Works from the right edge leftwards, so the date must be placed before the version, which is
// measured from it. On a surface 12000 twips wide, a date of 3000 starts at 12000 - 3000 - 500 =
// 8500, and a version of 1500 at 8500 - 1500 - 360 = 6640. The version is centred on the height of
// the date. Setting fechaUbicada_ lets Form_Paint repeat this when a text changes.
void frmMenu::Ubicar_Fecha_Version() {
  fechaUbicada_ = true;
  Label_Fecha->adjustSize();
  setTop(Label_Fecha, Height(Contenedor) - 500);
  setLeft(Label_Fecha, Width(Contenedor) - Width(Label_Fecha) - 500);
  setTop(lblVersionPrograma, Top(Label_Fecha) + Height(Label_Fecha) / 2 - Height(lblVersionPrograma) / 2);
  setLeft(lblVersionPrograma, Left(Label_Fecha) - Width(lblVersionPrograma) - 360);
}

void frmMenu::Mostrar_Titulos_Encabezado(bool visibles) {
  for (QLabel* e : {lblEntidad, lblProductor, lblEstablecimiento, lblLabel_Tambo}) e->setVisible(visibles);
}

bool frmMenu::Fondo_Claro_Encabezado() const {
  // Samples a single point, at the top of the first caption and a little under a third of the way
  // along it: 1095 + 990 / 3.5 is about 1378 twips. It reads the picture held by the surface, so
  // the new background must be set before this is asked. A grey level of 123 or more counts as
  // light, and the light grey captions are then hidden.
  const controls::OleColor color = Contenedor->Color_En(Left(lblEntidad) + Width(lblEntidad) / 3.5, Top(lblEntidad));
  return Funciones::Nivel_Gris(static_cast<qint32>(color)) >= 123;
}

// Prepares the chosen picture at the size of the surface and hands it over. A picture that cannot
// be obtained or is empty gives false and leaves the surface untouched; Form_Resize then falls
// back to the plain colour.
bool frmMenu::Pintar_Imagen_Fondo() {
  QImage imagen;
  try {
    imagen = CImagenesCorvanelo().ImagenFondo(Imagen_Fondo);
  } catch (const vb::RuntimeError&) {
    return false;
  }
  if (imagen.isNull() || imagen.width() <= 0) return false;

  const QSize superficie = Contenedor->size();
  QImage lienzo(superficie, QImage::Format_RGB32);
  lienzo.fill(controls::ToQColor(Contenedor->BackColor()));
  const double sw = superficie.width();
  const double sh = superficie.height();
  const double r = static_cast<double>(imagen.height()) / imagen.width();
  QRectF destino;
  // The picture keeps its proportions and covers the whole surface, and what exceeds it is cut off
  // equally on both sides. An 800 by 600 picture has r = 0.75. On a surface of 1000 by 500, 0.5 is
  // below that, so it is drawn 1000 by 750 from y = -125. On 600 by 600, 1 is not, so it is drawn
  // 800 by 600 from x = -100. Testing sw first avoids dividing by zero.
  if (sw > 0 && sh / sw < r) {
    const double alto = sw * r;
    destino = QRectF(0, (sh - alto) / 2, sw, alto);
  } else {
    const double ancho = sh / r;
    destino = QRectF((sw - ancho) / 2, 0, ancho, sh);
  }
  {
    // The block ends the painter before the canvas is handed to the surface, so the drawing is
    // finished by then.
    QPainter pintor(&lienzo);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawImage(destino, imagen);
  }
  Contenedor->setImagen(lienzo);
  return true;
}

void frmMenu::Form_Resize() {
  const Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(this);
  // Nothing is laid out at a size that is about to change; the resize that follows the timer's
  // correction comes back through here.
  if (g.Width < kAnchoMinimo || g.Height < kAltoMinimo) {
    tmrAjustarTamano->start();
    return;
  }
  // Until the load has ended the layout waits; the first showing or a later resize calls again. A
  // minimised window has no useful size to lay out.
  if (!Carga_Terminada || isMinimized()) return;

  // The surface follows the client area by itself.
  Form_Paint();
  // Both positions depend on the widths of the texts, which Form_Paint has just brought up to
  // date.
  Ubicar_Fecha_Version();

  if (Imagen_Fondo > 0 && Pintar_Imagen_Fondo()) {
    // The button takes the mean of the background colours at its top left and bottom right
    // corners, to blend with the picture. The colours come from the picture just set on the
    // surface.
    const controls::OleColor arriba = Contenedor->Color_En(Left(cmdSeleccionar), Top(cmdSeleccionar));
    const controls::OleColor abajo = Contenedor->Color_En(Left(cmdSeleccionar) + Width(cmdSeleccionar),
                                                          Top(cmdSeleccionar) + Height(cmdSeleccionar));
    cmdSeleccionar->setBackColor(static_cast<controls::OleColor>(
        Funciones::Color_Medio(static_cast<qint32>(arriba), static_cast<qint32>(abajo))));
    Mostrar_Titulos_Encabezado(!Fondo_Claro_Encabezado());
    Fijar_Escala_Pantalla();
  } else {
    Contenedor->setImagen({});
    Mostrar_Titulos_Encabezado(true);
    cmdSeleccionar->setBackColor(Contenedor->BackColor());
  }

  // The grid step is 650 by 450 twips times the screen scale, rounded to the nearest whole number
  // and, at an exact half, to the even one. With a scale of 3 by 2.25 this gives 1950, and 1012.5
  // becomes 1012.
  Paso_Grilla_X = static_cast<qint32>(vb::RoundHalfEven(Escala_Pantalla.X * 650.0));
  Paso_Grilla_Y = static_cast<qint32>(vb::RoundHalfEven(Escala_Pantalla.Y * 450.0));
  // Each panel ends 800 twips short of the height of the window. In a window 9000 high, the panel
  // of 2355 starts at 5845 and the one of 1620 at 6580.
  for (QWidget* panel : {picAvisoBackup, picGuia}) setTop(panel, g.Height - Height(panel) - 800);
}

// Enlarges a window that is too small, in two ticks. The first notes which side is short, keeps
// the position and the other side, and disables and enables the window again. The second, known by
// the tag, applies the size and stops the timer. A window of 5000 by 8000 becomes 7000 by 8000. If
// the window has grown enough before the first tick, nothing is noted and that tick just stops the
// timer.
void frmMenu::tmrAjustarTamano_Timer() {
  const Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(this);
  if (tmrAjustarTamanoTag_.isEmpty()) {
    if (g.Width < kAnchoMinimo) {
      anchoChico_ = true;
      altoGuardado_ = g.Height;
      arribaGuardado_ = g.Top;
      izquierdaGuardada_ = g.Left;
      setEnabled(false);
    }
    if (g.Height < kAltoMinimo) {
      altoChico_ = true;
      anchoGuardado_ = g.Width;
      izquierdaGuardada_ = g.Left;
      arribaGuardado_ = g.Top;
      setEnabled(false);
    }
  }
  if (!isEnabled()) {
    setEnabled(true);
    tmrAjustarTamanoTag_ = QStringLiteral("1");
    return;
  }
  tmrAjustarTamanoTag_.clear();
  if (anchoChico_ && altoChico_) {
    // With both sides short the size is applied only in the normal state, so a minimised,
    // maximised or full-screen window is left as it is.
    if (windowState() == Qt::WindowNoState)
      Rutinas::Aplicar_Geometria(this, {izquierdaGuardada_, arribaGuardado_, kAnchoMinimo, kAltoMinimo});
  } else if (anchoChico_) {
    Rutinas::Aplicar_Geometria(this, {izquierdaGuardada_, arribaGuardado_, kAnchoMinimo, altoGuardado_});
  } else if (altoChico_) {
    Rutinas::Aplicar_Geometria(this, {izquierdaGuardada_, arribaGuardado_, anchoGuardado_, kAltoMinimo});
  }
  // The notes are cleared for the next correction; a side left marked would be enlarged again from
  // old values.
  anchoChico_ = altoChico_ = false;
  tmrAjustarTamano->stop();
}

// ---------------------------------------------------------------------------
// Deferred completion of a context change, and the one-shot timers

void frmMenu::Timer_Seleccion_Timer() {
  // The session unloaded (the window closed, its deletion still to come):
  // nothing is read again. A wait on the server during the unload holds
  // the timer armed by the last activation and starts it again after.
  if (descargado_) {
    // The timer repeats, so returning without stopping it would bring the same tick back every
    // millisecond.
    Timer_Seleccion->stop();
    return;
  }
  // A wait on the server runs the event loop, and an activation meanwhile
  // arms the timer again: that tick does not run inside this one, but once
  // after it.
  if (Seleccion_En_Curso_) {
    Timer_Seleccion->stop();
    Seleccion_Pendiente_ = true;
    return;
  }
  Seleccion_En_Curso_ = true;
  std::optional<dao::UnaskedWork> sin_pedir;
  // When the activation was not asked for by the user, the mark covers all the work below, until
  // this function returns.
  if (Seleccion_Sin_Pedir_) sin_pedir.emplace();
  // Runs however the function is left, also by an exception; otherwise the flag would stay set and
  // every later tick would only be put off. The exchange reads and clears the pending mark at
  // once, so however many ticks were put off, the timer is started again a single time.
  const auto fin = qScopeGuard([this] {
    Seleccion_En_Curso_ = false;
    if (std::exchange(Seleccion_Pendiente_, false)) Timer_Seleccion->start();
  });
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The user cannot act on the window while the records are being opened, even if a wait lets the
  // event loop run; it is enabled again at the end, whether or not the work was done.
  setEnabled(false);
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([this] {
    CL_Rutinas::Abrir_Animales(true, false);
    CL_Rutinas::Abrir_Eventos(true, false);
    // Stopped as soon as the animals and events are open, so that the work that follows is not
    // interrupted by further ticks.
    Timer_Seleccion->stop();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    Conf_Pantalla();
    // Hay_Tambos is tested first, so the field is read only when there are farms.
    if (Hay_Tambos && CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Actualizar_loteo")))) {
      bool invalidar = true;
      CL_Rutinas::Hacer_Loteo(invalidar);
    }
    Mostrar_Guia_Inicial();
    Verificar_Aviso_Backup();
  });
  // The failure may have come before the stop inside the work, and a timer still running would
  // start everything again.
  if (!hecho) Timer_Seleccion->stop();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  setEnabled(true);
}

// Expresses the screen in relation to 9600 by 7200 twips, which is 640 by 480 pixels at 15 twips
// per pixel. A screen of 1920 by 1080 at that density gives 28800 / 9600 = 3 and 16200 / 7200 =
// 2.25.
void frmMenu::Fijar_Escala_Pantalla() {
  const QRect pantalla = Pantalla::Geometria();
  Escala_Pantalla.X = static_cast<float>(pantalla.width() * platform::TwipsPerPixelX() / 9600.0);
  Escala_Pantalla.Y = static_cast<float>(pantalla.height() * platform::TwipsPerPixelY() / 7200.0);
}

void frmMenu::Timer1_Timer() {
  // Stopped before the hook is called, so that a hook that runs the event loop is not called again
  // by another tick.
  Timer1->stop();
  if (Ganchos_Sesion.Descargar_Inicial) Ganchos_Sesion.Descargar_Inicial();
}

// Its one tick, 300 ms after the start, only ends the running state of the timer.
void frmMenu::tmrIcono_Timer() { tmrIcono->stop(); }
