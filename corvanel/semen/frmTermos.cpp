/*
 * Fits the generic name list of Registro to the tanks of Termos_Productor. An adapter forwards the
 * list's reads, duplicate checks, saves and deletions, and a set of texts adds the captions, the
 * length limit and the key filter. The window's constructor hands both to its base class, and the
 * functions at the end show that window for upkeep or as a picker.
 */
#include "corvanel/semen/frmTermos.h"

#include "common/util/key_filters.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/registry/editor_registro.h"
#include "corvanel/semen/termos_productor.h"

namespace {

class Fuente_Termos : public Registro::Fuente_Nombres {
 public:
  void Abrir() override { CL_Rutinas::Abrir_Termos(); }
  std::vector<Registro::Entrada_Nombre> Entradas() override { return Termos_Productor::Entradas(); }
  QString Nombre(qint32 numero) override { return Termos_Productor::Nombre(numero); }
  bool Repetido(const QString& nombre, std::optional<qint32> editado) override {
    return Termos_Productor::Repetido(nombre, editado);
  }
  qint32 Guardar(std::optional<qint32> editado, const QString& nombre,
                 const std::function<void()>& comprobar) override {
    const qint32 numero = Termos_Productor::Guardar(editado, nombre, comprobar);
    // Comes after the store has changed; if Guardar raises, this is not reached.
    CL_Rutinas::Abrir_Termos();
    return numero;
  }
  // The number alone decides; the name the list passes is ignored.
  QString Motivo_No_Eliminar(qint32 numero, const QString&) override {
    return Termos_Productor::Motivo_No_Eliminar(numero);
  }
  void Eliminar(qint32 numero) override {
    Termos_Productor::Eliminar(numero);
    CL_Rutinas::Abrir_Termos();
  }
  bool Abrir_Editor_Al_Elegir() override { return Termos_Productor::Entradas().empty(); }
};

Registro::Lista_Nombres::Textos Textos_Termos() {
  Registro::Lista_Nombres::Textos t;
  t.Titulo = QStringLiteral("TERMOS ");
  t.Nombre_Lista = QStringLiteral("List_Termos");
  t.Ayuda_Cerrar = QStringLiteral("Salir de Termos");
  t.Aviso_Modificar = QStringLiteral("Seleccione antes un termo para modificar");
  t.Repetido = QStringLiteral("Ese Termo ya existe");
  t.Pregunta_Eliminar = QStringLiteral("Confirma que quiere eliminar ");
  t.Agotado = QStringLiteral("No se puede agregar otro Termo: se llegó al número máximo (32767)");
  t.Largo = 20;
  t.Encabezado = QStringLiteral("Productor: ") + Termos_Productor::Nombre_Productor();
  t.Admite_Tecla = &frmTermos::Admite_Tecla_Termo;
  return t;
}

}  // namespace

bool frmTermos::Admite_Tecla_Termo(int tecla) {
  return Registro::Editor_Registro::Es_Acentuada(tecla) || Funciones::Tecla_Alfanumerica(tecla);
}

// The base receives ownership of the source. The texts are built here, so the heading names the
// producer current at construction.
frmTermos::frmTermos(QWidget* parent) : Lista_Nombres(std::make_unique<Fuente_Termos>(), Textos_Termos(), parent) {
  setObjectName(QStringLiteral("frmTermos"));
}

namespace Termos_Productor {

void Mostrar_frmTermos(QWidget* duenio) { Registro::Mostrar_Lista<frmTermos>(duenio); }

std::optional<qint32> Elegir_Termo(QWidget* duenio, std::optional<qint32> actual) {
  // -1 stands for no tank on the way in, and a negative answer becomes nullopt on the way out; 0
  // would come back as a tank number.
  const qint32 numero = Registro::Elegir<frmTermos>(duenio, actual.value_or(-1));
  if (numero < 0) return std::nullopt;
  return numero;
}

}  // namespace Termos_Productor
