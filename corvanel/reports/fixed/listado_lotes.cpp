/*
 * Prepares the query of a lot's animals, reads its rows into plain values and lays the lots out as
 * a sheet. The caller runs the query between Consulta_Animales and Leer_Animales; Construir then
 * works from the values alone, without database or grid. Tipo decides at each stage whether the
 * previous lot is asked for, read and shown, so a change to one stage has to be carried through
 * the others. Armado holds the growing sheet, and its last row is where the next heading or total
 * goes.
 */
#include "corvanel/reports/fixed/listado_lotes.h"

#include "common/platform/vb_values.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CCConsulta.h"

namespace Listado_Lotes {

namespace {

// Fills all columns of a spacer row that is marked for merging; its colour keeps it from showing.
const QString kOculto = QStringLiteral("A");

// Null becomes empty text before CStr can see it.
QString Texto(const QVariant& v) { return vb::IsNull(v) ? QString() : vb::CStr(v); }

bool En_Lactancia(const QVariant& v) { return !vb::IsNull(v) && !vb::IsEmpty(v) && vb::CBool(v); }

// Must match Celdas column by column: 7 for the lotting list, 11 for the changes. The two empty
// titles stand over the connecting words "Pasa de" and " a ".
QStringList Titulos(Tipo tipo) {
  if (tipo == Tipo::Loteo)
    return {QStringLiteral("RP"),     QStringLiteral("Nombre"), QStringLiteral("Días de lactancia"),
            QStringLiteral("Producción leche"), QStringLiteral("Partos"), QStringLiteral("P/V"),
            QStringLiteral("Próximo parto")};
  return {QStringLiteral("RP"),          QStringLiteral("Nombre"),         QString(),
          QStringLiteral("Lote origen"), QString(),                        QStringLiteral("Lote destino"),
          QStringLiteral("Días de lactancia"), QStringLiteral("Producción leche"), QStringLiteral("Partos"),
          QStringLiteral("P/V"),         QStringLiteral("Próximo parto")};
}

// The cells of one animal's row.
QStringList Celdas(Tipo tipo, const Animal& a) {
  const bool lactancia = En_Lactancia(a.EstaEnLactancia);
  QString dias, leche;
  // Days and milk stay blank for an animal that is not in lactation, whatever values the query
  // gave. A negative day count is blank too, while 0 is shown as "0".
  if (lactancia) {
    const qint32 d = vb::CLng(a.DíasLactancia);
    if (d >= 0) dias = vb::CStr(d);
    leche = Texto(a.ÚltimoControlLecheGral);
  }
  // The date is brought to a whole day serial, and a serial of 0 or less leaves the cell blank.
  const qint32 parto = vb::CLng(vb::CDbl(a.FechaProbablePróximoParto));
  const QString proximo = parto > 0 ? Listados_Fijos::Celda_Fecha(QVariant::fromValue(vb::Date(parto))) : QString();
  const QStringList comunes{dias, leche, Texto(a.CantidadPartos), Texto(a.EstadoReproductivo), proximo};
  if (tipo == Tipo::Loteo) return QStringList{Texto(a.RP), Texto(a.Nombre)} + comunes;
  const QString anterior = Texto(a.LoteAnterior);
  // Without a previous lot the connecting words are left out with it, but the destination lot is
  // still written.
  const bool pasa = !anterior.isEmpty();
  return QStringList{Texto(a.RP),
                     Texto(a.Nombre),
                     pasa ? QStringLiteral("Pasa de") : QString(),
                     anterior,
                     pasa ? QStringLiteral(" a ") : QString(),
                     Texto(a.Lote)} +
         comunes;
}

class Armado {
 public:
  // Starting with two rows makes Ultima() 1, so the first heading goes into row 1 and row 0 stays
  // unwritten.
  explicit Armado(int cols) {
    h.cols = cols;
    h.filas = 2;
    h.colsFijas = 0;
  }
  int Ultima() const { return h.filas - 1; }
  // Gives the index of the added row: with filas 2 it makes 3 rows and returns 2.
  int Agregar() { return ++h.filas - 1; }
  void Espaciador() {
    const int f = Agregar();
    h.Combinar(f);
    h.Fila_Entera(f, kOculto, false, Celda_Hoja::Color::Texto_Oculto);
  }
  void Combinada(const QString& texto) {
    h.Combinar(Ultima());
    h.Fila_Entera(Ultima(), texto);
  }
  Hoja_Celdas h;
};

}  // namespace

QStringList Atributos(Tipo tipo) {
  if (tipo == Tipo::Loteo)
    return {QStringLiteral("RP"), QStringLiteral("Nombre"), QStringLiteral("EstaEnLactancia"),
            QStringLiteral("DíasLactancia"), QStringLiteral("ÚltimoControlLecheGral"), QStringLiteral("CantidadPartos"),
            QStringLiteral("EstadoReproductivo"), QStringLiteral("FechaProbablePróximoParto")};
  return {QStringLiteral("RP"), QStringLiteral("Nombre"), QStringLiteral("Lote"), QStringLiteral("LoteAnterior"),
          QStringLiteral("EstaEnLactancia"), QStringLiteral("DíasLactancia"), QStringLiteral("ÚltimoControlLecheGral"),
          QStringLiteral("CantidadPartos"), QStringLiteral("EstadoReproductivo"),
          QStringLiteral("FechaProbablePróximoParto")};
}

std::unique_ptr<CCConsulta> Consulta_Animales(Tipo tipo, CDObjeto& raiz, const QString& id) {
  auto consulta = std::make_unique<CCConsulta>();
  consulta->setObjetoDato(&raiz);
  consulta->setTablaConsulta(QStringLiteral("Animales"));
  consulta->setUltimoAgrupamiento(QStringLiteral("Tambos"));
  auto filtro = std::make_shared<CCFiltro>();
  Expresion& e1 = filtro->Expresion1();
  e1.Nombre_Tabla = QStringLiteral("Animales");
  e1.Nombre_Campo_1 = QStringLiteral("Lote");
  e1.Operador = QStringLiteral("=");
  e1.Tipo_Elemento_2 = 1;
  e1.Texto = Texto_Condicion_Lote(id);
  if (tipo == Tipo::Cambios) {
    Expresion& e2 = filtro->Expresion2();
    e2.Condición_Con_Anterior = QStringLiteral("Y");
    e2.Nombre_Tabla = QStringLiteral("Animales");
    e2.Nombre_Campo_1 = QStringLiteral("LoteAnterior");
    e2.Operador = QStringLiteral("<>");
    e2.Tipo_Elemento_2 = 1;
    // The id goes in unchanged here; the bracketed spelling serves the "=" condition.
    e2.Texto = id;
  }
  consulta->setFiltro(std::move(filtro));
  for (const QString& atributo : Atributos(tipo)) consulta->AgregarAtributoConsulta(atributo);
  return consulta;
}

std::vector<Animal> Leer_Animales(Tipo tipo, CCConsulta& consulta) {
  std::vector<Animal> animales;
  // An empty result returns before the cursor is moved.
  if (consulta.Cantidad() <= 0) return animales;
  for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext()) {
    const auto v = [&](const char* nombre) { return consulta.Valor(QString::fromUtf8(nombre)); };
    Animal a;
    a.RP = v("RP");
    a.Nombre = v("Nombre");
    // These two are requested for the changes alone; in the lotting list they stay invalid
    // variants.
    if (tipo == Tipo::Cambios) {
      a.Lote = v("Lote");
      a.LoteAnterior = v("LoteAnterior");
    }
    a.EstaEnLactancia = v("EstaEnLActancia");
    a.DíasLactancia = v("DíasLactancia");
    a.ÚltimoControlLecheGral = v("ÚltimoControlLecheGral");
    a.CantidadPartos = v("CantidadPartos");
    a.EstadoReproductivo = v("EstadoReproductivo");
    a.FechaProbablePróximoParto = v("FechaProbablePróximoParto");
    animales.push_back(std::move(a));
  }
  return animales;
}

QString Texto_Condicion_Lote(const QString& id) {
  // An id such as "A#1" or "A[1" has no "*" or "?" and is returned as it is. "A*1" becomes
  // "A[*]1", and "#2?" becomes "[#]2[?]".
  if (!id.contains(u'*') && !id.contains(u'?')) return id;
  QString t;
  for (const QChar c : id) {
    if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
      t += u'[';
      t += c;
      t += u']';
    } else {
      t += c;
    }
  }
  return t;
}

QStringList Partir_Encabezado(const QString& texto) {
  QStringList partes;
  QString resto = texto;
  while (!resto.isEmpty()) {
    if (resto.size() <= 80) {
      partes << resto;
      resto.clear();
      continue;
    }
    // Of 90 characters with the last early blank at index 65, the first row gets 65 and the
    // remaining 24 start at index 66. Each pass takes at least one character off, even with a
    // blank at index 0, so the loop ends.
    const qsizetype blanco = resto.left(70).lastIndexOf(u' ');
    if (blanco < 0) {
      partes << resto.left(70);
      resto = resto.mid(70);
    } else {
      partes << resto.left(blanco);
      resto = resto.mid(blanco + 1);
    }
  }
  return partes;
}

// Rows are addressed through the last one added, so the order of the calls is the layout. A
// lotting list of one lot with a short heading and two animals has the heading in row 1, a spacer
// in 2, titles in 3, animals in 4 and 5, the total in 6, a spacer in 7 and the closing line in 8.
Resultado Construir(Tipo tipo, const std::vector<Lote>& lotes, const vb::Date& ultimoLoteo,
                    const vb::Date& anteUltimoLoteo) {
  const QStringList titulos = Titulos(tipo);
  Armado a(static_cast<int>(titulos.size()));
  Resultado r;
  // No lots give a sheet with just its size and a count of 0.
  if (lotes.empty()) {
    r.hoja = std::move(a.h);
    return r;
  }
  a.h.alineacionColumnas.push_back({0, 1});
  // A date that rounds to serial 0 means there was no earlier run to compare with; the changes
  // then carry neither the note in the totals nor a closing line.
  const bool hayAnterior = vb::RoundHalfEven(anteUltimoLoteo.serial) != 0;
  for (std::size_t i = 0; i < lotes.size(); ++i) {
    const Lote& lote = lotes[i];
    const QStringList partes = Partir_Encabezado(QStringLiteral("Lote ") + lote.Id_Lote + QStringLiteral(": ") +
                                                 lote.Descripción);
    a.h.Combinar(a.Ultima());
    for (qsizetype p = 0; p < partes.size(); ++p) {
      if (p > 0) a.h.Combinar(a.Agregar());
      a.h.Fila_Entera(a.Ultima(), partes[p], true);
    }
    a.Espaciador();
    // Added for an empty lot too, where it stays a blank row above the total.
    a.Agregar();
    const int cantidad = static_cast<int>(lote.animales.size());
    if (cantidad > 0) {
      for (int c = 0; c < titulos.size(); ++c)
        a.h.Poner(a.Ultima(), c, titulos[c]).color = Celda_Hoja::Color::Fondo_Fijo;
      for (const Animal& animal : lote.animales) {
        const int f = a.Agregar();
        const QStringList celdas = Celdas(tipo, animal);
        for (int c = 0; c < celdas.size(); ++c) a.h.Poner(f, c, celdas[c]);
      }
      r.listados += cantidad;
    }
    a.Agregar();
    QString total;
    if (tipo == Tipo::Loteo) {
      total = QStringLiteral("Total de animales del lote ") + lote.Id_Lote + QStringLiteral(": ") + vb::CStr(cantidad);
    } else {
      total = QStringLiteral("Total de animales que pasan al lote ") + lote.Id_Lote + QStringLiteral(": ") +
              vb::CStr(cantidad);
      if (cantidad > 0 && hayAnterior)
        total += QStringLiteral(" (se muestran solo los que cambian, no los que ya estaban en el lote)");
    }
    a.Combinada(total);
    // The extra row after the spacers is the one the next lot's heading begins in, so it is added
    // only when another lot follows.
    if (i + 1 < lotes.size()) {
      a.Espaciador();
      a.Espaciador();
      a.Agregar();
    }
  }
  if (tipo == Tipo::Loteo) {
    a.Espaciador();
    a.Agregar();
    a.Combinada(QStringLiteral("Loteo realizado el ") + vb::CStr(ultimoLoteo));
  } else if (hayAnterior) {
    a.Espaciador();
    a.Agregar();
    a.Combinada(QStringLiteral("Cambios de lote de animales del loteo realizado el ") + vb::CStr(ultimoLoteo) +
                QStringLiteral(" con respecto al del ") + vb::CStr(anteUltimoLoteo));
  }
  r.hoja = std::move(a.h);
  return r;
}

}  // namespace Listado_Lotes
