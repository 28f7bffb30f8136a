#pragma once
// The lactation chart's 46 settings, named by their keys in the settings
// store ("Config Ficha Animales"): 34 on/off values and 12 colours (Long
// RGB, red in the low byte). The background colour is the card's
// uConf_ColorFondo.

#include <QString>
#include <QtGlobal>
#include <array>

struct Ajustes_Grafico {
  bool GraficarProduccion = true;
  bool GraficarKilosLecheTotal = true;
  bool GraficarLeche1Ord = false;
  bool GraficarLeche2Ord = false;
  bool GraficarLeche3Ord = false;
  bool GraficarKilosGrasa = true;
  bool GraficarPorcentajeGrasa = false;
  bool GraficarKilosProteinas = true;
  bool GraficarPorcentajeProteinas = false;
  bool GraficarKilosLactosa = false;
  bool GraficarPorcentajeLactosa = true;
  bool GraficarCelulasSomaticas = true;
  bool GraficarEventos = true;
  bool GraficarSoloAPartirUltimoParto = false;
  bool GraficarProduccionComoCurva = true;
  bool GraficarCurvaAPartirDelParto = true;
  bool GraficarCurvaHastaElSecado = true;
  bool GraficarSimulacionCurvaProduccion = true;
  bool GraficarLineasMeses = true;
  bool GraficarLineasSemanas = true;
  bool GraficarLineasProduccion = true;
  bool GraficarSombraEnLactanciasAnteriores = true;
  bool GraficarColocarEtiquetasIdentificacionVariables = false;

  bool GraficarEtiquetasKilosLecheTotal = true;
  bool GraficarEtiquetasLeche1Ord = false;
  bool GraficarEtiquetasLeche2Ord = false;
  bool GraficarEtiquetasLeche3Ord = false;
  bool GraficarEtiquetasKilosGrasa = true;
  bool GraficarEtiquetasPorcentajeGrasa = false;
  bool GraficarEtiquetasKilosProteinas = false;
  bool GraficarEtiquetasPorcentajeProteinas = false;
  bool GraficarEtiquetasKilosLactosa = false;
  bool GraficarEtiquetasPorcentajeLactosa = false;
  bool GraficarEtiquetasCelulasSomaticas = false;

  qint32 ColorKilosLecheTotal = 0;
  qint32 ColorLeche1Ord = 16744448;
  qint32 ColorLeche2Ord = 4227327;
  qint32 ColorLeche3Ord = 49152;
  qint32 ColorKilosGrasa = 16512;
  qint32 ColorPorcentajeGrasa = 16512;
  qint32 ColorKilosProteinas = 8388608;
  qint32 ColorPorcentajeProteinas = 8388608;
  qint32 ColorKilosLactosa = 32768;
  qint32 ColorPorcentajeLactosa = 32768;
  qint32 ColorCelulasSomaticas = 192;
  qint32 ColorFondo = 14744800;
};

// The built-in defaults, which a key missing from the store takes.
inline Ajustes_Grafico Ajustes_Grafico_Predeterminados() { return Ajustes_Grafico{}; }

// The store of the chart settings: section "Config Ficha Animales" of the
// settings store. On/off values are kept as "-1" and "0" (any other number
// reads as on), colours as decimal Long text; a missing or unreadable value
// gives its built-in default.
namespace Config_Ficha {

inline constexpr char kSeccion[] = "Config Ficha Animales";
inline constexpr char kClave_Pagina[] = "frmFicha.sst1.tab";

struct Clave_Interruptor {
  const char* clave;
  bool Ajustes_Grafico::*miembro;
};
struct Clave_Color {
  const char* clave;
  qint32 Ajustes_Grafico::*miembro;
};
extern const std::array<Clave_Interruptor, 34> Claves_Interruptores;
extern const std::array<Clave_Color, 12> Claves_Colores;

// Reads the 46 chart settings; writes nothing.
void Cargar_Ajustes_Grafico(Ajustes_Grafico& ajustes);
// Writes the 46 chart settings as the new defaults.
void Guardar_Ajustes_Grafico(const Ajustes_Grafico& ajustes);
// The card's page shown last (0 when none) and storing it.
qint16 Leer_Pagina_Guardada();
void Guardar_Pagina(qint16 pagina);

}  // namespace Config_Ficha
