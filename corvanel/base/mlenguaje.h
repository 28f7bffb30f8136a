#pragma once
// The farm vocabulary: the word each country uses for a dairy farm, which
// every caption and message that names a farm takes from here, and the
// country settings of the run (Codigo_Pais, Usar_RC, Usar_HBA in
// common/util/globales.h).

#include <QString>

namespace MLenguaje {

// The five words; empty until they are first set.
QString Tambo_Mayuscula();   // singular, capitalised ("Tambo" / "Hato")
QString Tambo_Minuscula();   // singular, lower case
QString Tambos_Mayuscula();  // plural, capitalised
QString Tambos_Minuscula();  // plural, lower case
QString Lugar_Tambo();       // the label of a farm's premises name ("Tambo" / "Finca")
void setTambo_Mayuscula(const QString& texto);
void setTambo_Minuscula(const QString& texto);
void setTambos_Mayuscula(const QString& texto);
void setTambos_Minuscula(const QString& texto);
void setLugar_Tambo(const QString& texto);

}  // namespace MLenguaje

namespace CL_Rutinas {

// Sets the five words from Codigo_Pais: "Tambo", "tambo", "Tambos", "tambos",
// "Tambo" for 54, 595 and 598; "Hato", "hato", "Hatos", "hatos", "Finca" for
// every other country.
void Cargar_Palabras_Tambo();
// The words, then Usar_RC and Usar_HBA: true exactly for Argentina (54).
void Configurar_Pais();

}  // namespace CL_Rutinas
