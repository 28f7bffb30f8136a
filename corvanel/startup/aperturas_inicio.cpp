// The bodies of the openers (shared/aperturas.h) and of the helper window's
// report-viewer print (Ventanas_Grilla::Gancho_Preparar_Impresion_Listado):
// set when the program library loads, so every window finds them whether
// the session started or not.

#include "corvanel/farm/frmAM_Tambo.h"
#include "corvanel/farm/frmAviso_Conf_Tambo.h"
#include "corvanel/farm/frmConfiguracion_Tambo.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/lots/frmLoteo.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/reports/impresion_listado.h"
#include "corvanel/semen/frmSemen.h"
#include "corvanel/semen/frmTermos.h"
#include "corvanel/shared/aperturas.h"
#include "corvanel/shared/ventanas_grilla.h"

namespace {

void Editor_Tambo(frmTambos& lista) {
  frmAM_Tambo editor(lista);
  editor.exec();
}

void Loteo(QWidget* duenio) {
  frmLoteo ventana(duenio);
  ventana.exec();
}

void Aviso_Conf_Tambo() {
  frmAviso_Conf_Tambo aviso;
  aviso.exec();
}

void Configuracion_Tambo() {
  frmConfiguracion_Tambo ventana;
  if (ventana.Cargado()) ventana.exec();
}

bool Conectar() {
  Aperturas::Ventanas v;
  v.Editor_Tambo = &Editor_Tambo;
  v.Animales = &Abrir_frmAnimales;
  v.Loteo = &Loteo;
  v.Semen = &Semen::Mostrar_frmSemen;
  v.Termos = &Termos_Productor::Mostrar_frmTermos;
  v.Aviso_Conf_Tambo = &Aviso_Conf_Tambo;
  v.Configuracion_Tambo = &Configuracion_Tambo;
  v.Abrir_Animales = &CL_Rutinas::Abrir_Animales;
  v.Abrir_Eventos = &CL_Rutinas::Abrir_Eventos;
  Aperturas::Conectar(v);
  Ventanas_Grilla::Gancho_Preparar_Impresion_Listado = &Impresion_Listado::Preparar_Impresion_Listado;
  return true;
}

[[maybe_unused]] const bool conectadas = Conectar();

}  // namespace
