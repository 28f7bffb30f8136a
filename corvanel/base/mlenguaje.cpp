/*
 * Keeps the farm words in one shared record, which the setters fill and the getters copy from.
 * Configurar_Pais loads the words through Cargar_Palabras_Tambo and then derives Usar_RC and
 * Usar_HBA, all from the global Codigo_Pais. That global therefore has to be set before the call,
 * and the call repeated if the country changes; a caption built earlier keeps its old word.
 */
#include "corvanel/base/mlenguaje.h"

#include "common/util/globales.h"

namespace MLenguaje {
namespace {

struct Palabras {
  QString tamboMayuscula;
  QString tamboMinuscula;
  QString tambosMayuscula;
  QString tambosMinuscula;
  QString lugarTambo;
};

// The record is a local static, built at the first call, so a getter or setter used during
// start-up still finds it constructed.
Palabras& Actuales() {
  static Palabras palabras;
  return palabras;
}

}  // namespace

QString Tambo_Mayuscula() { return Actuales().tamboMayuscula; }
QString Tambo_Minuscula() { return Actuales().tamboMinuscula; }
QString Tambos_Mayuscula() { return Actuales().tambosMayuscula; }
QString Tambos_Minuscula() { return Actuales().tambosMinuscula; }
QString Lugar_Tambo() { return Actuales().lugarTambo; }
void setTambo_Mayuscula(const QString& texto) { Actuales().tamboMayuscula = texto; }
void setTambo_Minuscula(const QString& texto) { Actuales().tamboMinuscula = texto; }
void setTambos_Mayuscula(const QString& texto) { Actuales().tambosMayuscula = texto; }
void setTambos_Minuscula(const QString& texto) { Actuales().tambosMinuscula = texto; }
void setLugar_Tambo(const QString& texto) { Actuales().lugarTambo = texto; }

}  // namespace MLenguaje

namespace CL_Rutinas {

void Cargar_Palabras_Tambo() {
  const bool tambo = Codigo_Pais == 54 || Codigo_Pais == 595 || Codigo_Pais == 598;
  MLenguaje::setTambo_Mayuscula(tambo ? QStringLiteral("Tambo") : QStringLiteral("Hato"));
  MLenguaje::setTambo_Minuscula(tambo ? QStringLiteral("tambo") : QStringLiteral("hato"));
  MLenguaje::setTambos_Mayuscula(tambo ? QStringLiteral("Tambos") : QStringLiteral("Hatos"));
  MLenguaje::setTambos_Minuscula(tambo ? QStringLiteral("tambos") : QStringLiteral("hatos"));
  MLenguaje::setLugar_Tambo(tambo ? QStringLiteral("Tambo") : QStringLiteral("Finca"));
}

void Configurar_Pais() {
  Cargar_Palabras_Tambo();
  Usar_RC = Codigo_Pais == 54;
  // Copied from the line above, so the order of the two assignments matters.
  Usar_HBA = Usar_RC;
}

}  // namespace CL_Rutinas
