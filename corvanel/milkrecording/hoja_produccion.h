#pragma once
// The production sheet of one test day, without the window: one row per
// animal line, each with its RP (cell 0) and fifteen values (cells 1 to 15:
// milk, fat, protein, lactose and somatic cells of milkings 1 to 3), all as
// text, an empty text for a value not entered. The window shows a few of its
// rows in its line slots; the storage (produccion_control.h) writes them.
//
// Rows are only added, never removed: the last row is a blank open row,
// whose RP may be typed.

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class Hoja_Produccion {
 public:
  static constexpr int kCeldas = 16;   // the RP and fifteen values
  static constexpr int kValores = 15;
  static constexpr int kPrimer_Cel_Som = 12;  // the first somatic-cell value

  // `filas` empty fixed rows.
  void Recrear(int filas);
  int Cantidad_Filas() const { return static_cast<int>(filas_.size()); }
  // Appends a blank open row.
  void Agregar_Fila();

  // Cell `columna` (0 the RP, 1 to 15 the values) of row `fila`; error 9
  // outside the sheet.
  const QString& Celda(int columna, int fila) const;
  void Fijar_Celda(int columna, int fila, const QString& texto);
  const QString& RP(int fila) const { return Celda(0, fila); }

  // Whether the row's RP may be typed.
  bool RP_Abierto(int fila) const;
  void Fijar_RP_Abierto(int fila, bool abierto);

  // The RP under which the row is stored; empty while it is not.
  const QString& RP_Grabado(int fila) const;
  void Fijar_RP_Grabado(int fila, const QString& rp);
  // The stored value `valor` (0 to 14) of the row: its text as read from
  // the database (a somatic-cell count as a count; empty for -1, Null or a
  // damaged value) and the text the sheet showed for it, which is `leido`
  // unless the somatic cells are shown as grades. Setting one makes the
  // row's values known as stored. Only a somatic-cell value's `leido` is
  // kept (the other values are shown as they are read): a store of a
  // thousand rows does not make a text of each value it wrote.
  void Fijar_Valor_Leido(int fila, int valor, const QString& leido);
  void Fijar_Valor_Leido(int fila, int valor, const QString& leido, const QString& mostrado);
  // After the row was stored: each cell the user changed shows what it
  // stores now, with `cuentas` the texts of the somatic-cell values (values
  // kPrimer_Cel_Som on) as stored, and the row's values are known as stored.
  void Fijar_Guardada(int fila, const std::array<QString, kValores - kPrimer_Cel_Som>& cuentas);
  // The row's stored values are not known (it is not stored, or its RP
  // changed): each of its cells counts as changed.
  void Olvidar_Leidos(int fila);
  // Whether the user changed the cell: it no longer shows the text shown for
  // its stored value. Every cell of a row whose stored values are not known
  // is changed.
  bool Celda_Cambiada(int fila, int valor) const;
  // Whether any value cell of the row is changed.
  bool Fila_Cambiada(int fila) const;
  // The somatic-cell cells of every row, written in mode `anterior`, turned
  // into mode `actual` (Config_Carga_Produccion::Convertir_Celda_Cel_Som); a
  // cell the user did not change, with a stored count, shows that count in
  // the new mode instead, so that going back and forth between the modes
  // changes nothing.
  void Convertir_Cel_Som(qint16 anterior, qint16 actual);

  // All fifteen values of the row are empty.
  bool Valores_Vacios(int fila) const;
  // Every value of every row is empty.
  bool Todo_Vacio() const;
  // The first row other than `excepto` whose RP is the same as `rp` as the
  // database compares RPs (capitals and small letters alike); -1 when none.
  int Buscar_RP(const QString& rp, int excepto = -1) const;

  // RPs compared as the database compares them (without regard to the case
  // of the letters a to z).
  static bool Mismo_RP(const QString& a, const QString& b);
  // The RP with the letters a to z made capitals: equal keys, same RP.
  static QString Clave_RP(const QString& rp);

 private:
  struct Fila {
    std::array<QString, kCeldas> celdas;
    // The somatic-cell values as read (values kPrimer_Cel_Som on).
    std::array<QString, kValores - kPrimer_Cel_Som> leidos;
    std::array<QString, kValores> mostrados;
    bool leida = false;
    QString grabado;
    bool abierto = false;
  };
  Fila& At(int fila);
  const Fila& At(int fila) const;

  std::vector<Fila> filas_;
  // The rows of each RP (by Clave_RP), in their order: a sheet of thousands
  // of rows finds a row by its RP at once.
  QHash<QString, std::vector<int>> filas_por_rp_;
};
