#pragma once
// Colour arithmetic (the main window reads its background to decide where
// its header labels show), reading string values of the registry, and the
// test for the development environment.

#include <QString>
#include <QtGlobal>

namespace Funciones {

// The components of an RGB colour (red in the lowest byte, then green, then
// blue).
struct Componentes_RGB {
  qint32 Rojo = 0;
  qint32 Verde = 0;
  qint32 Azul = 0;
};

// Red, green and blue of a colour: the lowest byte of the colour, of the
// colour / 256 and of the colour / 65536 (divisions truncated toward zero).
Componentes_RGB Componentes_Color(qint32 color);
// The colour whose components are the means of the two colours', each
// rounded to a whole number (a half to the even neighbour).
qint32 Color_Medio(qint32 color1, qint32 color2);
// The grey level of a colour: (red + green + blue) / 3 rounded; 0 for a
// negative (system or unreadable) colour.
qint32 Nivel_Gris(qint32 color);

// Roots of the registry, as the windows name them.
enum Raiz_Registro : quint32 {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
  HKEY_USERS = 0x80000003u,
};

// The text of a string value of the registry, or the empty text when the key
// or the value is missing or the value is longer than 254 characters. Only
// the program's own settings are kept here: a value under HKEY_CURRENT_USER
// "Software\VB and VBA Program Settings\Corvanelo\<section>" is read from
// the settings store; every other key (the system's, other programs')
// reads as missing.
QString Leer_Valor_Registro(Raiz_Registro raiz, const QString& subclave, const QString& nombre);
// Whether Leer_Valor_Registro under HKEY_CLASSES_ROOT gives a text.
bool Existe_Valor_Registro(const QString& subclave, const QString& nombre);

// Whether the program runs inside its development environment: never.
bool InIDE();

}  // namespace Funciones
