/*
 * Puts text, lines, boxes and pictures placed in twips on a printer, a PDF file or a recording,
 * and keeps one printer object for the whole program. The base class holds position, font and
 * page; a drawing call asks the virtual Pintor for a painter, draws if it gets one, then passes a
 * stroke to Anotar, which marks the document open. With a Qt printer the first Pintor call begins
 * the document, after asking where it goes if so set up, and EndDoc ends it. Printer() changes to
 * another printer only between documents.
 */
#include "corvanel/shared/impresora.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <optional>

#include "common/platform/dialogs.h"

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/textos.h"
#include "corvanel/base/configuracion.h"

namespace Impresion {

namespace {

[[noreturn]] void Error_Impresora() {
  throw vb::RuntimeError(vb::err::PrinterError, vb::ErrorDescription(vb::err::PrinterError));
}

// Where a document goes when the system has no printer: the print dialog,
// with a PDF file proposed. The answer names the PDF file
// ("outputFileName") or a printer chosen in the dialog ("printerName");
// none when the dialog was cancelled.
std::optional<QVariantMap> Preguntar_Salida(QPrinter& printer, const QString& propuesta) {
  const platform::DialogRequest pedido{platform::DialogKind::Print, {}, {}, 0,
                                       QVariantMap{{QStringLiteral("outputFileName"), propuesta}}};
  const platform::DialogAnswer respuesta = platform::AskUser(pedido, [&]() -> platform::DialogAnswer {
    // Set before the dialog is built, so that it opens on the proposed PDF file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(propuesta);
    QPrintDialog dialogo(&printer, QApplication::activeWindow());
    dialogo.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialogo.exec() != QDialog::Accepted) return {vb::vbCancel, {}};
    return {vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), printer.outputFileName()},
                                  {QStringLiteral("printerName"), printer.printerName()}}};
  });
  if (respuesta.button != vb::vbOK) return std::nullopt;
  return respuesta.value.toMap();
}

// The program's printer, or a PDF file: a QPrinter with its painter, begun
// at the first stroke. When `preguntar`, each document first asks where it
// goes (Preguntar_Salida); a document cancelled there, or whose file cannot
// be written, prints nothing.
class Impresora_Qt final : public Impresora {
 public:
  // Points become twips by 20: a width of 595 points is 11900. The base class is initialised
  // before the members, so `printer` still owns the device when its sizes are read; the base keeps
  // a plain pointer to what printer_ then owns.
  explicit Impresora_Qt(std::unique_ptr<QPrinter> printer, bool preguntar = false)
      : Impresora(printer.get(), printer->pageLayout().paintRectPoints().width() * 20.0,
                  printer->pageLayout().paintRectPoints().height() * 20.0,
                  printer->pageLayout().fullRectPoints().height() * 20.0, false),
        printer_(std::move(printer)), preguntar_(preguntar) {}
  // Ends a document left open while its printer still exists.
  ~Impresora_Qt() override {
    if (pintor_.isActive()) pintor_.end();
  }

 protected:
  // Once a document is dropped, each later stroke gets no painter and asks nothing more, until
  // Terminar clears the mark.
  QPainter* Pintor() override {
    if (descartado_) return nullptr;
    if (!pintor_.isActive()) {
      // The destination is settled before begin, because a QPrinter's format and file cannot be
      // changed while it is painting.
      if (preguntar_ && !Elegir_Salida(Archivo_PDF_Propuesto(Titulo_Documento()))) return nullptr;
      // A file that cannot be written: the user is told which folder refused
      // it and chooses again, or cancels and the document prints nothing.
      while (!pintor_.begin(printer_.get())) {
        if (!preguntar_) Error_Impresora();
        const QString archivo = printer_->outputFileName();
        // No file name means a real printer was chosen. There is no other folder to offer, so the
        // document is dropped after the message.
        if (archivo.isEmpty()) {
          descartado_ = true;
          vb::MsgBox(QStringLiteral("No se pudo imprimir en la impresora ") + printer_->printerName(),
                     vb::vbOKOnly | vb::vbExclamation);
          return nullptr;
        }
        const QFileInfo info(archivo);
        vb::MsgBox(QStringLiteral("No se pudo escribir el archivo \"%1\" en la carpeta %2. Elija otra carpeta.")
                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())),
                   vb::vbOKOnly | vb::vbExclamation);
        if (!Elegir_Salida(archivo)) return nullptr;
      }
    }
    return &pintor_;
  }
  void Pagina_Siguiente() override {
    // Pintor() begins the document if nothing was drawn yet, so a page change before the first
    // stroke leaves a blank first page. For a dropped document it gives null and no page is asked
    // for.
    if (Pintor() && !printer_->newPage()) Error_Impresora();
  }
  void Terminar() override {
    // Cleared before the painter is ended, so that the next document can ask again even if this
    // one fails here. A document without strokes never began and has nothing to end.
    descartado_ = false;
    if (pintor_.isActive() && !pintor_.end()) Error_Impresora();
  }

 private:
  // Asks where this document goes, proposing the file `propuesta`; false
  // (the document is dropped) when the dialog is cancelled.
  bool Elegir_Salida(const QString& propuesta) {
    const auto salida = Preguntar_Salida(*printer_, propuesta);
    if (!salida) {
      descartado_ = true;
      return false;
    }
    const QString archivo = salida->value(QStringLiteral("outputFileName")).toString();
    const QString nombre = salida->value(QStringLiteral("printerName")).toString();
    // A file name wins over a printer name; only a printer name by itself leads to native output.
    if (archivo.isEmpty() && !nombre.isEmpty()) {
      printer_->setOutputFormat(QPrinter::NativeFormat);
      printer_->setPrinterName(nombre);
    } else {
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(archivo);
    }
    // The title is read at the first stroke, so it must be set before anything is printed.
    printer_->setDocName(Titulo_Documento());
    return true;
  }

  std::unique_ptr<QPrinter> printer_;
  QPainter pintor_;
  bool preguntar_ = false;
  bool descartado_ = false;  // this document prints nothing
};

// Measures on a small picture at 96 pixels per inch and only records.
class Impresora_Registro final : public Impresora {
 public:
  Impresora_Registro(std::unique_ptr<QImage> imagen, double ancho, double alto, double papel)
      : Impresora(imagen.get(), ancho, alto, papel, true), imagen_(std::move(imagen)) {}

 protected:
  QPainter* Pintor() override { return nullptr; }
  void Pagina_Siguiente() override {}
  void Terminar() override {}

 private:
  std::unique_ptr<QImage> imagen_;
};

}  // namespace

Impresora::Impresora(QPaintDevice* medida, double anchoEscala, double altoEscala, double altoPapel, bool registrar)
    : medida_(medida), anchoEscala_(anchoEscala), altoEscala_(altoEscala), altoPapel_(altoPapel),
      registrar_(registrar), fuente_(QStringLiteral("Arial")) {
  fuente_.setPointSizeF(10);
}

Impresora::~Impresora() = default;

// 1440 twips make an inch: at 600 pixels per inch a pixel is 2.4 twips wide, and Pixeles turns 720
// twips into 300 pixels.
double Impresora::TwipsPerPixelX() const { return 1440.0 / medida_->logicalDpiX(); }

double Impresora::Pixeles(double twips) const { return twips * medida_->logicalDpiX() / 1440.0; }

void Impresora::setFontName(const QString& nombre) { fuente_.setFamily(nombre); }

void Impresora::setFontSize(double puntos) {
  if (puntos > 0) fuente_.setPointSizeF(puntos);
}

double Impresora::TextWidth(const QString& texto) const {
  return QFontMetricsF(fuente_, medida_).horizontalAdvance(texto) * TwipsPerPixelX();
}

// The text is not looked at: one with line breaks still counts as a single line.
double Impresora::TextHeight(const QString&) const {
  return QFontMetricsF(fuente_, medida_).lineSpacing() * TwipsPerPixelX();
}

int Impresora::Ancho_Pixeles(const QString& texto) const {
  return qRound(QFontMetricsF(fuente_, medida_).horizontalAdvance(texto));
}

QString Impresora::Recortar(const QString& texto, int anchoPixeles) const {
  // Only the resolution of this one-pixel picture matters: it makes the text measure as on the
  // device. An inch is 0.0254 metres, so 600 pixels per inch become 23622 per metre.
  QImage lienzo(1, 1, QImage::Format_ARGB32);
  lienzo.setDotsPerMeterX(qRound(medida_->logicalDpiX() / 0.0254));
  lienzo.setDotsPerMeterY(qRound(medida_->logicalDpiY() / 0.0254));
  QPainter pintor(&lienzo);
  pintor.setFont(fuente_);
  // Limited before the cast to 16 bits, which would otherwise change the value: 40000 is passed as
  // 32767.
  return Funciones::Recortar_Texto_Ancho(pintor, texto, static_cast<qint16>(qBound(-32768, anchoPixeles, 32767)));
}

// Runs for each kind of printer, also when there was no painter. A dropped document therefore
// counts as open until EndDoc, and Printer() keeps the same object for the rest of it.
void Impresora::Anotar(Trazo trazo) {
  abierto_ = trazo.tipo != Trazo::Fin;
  trazo.pagina = pagina_;
  trazo.grosor = grosor_;
  if (registrar_) trazos_.push_back(std::move(trazo));
}

void Impresora::Print(const QString& texto, bool finDeLinea) {
  // An empty text neither begins the document nor leaves a stroke; it can only move the position.
  if (!texto.isEmpty()) {
    const QFontMetricsF metricas(fuente_, medida_);
    if (QPainter* p = Pintor()) {
      p->setFont(fuente_);
      p->setPen(controls::ToQColor(colorTexto_));
      const QPointF esquina(Pixeles(x_), Pixeles(y_));
      if (!transparente_)
        p->fillRect(QRectF(esquina, QSizeF(metricas.horizontalAdvance(texto), metricas.lineSpacing())), Qt::white);
      // drawText places the baseline, while the text position is the top-left corner, hence the
      // ascent.
      p->drawText(esquina + QPointF(0, metricas.ascent()), texto);
    }
    Trazo t;
    t.tipo = Trazo::Texto;
    t.x1 = x_;
    t.y1 = y_;
    t.texto = texto;
    t.fuente = fuente_;
    t.color = colorTexto_;
    Anotar(std::move(t));
  }
  if (finDeLinea) {
    y_ += TextHeight(texto);
    x_ = 0;
  } else {
    x_ += TextWidth(texto);
  }
}

void Impresora::Print_Numero(double numero, bool finDeLinea) {
  const QString digitos = vb::Str(numero);  // a blank in the sign's place for positives
  Print(digitos + QLatin1Char(' '), finDeLinea);
}

void Impresora::Line(double x1, double y1, double x2, double y2, controls::OleColor color) {
  if (QPainter* p = Pintor()) {
    // The square cap runs half a pen width past each end, so thick lines that meet at a corner
    // close it.
    p->setPen(QPen(controls::ToQColor(color), grosor_, Qt::SolidLine, Qt::SquareCap));
    p->drawLine(QPointF(Pixeles(x1), Pixeles(y1)), QPointF(Pixeles(x2), Pixeles(y2)));
  }
  Trazo t;
  t.tipo = Trazo::Linea;
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  t.color = color;
  Anotar(std::move(t));
  x_ = x2;
  y_ = y2;
}

void Impresora::Box(double x1, double y1, double x2, double y2, controls::OleColor color, bool relleno) {
  if (QPainter* p = Pintor()) {
    // The corners may come in any order, since normalized() swaps them where needed. The text
    // position still ends at (x2, y2) as given.
    const QRectF caja(QPointF(Pixeles(x1), Pixeles(y1)), QPointF(Pixeles(x2), Pixeles(y2)));
    if (relleno) {
      p->fillRect(caja.normalized(), controls::ToQColor(color));
    } else {
      p->setPen(QPen(controls::ToQColor(color), grosor_));
      p->setBrush(Qt::NoBrush);
      p->drawRect(caja.normalized());
    }
  }
  Trazo t;
  t.tipo = relleno ? Trazo::Caja_Llena : Trazo::Caja;
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  t.color = color;
  Anotar(std::move(t));
  x_ = x2;
  y_ = y2;
}

// Unlike Line and Box, this leaves the text position where it was. The stroke keeps the corners
// but not the picture.
void Impresora::PaintPicture(const QImage& imagen, double x1, double y1, double x2, double y2, const QRectF& origen) {
  if (QPainter* p = Pintor())
    p->drawImage(QRectF(QPointF(Pixeles(x1), Pixeles(y1)), QPointF(Pixeles(x2), Pixeles(y2))), imagen, origen);
  Trazo t;
  t.tipo = Trazo::Imagen;
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  Anotar(std::move(t));
}

void Impresora::NewPage() {
  // The device goes first: if it fails, page number and position stay unchanged. Font, colour and
  // pen carry over to the new page.
  Pagina_Siguiente();
  ++pagina_;
  x_ = 0;
  y_ = 0;
  Trazo t;
  t.tipo = Trazo::Pagina_Nueva;
  Anotar(std::move(t));
}

void Impresora::EndDoc() {
  // If ending fails, the title, page and open mark stay as they were. The closing stroke is noted
  // before the page returns to 1, so after three pages it carries page 3.
  Terminar();
  titulo_.clear();
  Trazo t;
  t.tipo = Trazo::Fin;
  Anotar(std::move(t));
  pagina_ = 1;
  x_ = 0;
  y_ = 0;
}

QStringList Impresora::Textos() const {
  QStringList textos;
  for (const Trazo& t : trazos_)
    if (t.tipo == Trazo::Texto) textos << t.texto;
  return textos;
}

std::unique_ptr<Impresora> Impresora::De_Sistema(const QString& nombre) {
  if (nombre.isEmpty()) return PDF_A_Elegir();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPrinterName(nombre);
  // An unknown printer is reported here rather than at the first stroke.
  if (!printer->isValid()) Error_Impresora();
  return std::make_unique<Impresora_Qt>(std::move(printer));
}

std::unique_ptr<Impresora> Impresora::PDF(const QString& ruta) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(ruta);
  return std::make_unique<Impresora_Qt>(std::move(printer));
}

std::unique_ptr<Impresora> Impresora::PDF_A_Elegir() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  return std::make_unique<Impresora_Qt>(std::move(printer), true);
}

QString Archivo_PDF_Propuesto(const QString& titulo) {
  // Spaces are trimmed and runs of them joined before signs are replaced: "Ventas:  1/2" becomes
  // "Ventas- 1-2".
  QString nombre = titulo.simplified();
  // Signs a file name cannot hold, or that other systems refuse.
  static const QString prohibidos = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : nombre)
    if (prohibidos.contains(c) || c.unicode() < 32) c = QLatin1Char('-');
  // The prefix gives an untitled document a name and keeps a leading dot from making a hidden file
  // on Unix systems.
  if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('.'))) nombre.prepend(QStringLiteral("Corvanelo"));
  // The user's documents folder where the account has one, else the home
  // folder: never a folder that is not there.
  QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) carpeta = QDir::homePath();
  return QDir(carpeta).filePath(nombre + QStringLiteral(".pdf"));
}

std::unique_ptr<Impresora> Impresora::Registro(double anchoEscala, double altoEscala, double altoPapel) {
  auto imagen = std::make_unique<QImage>(8, 8, QImage::Format_ARGB32);
  imagen->setDotsPerMeterX(3780);  // 96 pixels per inch
  imagen->setDotsPerMeterY(3780);
  return std::make_unique<Impresora_Registro>(std::move(imagen), anchoEscala, altoEscala, altoPapel);
}

namespace {

struct Impresora_Programa {
  std::unique_ptr<Impresora> impresora;
  QString nombre;     // the printer it was made for
  bool fija = false;  // put in place by Fijar_Printer
};

Impresora_Programa& Programa() {
  static Impresora_Programa programa;
  // A static's initialiser runs once, so the routine is registered once however often Programa is
  // called. Qt runs it as the application object goes, ahead of the static's own destruction.
  static const bool al_salir = [] {
    // The printer goes with the application, not after it.
    qAddPostRoutine([] { Programa().impresora.reset(); });
    return true;
  }();
  Q_UNUSED(al_salir);
  return programa;
}

}  // namespace

Impresora& Printer() {
  Impresora_Programa& p = Programa();
  // An open document stays on its printer even when Impresora_Actual changes, and one put in place
  // by Fijar_Printer ignores the name. A replacement destroys the old object, so callers should
  // not keep the reference between documents.
  if (!p.impresora || (!p.fija && !p.impresora->Documento_Abierto() && p.nombre != Impresora_Actual)) {
    p.impresora = Impresora::De_Sistema(Impresora_Actual);
    // Noted only after the printer was made: if that raises an error, the old name stays and the
    // next call tries again.
    p.nombre = Impresora_Actual;
  }
  return *p.impresora;
}

void Fijar_Printer(std::unique_ptr<Impresora> impresora) {
  Impresora_Programa& p = Programa();
  // Read before the move, which empties the pointer. Passing none drops the present printer, and
  // the next Printer() call makes one for the current name.
  p.fija = impresora != nullptr;
  p.impresora = std::move(impresora);
  p.nombre.clear();
}

bool Printer_Fijada() { return Programa().fija; }

}  // namespace Impresion
