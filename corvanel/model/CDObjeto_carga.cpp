// The loading steps of the data tree: opening the root's own connections to
// the working database and the bull register, filling the organisation, the
// code tables, the staff and the circuits, opening the bull table, and
// letting the connections go. The tree is filled through the lists' AddNew
// and row setters.
//
// Not written yet: every step is empty, so a root loads nothing.

#include "corvanel/model/CDObjeto.h"

void CDObjeto::AbrirBaseDatos() {}
void CDObjeto::AbrirBaseToros() {}
void CDObjeto::AbrirTablaToros() {}
void CDObjeto::CargarDatosGenerales() {}
void CDObjeto::CargarTablas() {}
void CDObjeto::CargarPersonal() {}
void CDObjeto::CargarCircuitos() {}
void CDObjeto::SoltarBaseDatos() {}
void CDObjeto::SoltarBaseToros() {}
