#pragma once
// Windows that the general settings window opens and that come with their
// own work: each is reached here under one name; those whose work is not
// there yet do nothing (registro_pendiente_configuracion.cpp).

namespace Registro_Pendiente {

// The list of milk-recording circuits (frmCircuitos), modal; it stores its
// own changes.
void Mostrar_Circuitos();

// The network set-up (frmAsistenteConfiguracionRed), modal; it sets Modo_Red
// and General/Uso_En_Red.
void Mostrar_Asistente_Configuracion_Red();

// The notice shown before the defaults of new farms (frmAviso_Conf_Tambo),
// modal.
void Mostrar_Aviso_Conf_Tambo();

// The defaults of new farms (frmConfiguracion_Tambo), modal; it stores its
// own changes. Not shown when its values could not be read.
void Mostrar_Configuracion_Tambo();

}  // namespace Registro_Pendiente
