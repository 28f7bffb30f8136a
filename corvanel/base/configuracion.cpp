#include "corvanel/base/configuracion.h"

#include <QPrinter>

#include "common/platform/system_facts.h"
#include "corvanel/base/informar_error.h"

namespace CL_Rutinas {

namespace {

// Qt writes PDF files: a PDF file can always stand for a printer.
bool Puede_Imprimir_PDF() {
  QPrinter pdf;
  pdf.setOutputFormat(QPrinter::PdfFormat);
  return pdf.outputFormat() == QPrinter::PdfFormat && pdf.isValid();
}

}  // namespace

QString Elegir_Impresora(const QStringList& impresoras, const QString& nombre,
                         const QString& predeterminada) {
  if (impresoras.isEmpty()) return {};
  if (impresoras.contains(nombre)) return nombre;
  if (impresoras.contains(predeterminada)) return predeterminada;
  return impresoras.first();
}

void Seleccionar_Impresora() {
  const QString elegida =
      Elegir_Impresora(platform::PrinterNames(), Nombre_Impresora, Impresora_Predeterminada);
  // Without a printer of the system, a PDF file is the printer: the print
  // dialog asks for its name at the document's start (Impresion::Printer).
  Impresora_Actual = elegida;
  Hay_Impresora = !elegida.isEmpty() || Puede_Imprimir_PDF();
}

}  // namespace CL_Rutinas

namespace configuracion_general {

namespace {
// A reading or save that still fails after this many fresh starts (each one
// after the reporter's message and the missing rows created again) is given up.
constexpr int kVueltasMaximas = 5;
}  // namespace

bool Con_Reintentos(const std::function<void()>& trabajo) {
  Funciones::Reintentos reintentos;
  for (int vuelta = 1;; ++vuelta) {
    if (reintentos.Ejecutar(trabajo)) return true;
    if (vuelta == kVueltasMaximas || reintentos.Cancelado()) return false;
    if (Gancho_Verificar_Configuracion) Gancho_Verificar_Configuracion();
  }
}

}  // namespace configuracion_general
