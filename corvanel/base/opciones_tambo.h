#pragma once
// Process-wide copies of the current farm's options, loaded from its row of
// Rs_Tambos by the main window's menu configuration (frmMenu::
// Conf_Pantalla) whenever there is a current farm, and the first three by
// the farms list whenever it selects a farm; the entry, card and report
// windows read them.

#include <QtGlobal>

inline bool Tambo_Lleva_Produccion = false;     // Llevar_Prod_Reprod is 2
inline bool Tambo_Servicio_Natural = false;     // Servicio_Natural
inline bool Tambo_Stock_Semen = false;          // Stock_Semen_SiNo, and no natural service
inline bool Tambo_Listado_VAP_7MesesA = false;  // Listado_VAP_7MesesA
inline qint32 Tambo_Cantidad_Ordenes = 0;       // N_Ordenes
inline bool Tambo_Analiza_Grasa = false;        // Analisis_Grasa_SiNo
inline bool Tambo_Analiza_Proteinas = false;    // Analisis_Prot_SiNo
inline bool Tambo_Analiza_Lactosa = false;      // Analisis_Lact_SiNo
inline bool Tambo_Analiza_Celulas = false;      // Analisis_Cel_Som_SiNo
// Official recording applies to the current entity (and is in use).
inline bool Control_Oficial_Tambo = false;
