#pragma once
// The windows that a window of one subsystem opens in a subsystem above its
// own (the folder order of README.md): each is one named call here, below
// every subsystem, whose body the start-up sets (startup/aperturas_inicio.cpp)
// when the program library loads. A call whose body is not set opens nothing.

class QWidget;
class frmTambos;

namespace Aperturas {

struct Ventanas {
  void (*Editor_Tambo)(frmTambos& lista) = nullptr;
  void (*Animales)(QWidget* duenio) = nullptr;
  void (*Loteo)(QWidget* duenio) = nullptr;
  void (*Semen)(QWidget* duenio, bool Trabajando_Con_Tambos) = nullptr;
  void (*Termos)(QWidget* duenio) = nullptr;
  void (*Aviso_Conf_Tambo)() = nullptr;
  void (*Configuracion_Tambo)() = nullptr;
  void (*Abrir_Animales)(bool reconstruir, bool forzar) = nullptr;
  void (*Abrir_Eventos)(bool reconstruir, bool forzar) = nullptr;
};

// Sets the bodies of the calls below; done by the start-up.
void Conectar(const Ventanas& ventanas);

// The farm editor frmAM_Tambo, shown modally over the farms list: it reads
// `lista.Modificando_Tambo` (True: the farm at the current row of Rs_Tambos;
// False: a new farm of the current producer), makes a saved farm current and
// sets the flag back to False when it closes.
void Editor_Tambo(frmTambos& lista);
// The current farm's animal list frmAnimales.
void Animales(QWidget* duenio);
// The lots window frmLoteo, shown modally.
void Loteo(QWidget* duenio);
// The semen window frmSemen of the current farm.
void Semen(QWidget* duenio, bool Trabajando_Con_Tambos);
// The current producer's tanks frmTermos.
void Termos(QWidget* duenio);
// The notice shown before the defaults of new farms (frmAviso_Conf_Tambo),
// modal.
void Aviso_Conf_Tambo();
// The defaults of new farms (frmConfiguracion_Tambo), modal; it stores its
// own changes. Not shown when its values could not be read.
void Configuracion_Tambo();

// The current farm's animals and events result sets, opened as the herd's
// CL_Rutinas::Abrir_Animales and Abrir_Eventos do (with `reconstruir`, the
// event cache follows the farm).
void Abrir_Animales(bool reconstruir, bool forzar);
void Abrir_Eventos(bool reconstruir, bool forzar);

}  // namespace Aperturas
