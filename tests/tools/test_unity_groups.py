"""Which source files may share a unity translation unit."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import unity_groups  # noqa: E402


class Tree:
    """A small source tree in a temporary folder."""

    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        for name, text in files.items():
            path = os.path.join(self.folder.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        self.sources = unity_groups.Sources(self.folder.name)

    def source(self, name):
        return self.sources.source(os.path.join(self.folder.name, name))


HEADER_NAMESPACE = "#pragma once\nnamespace Registro { inline int Gancho = 0; }\n"
HEADER_CLASS = "#pragma once\nnamespace prueba { class Registro {}; }\n"
HEADER_MEDIDAS = "#pragma once\nnamespace medidas { int Alto(); }\n"
HEADER_SIN_GUARDA = "namespace medidas { int Alto(); }\n"
HEADER_DIA_UNO = "#pragma once\nnamespace uno { int Dia(); }\n"
HEADER_DIA_DOS = "#pragma once\nnamespace dos { int Dia(); }\n"
HEADER_DIA_GLOBAL = "#pragma once\nint Dia();\n"


class UnityGroups(unittest.TestCase):
    def tree(self, files):
        tree = Tree(files)
        self.addCleanup(tree.folder.cleanup)
        return tree

    def test_files_go_together_only_when_nothing_one_declares_reaches_the_other(self):
        # (first file, second file, whether they may share a unit)
        cases = [
            ("namespace { int Ayuda() { return 1; } }\n",
             "namespace { int Otra() { return 2; } }\nint f() { return Otra(); }\n", True),
            ("namespace { int Ayuda() { return 1; } }\n",
             "int Ayuda(double);\nint f() { return Ayuda(2); }\n", False),
            ("static int Contar(int n) { return n; }\n",
             "int g() { return Contar(3); }\n", False),
            ("namespace {\ntemplate <class T>\nT Doble(T t) { return t + t; }\n}\n",
             "int h() { return Doble(2); }\n", False),
            ("namespace { enum { kRojo, kAzul }; }\n",
             "int c() { return kAzul; }\n", False),
            ("constexpr int kAncho = 10;\n",
             "int a() { return kAncho; }\n", False),
            ("using Texto = const char*;\n",
             "Texto t();\n", False),
            ("using medidas::Alto;\nint x() { return Alto(); }\n",
             "using medidas::Alto;\nint y() { return Alto(); }\n", True),
            ("using medidas::Alto;\nint x() { return Alto(); }\n",
             "int y() { return Alto(); }\n", False),
            ("using medidas::Alto;\nint x() { return Alto(); }\n",
             "using namespace medidas;\nint y() { return Alto(); }\n", True),
            ("namespace { int Ayuda() { return 1; } }\n",
             "struct S { int Ayuda(); };\nint S::Ayuda() { return 0; }\n", False),
            ('#include "con_clase.h"\nnamespace prueba { int a = 0; }\n',
             '#include "con_namespace.h"\nnamespace prueba { int b = Registro::Gancho; }\n', False),
            ('#include "con_namespace.h"\nint a = Registro::Gancho;\n',
             '#include "con_namespace.h"\nint b = Registro::Gancho;\n', True),
            # A using-declaration reaches only what is read after it: not a
            # header the first file read before its code, nor the first file.
            ('#include "medidas.h"\nusing medidas::Alto;\nint x() { return Alto(); }\n',
             '#include "medidas.h"\nint y() { return medidas::Alto(); }\n', True),
            ('using medidas::Alto;\n#include "medidas.h"\nint x() { return Alto(); }\n',
             '#include "medidas.h"\nint y() { return medidas::Alto(); }\n', False),
            ('using medidas::Alto;\nint x() { return Alto(); }\n',
             '#include "medidas.h"\nint y() { return medidas::Alto(); }\n', False),
            ('#include "sin_guarda.h"\nusing medidas::Alto;\nint x() { return Alto(); }\n',
             '#include "sin_guarda.h"\nint y() { return medidas::Alto(); }\n', False),
            ('int y() { return medidas::Alto(); }\n',
             'using medidas::Alto;\nint x() { return Alto(); }\n', True),
            # A name of the first file's own is not looked up in a header
            # read before it, nor as a member; a file-scope static function
            # still is, by the templates of the headers.
            ('#include "medidas.h"\nnamespace { int Alto() { return 1; } }\n',
             '#include "medidas.h"\nint y() { return medidas::Alto(); }\n', True),
            ('#include "medidas.h"\nstatic int Alto() { return 1; }\n',
             '#include "medidas.h"\nint y() { return medidas::Alto(); }\n', False),
            ("namespace { int Texto() { return 1; } }\n",
             "struct S { int Texto(); };\nint y(S s) { return s.Texto(); }\n", False),
            ("namespace { int Texto() { return 1; } }\n",
             "struct S;\nint y(S& s) { return s.Texto() + p->Texto(); }\n", True),
            ("namespace { int Posición() { return 1; } }\n",
             "int y() { return n(); }\n", True),
            # A header only one file includes matters to the other only
            # where it declares in a namespace the other can look in.
            ('#include "dia_uno.h"\nint x() { return uno::Dia(); }\n',
             '#include "dia_dos.h"\nnamespace dos { int y() { return Dia(); } }\n', True),
            ('#include "dia_global.h"\nint x() { return Dia(); }\n',
             '#include "dia_dos.h"\nnamespace dos { int y() { return Dia(); } }\n', False),
            ('#include "dia_uno.h"\nint x() { return uno::Dia(); }\n',
             '#include "dia_dos.h"\nusing namespace uno;\nnamespace dos { int y() { return Dia(); } }\n', False),
        ]
        for first, second, together in cases:
            with self.subTest(first=first, second=second):
                tree = self.tree({"a.cpp": first, "b.cpp": second,
                                  "con_clase.h": HEADER_CLASS, "con_namespace.h": HEADER_NAMESPACE,
                                  "medidas.h": HEADER_MEDIDAS, "sin_guarda.h": HEADER_SIN_GUARDA, "dia_uno.h": HEADER_DIA_UNO,
                                  "dia_dos.h": HEADER_DIA_DOS, "dia_global.h": HEADER_DIA_GLOBAL})
                a, b = tree.source("a.cpp"), tree.source("b.cpp")
                self.assertEqual(unity_groups.fits([a], b), together, unity_groups.conflicts(a, b))

    def test_using_directives_macros_and_local_qobject_classes(self):
        # (files in order, the units they make)
        cases = [
            ({"a.cpp": "using namespace medidas;\n", "b.cpp": "int b;\n", "c.cpp": "using namespace medidas;\n"},
             [["a.cpp", "c.cpp"], ["b.cpp"]]),
            ({"a.cpp": "#define DOBLE(x) ((x) * 2)\n", "b.cpp": "int b;\n", "c.cpp": "int c;\n"},
             [["a.cpp"], ["b.cpp", "c.cpp"]]),
            ({"a.cpp": "int a;\n", "b.cpp": "class V : public QObject { Q_OBJECT };\n", "c.cpp": "int c;\n"},
             [["a.cpp", "c.cpp"], ["b.cpp"]]),
        ]
        for files, expected in cases:
            with self.subTest(files=files):
                tree = self.tree(files)
                units = unity_groups.group([tree.source(n) for n in sorted(files)], 8)
                self.assertEqual([[os.path.basename(f.path) for f in u] for u in units], expected)

    def test_units_hold_at_most_the_size_given(self):
        tree = self.tree({"f%d.cpp" % i: "int v%d;\n" % i for i in range(5)})
        units = unity_groups.group([tree.source("f%d.cpp" % i) for i in range(5)], 2)
        self.assertEqual([len(u) for u in units], [2, 2, 1])


if __name__ == "__main__":
    unittest.main()
