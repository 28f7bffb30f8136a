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
        ]
        for first, second, together in cases:
            with self.subTest(first=first, second=second):
                tree = self.tree({"a.cpp": first, "b.cpp": second,
                                  "con_clase.h": HEADER_CLASS, "con_namespace.h": HEADER_NAMESPACE})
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
