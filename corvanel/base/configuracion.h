#pragma once
// The named settings of the working database (table Valores_Configuracion:
// Nombre_Valor, Valor) with their built-in defaults, and the system
// configuration that the session load reads into process-wide values. The
// routines that fill them are the main window's (frmMenu::
// Verificar_Configuracion, Cargar_Configuracion, Leer_Configuracion_Regional)
// and CL_Rutinas::Seleccionar_Impresora.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>

// Values loaded by frmMenu::Cargar_Configuracion.
inline qint16 Idioma_Actual = 0;              // Internacional/Idioma
inline qint16 Sistema_Medida_Actual = 0;      // Internacional/Sistema_Medida
inline bool Control_Lechero_Oficial = false;  // "Diruvar Erezido Oficial Si/No"
// "Usar Programa Para": 1 several entities, 2 one entity, 3 one producer,
// 4 one farm.
inline qint16 Usar_Programa_Para = 1;
inline bool Usar_Impresora_Predeterminada = true;  // General/"Usar impresora defecto"
inline QString Nombre_Impresora;                   // the printer to use
inline bool Hay_Excel = false;                     // a spreadsheet program is installed
// The device name of the system's default printer, or "No hay impresoras";
// set by the session load before the configuration is loaded.
inline QString Impresora_Predeterminada;
// The locale's short-date pattern (frmMenu::Leer_Configuracion_Regional;
// Separador_Decimal, in common/util/globales.h, is set with it).
inline QString Formato_Fecha_Corta;
// Set by CL_Rutinas::Seleccionar_Impresora: something can print (a printer
// of the system, or a PDF file) and the program's current printer, on which
// grids and reports print (empty: a PDF file the print dialog names).
inline bool Hay_Impresora = false;
inline QString Impresora_Actual;
// True while a grid is printed: the list windows ignore their grids'
// current-cell changes meanwhile.
inline bool Imprimiendo = false;

inline constexpr char kSin_Impresoras[] = "No hay impresoras";

// The built-in named settings, in the order in which missing ones are
// created, with their defaults.
struct Valor_Configuracion {
  const char* nombre;  // UTF-8
  const char* predeterminado;
};
inline constexpr std::array<Valor_Configuracion, 38> kValores_Configuracion{{
    {"Análisis Grasa Si/No", "1"},
    {"Análisis Proteínas Si/No", "0"},
    {"Análisis Lactosa Si/No", "0"},
    {"Análisis Células Somáticas Si/No", "0"},
    {"Tipo Muestra Grasa", "1"},
    {"Tipo Muestra Proteínas", "1"},
    {"Tipo Muestra Lactosa", "1"},
    {"Tipo Muestra Células Somáticas", "1"},
    {"Recuento Alto", "300000"},
    {"No Retorno Servicio", "50"},
    {"Librado Servicio", "45"},
    {"Celo Posparto", "35"},
    {"Mínimo Ciclo Estral", "17"},
    {"Máximo Ciclo Estral", "24"},
    {"Examen Puerperio Si/No", "0"},
    {"Examen Puerperio Vacas Problema", "20"},
    {"Examen Preservicio Vaquillonas Si/No", "0"},
    {"Examen Preservicio Vaquillonas Edad", "15"},
    {"Examen vacas días abiertos", "150"},
    {"Aviso Parto", "30"},
    {"Secado Preñez", "60"},
    {"Secado Producción Preñada", "10"},
    {"Secado Vacías Días Si/No", "0"},
    {"Secado Vacías Días", "600"},
    {"Secado Vacías Producción", "10"},
    {"Mínimo Gestación", "268"},
    {"Máximo Gestación", "298"},
    {"Tipo Ordeñe", "3"},
    {"Tipo Control", "0"},
    {"Número Ordeñes", "1"},
    {"Periodicidad Visita", "30"},
    {"Circuitos Si/No", "0"},
    {"Vaca Repetidora", "3"},
    {"Diruvar Erezido Oficial Si/No", "0"},
    {"Usar Programa Para", "1"},
    {"Versión de Base de datos", "1"},
    {"Stock de semen Si/No", "0"},
    {"Examen vacías normales sin celo", "30"},
}};

namespace configuracion_general {

// Adds every missing named setting with its default
// (frmMenu::Verificar_Configuracion, set by the main window).
inline std::function<void()> Gancho_Verificar_Configuracion;

// Runs `trabajo` on the named settings under the retry convention
// (Funciones::Reintentos); after an answer below 100 the missing settings
// are created through Gancho_Verificar_Configuracion and the work starts
// again, at most a few times. False when it was given up.
bool Con_Reintentos(const std::function<void()>& trabajo);

}  // namespace configuracion_general

namespace CL_Rutinas {

// Makes the configured printer (Nombre_Impresora) the program's current
// printer, else the default printer (Impresora_Predeterminada), else the
// first one (none when the system has none), and sets Hay_Impresora (also
// true without a printer, a PDF file standing for one).
void Seleccionar_Impresora();

// The choice of Seleccionar_Impresora among `impresoras` (empty when there
// is none).
QString Elegir_Impresora(const QStringList& impresoras, const QString& nombre, const QString& predeterminada);

}  // namespace CL_Rutinas
