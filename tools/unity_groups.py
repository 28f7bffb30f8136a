#!/usr/bin/env python3
"""Groups a target's source files into unity translation units.

A unity unit compiles several .cpp files as one (each included in turn), so
that the Qt and standard headers they share are parsed once instead of once
per file: most of a clean build's time goes to parsing them.

Joining files is only sound when nothing one file declares for itself can
change what a later file of the same unit means. So a file follows another
in a unit only if no name that the earlier one declares with internal
linkage or leaks to the files after it (anonymous namespaces, file-scope
static, const and constexpr objects, type aliases, using-declarations,
macros) is looked up without a qualifier in what the later one reads after
it: its own text and the headers the earlier one did not include (those
were read before the earlier file declared anything, when it includes them
all before its code). A file-scope function outside an anonymous namespace
is held against every header of the other file both ways, as a template's
call may find it by its arguments' namespace where the template is made.
A header that only one file includes may not declare, in a namespace the
other names, a name the other looks up. A file follows a file-scope
using-directive only when it has the same one itself. A file that defines
macros, or that holds a Q_OBJECT class of its own, is compiled alone.

    unity_groups.py --root SRC --out DIR --name TARGET --size N files...
        writes DIR/TARGET_<n>.cpp for each unit of two or more files (only
        when its text changes) and prints one line per source to compile:
        the unit files and the files compiled alone.
    unity_groups.py --check --root SRC DIR
        reads back every unit under DIR and exits non-zero, naming the
        files, where two files of one unit no longer go together (a file
        was edited since the build was configured).
"""

import argparse
import os
import pickle
import re
import sys

KEYWORDS = set("""
alignas alignof asm auto bool break case catch char char8_t char16_t char32_t
class concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable
namespace new noexcept nullptr operator private protected public register
reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while final
override
""".split())

TOKEN = re.compile(r"[^\W\d]\w*|::|->|--|\S")
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
UNIT_LINE = re.compile(r'^#include "(.+)"$')


def strip_code(text):
    """The text without comments and the contents of string and character
    literals; preprocessor lines are returned apart."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            j = text.find("(", i)
            delim = ")" + text[i + 2:j] + '"'
            k = text.find(delim, j)
            i = n if k < 0 else k + len(delim)
            out.append('""')
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""' if c == '"' else "0")
        else:
            out.append(c)
            i += 1
    code, directives = [], []
    joined = "".join(out).replace("\\\n", " ")
    # Whether every #include comes before the first line of code, so that
    # the headers the file includes are read before anything it declares.
    includes_first, seen_code = True, False
    for line in joined.split("\n"):
        if line.lstrip().startswith("#"):
            directives.append(line.strip())
            if seen_code and re.match(r"#\s*include\b", line.strip()):
                includes_first = False
        else:
            code.append(line)
            seen_code = seen_code or bool(line.strip())
    return "\n".join(code), directives, includes_first


class FileFacts:
    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code, directives, self.includes_first = strip_code(text)
        tokens = TOKEN.findall(code)
        self.path = path
        self.uses = {t for t in tokens if t[0].isalpha() or t[0] == "_"}
        # Names looked up where a declaration at namespace scope can change
        # what they mean: neither members (a.b, a->b) nor qualified (A::b).
        self.free_uses = {t for k, t in enumerate(tokens)
                          if (t[0].isalpha() or t[0] == "_") and not (k and tokens[k - 1] in (".", "->", "::"))}
        self.own = set()        # names that reach the files after this one
        # Of those, the functions outside an anonymous namespace: a template
        # of an earlier file may still find them by its arguments' namespace
        # where a later file makes it for its own types.
        self.adl_own = set()
        self._scope = "ns"
        self.usings = {}        # using-declarations: name -> qualified name
        self.decls = {}         # every name declared at namespace scope -> kinds
        self.decl_ns = {}       # every such name -> the namespaces it is declared in ("" global)
        self._space = ""
        self.includes = INCLUDE.findall(text)  # the project's headers it includes
        self.directives = set() # namespaces of file-scope using-directives
        self.alone = "Q_OBJECT" in self.uses
        # A header read once however often it is included.
        self.guarded = bool(directives) and (
            any(re.match(r"#\s*pragma\s+once\b", d) for d in directives)
            or re.match(r"#\s*ifndef\b", directives[0]) is not None)
        for d in directives:
            m = re.match(r"#\s*define\s+([A-Za-z_]\w*)", d)
            if m:
                self.alone = True
                self.own.add(m.group(1))
                self.decls.setdefault(m.group(1), set()).add("macro")
                self.decl_ns.setdefault(m.group(1), set()).add("")
            for word in re.findall(r"[^\W\d]\w*", d):
                if not d.startswith("#include"):
                    # A macro's body is looked up where it is used.
                    self.uses.add(word)
                    self.free_uses.add(word)
        self._scan(tokens)

    def _scan(self, tokens):
        # Scopes: 'ns' (global or named namespace), 'anon', 'block'.
        scopes = ["ns"]
        # The namespace of each scope but blocks ("" global); an anonymous
        # namespace's names are found as those of the namespace around it.
        spaces = [""]
        head = []
        i = 0
        while i < len(tokens):
            t = tokens[i]
            scope = scopes[-1]
            if scope == "block":
                if t == "{":
                    scopes.append("block")
                elif t == "}":
                    scopes.pop()
                    if scopes[-1] != "block":
                        head.append("{}")
                i += 1
                continue
            if t == "{":
                if head and head[0] == "namespace":
                    scopes.append("anon" if len(head) == 1 else "ns")
                    if len(head) > 1:
                        self.decls.setdefault(head[-1], set()).add("namespace")
                        self.decl_ns.setdefault(head[-1], set()).add(spaces[-1])
                        name = "".join(head[1:])
                        spaces.append(spaces[-1] + "::" + name if spaces[-1] else name)
                    else:
                        spaces.append(spaces[-1])
                    head = []
                elif head and head[0] == "extern":
                    scopes.append(scope)
                    spaces.append(spaces[-1])
                    head = []
                else:
                    self._space = spaces[-1]
                    self._declaration(head, scope, tokens, i)
                    scopes.append("block")
                    head.append("{")
                i += 1
                continue
            if t == "}":
                scopes.pop()
                if len(spaces) > 1:
                    spaces.pop()
                head = []
                i += 1
                continue
            if t == ";":
                self._space = spaces[-1]
                self._declaration(head, scope, tokens, i)
                head = []
                i += 1
                continue
            # A body not followed by what continues its statement (the
            # semicolon after a class, the call of a lambda) ended it.
            if head and head[-1] == "{}" and t not in ("(", ")", ",", ".", "->", "["):
                head = []
            head.append(t)
            i += 1

    @staticmethod
    def _after_group(head, opening, closing):
        """head without its first token and the bracketed group after it."""
        depth, j = 0, 1
        while j < len(head):
            depth += head[j] == opening
            depth -= head[j] == closing
            j += 1
            if depth == 0:
                break
        return head[j:]

    @classmethod
    def _strip_template(cls, head):
        return cls._after_group(head, "<", ">") if head[:1] == ["template"] else head

    def _name(self, t, internal=True, function=False):
        if (t[0].isalpha() or t[0] == "_") and t not in KEYWORDS:
            self.decls.setdefault(t, set()).add("name")
            self.decl_ns.setdefault(t, set()).add(self._space)
            if internal:
                self.own.add(t)
                if function and self._scope != "anon":
                    self.adl_own.add(t)

    def _declaration(self, head, scope, tokens, i):
        self._scope = scope
        head = [t for t in head if t not in ("{", "{}")]
        # Leading macro invocations (TEST(...), Q_DECLARE_METATYPE(...)).
        while len(head) >= 2 and MACRO_CALL.match(head[0]) and head[1] == "(":
            head = self._after_group(head, "(", ")")
        if not head:
            return
        head = self._strip_template(head)
        if not head:
            return
        if head[0] == "using":
            if len(head) > 1 and head[1] == "namespace":
                self.directives.add("".join(head[2:]))
            elif "=" in head:
                self._name(head[head.index("=") - 1])
            elif len(head) > 2 and head[-2] == "::":
                # A using-declaration: the same one in another file means
                # the same entity there.
                self.usings[head[-1]] = "".join(head[1:])
            else:
                self._name(head[-1], function=True)
            return
        if head[0] == "typedef":
            names = [t for t in head if t[0].isalpha() or t[0] == "_"]
            if names:
                self._name(names[-1])
            return
        internal = scope == "anon" or head[0] in ("static", "const", "constexpr") or "constexpr" in head[:3]
        for k, t in enumerate(head[:4]):
            if t in ("class", "struct", "union", "enum"):
                rest = [x for x in head[k + 1:] if x not in ("class", "struct", "final")]
                if len(rest) == 1 and tokens[i] == ";":
                    return  # a declaration of a class declared elsewhere too
                if rest:
                    self._name(rest[0], internal)
                if t == "enum" and tokens[i] == "{" and (len(head) <= k + 1 or head[k + 1] != "class"):
                    # The enumerators of a plain enumeration are names too.
                    j = i + 1
                    depth = 1
                    while j < len(tokens) and depth:
                        depth += tokens[j] == "{"
                        depth -= tokens[j] == "}"
                        if depth == 1:
                            self._name(tokens[j], internal)
                        j += 1
                return
        if "operator" in head:
            self._name("operator", internal, function=True)
            return
        # The declarator: the name before the parameters, the initializer,
        # the array bounds or the end; a qualified one declares nothing new.
        k = 0
        while k < len(head) and head[k] not in ("(", "=", "[", "{", ":"):
            k += 1
        if k and not (k > 1 and head[k - 2] == "::"):
            self._name(head[k - 1], internal, function=k < len(head) and head[k] == "(")


class Sources:
    """The facts of the files of one tree, each read once."""

    BASE = ("path", "uses", "free_uses", "own", "usings", "decls", "includes", "alone", "directives",
            "includes_first", "decl_ns", "adl_own", "guarded")

    def __init__(self, root, cache=None):
        self.root = root
        self.files = {}
        self.closures = {}
        # What each file declares and uses, kept between runs (one run per
        # target) while the file's size and time stay the same.
        self.cache_path = cache
        self.cache = {}
        self.cache_changed = False
        if cache and os.path.exists(cache):
            try:
                with open(cache, "rb") as f:
                    self.cache = pickle.load(f)
            except Exception:
                self.cache = {}

    def facts(self, path):
        path = os.path.normpath(path)
        if path not in self.files:
            st = os.stat(path)
            stamp = (st.st_mtime_ns, st.st_size)
            cached = self.cache.get(path)
            if cached and cached[0] == stamp and set(self.BASE) <= cached[1].keys():
                f = FileFacts.__new__(FileFacts)
                f.__dict__.update(cached[1])
            else:
                f = FileFacts(path)
                f.path = path
                self.cache[path] = (stamp, {k: f.__dict__[k] for k in self.BASE})
                self.cache_changed = True
            self.files[path] = f
        return self.files[path]

    def save(self):
        if self.cache_path and self.cache_changed:
            temporary = self.cache_path + ".tmp"
            with open(temporary, "wb") as f:
                pickle.dump(self.cache, f)
            os.replace(temporary, self.cache_path)

    def _resolve(self, including, name):
        for folder in (os.path.dirname(including), self.root, os.path.join(self.root, "tests", "support")):
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def closure(self, path):
        """The project's headers that path includes, directly or not."""
        path = os.path.normpath(path)
        if path not in self.closures:
            seen, todo = set(), [path]
            while todo:
                current = todo.pop()
                for name in self.facts(current).includes:
                    header = self._resolve(current, name)
                    if header and header not in seen and header != path:
                        seen.add(header)
                        todo.append(header)
            self.closures[path] = seen
        return self.closures[path]

    def source(self, path):
        """The facts of a source file, with everything its headers declare."""
        f = self.facts(path)
        if not hasattr(f, "visible"):
            f.seen = self.closure(path) | {f.path}
            f.where = {}
            f.where_ns = {}
            f.used = set(f.uses)
            f.free_used = set(f.free_uses)
            f.header_uses = {}
            for header in sorted(f.seen):
                h = self.facts(header)
                f.used |= h.uses
                f.free_used |= h.free_uses
                f.header_uses[header] = (h.uses, h.free_uses, h.guarded)
                for name, kinds in h.decls.items():
                    f.where.setdefault(name, {})[header] = kinds
                    f.where_ns.setdefault(name, {})[header] = h.decl_ns.get(name, {""})
        return f


def read_after(x, y):
    """What y (compiled after x in one unit) uses, and looks up without a
    qualifier, where x's own declarations are already seen: y's own text and
    the headers y includes that x does not. The headers x includes were read
    before x declared anything, when x includes them all before its code,
    and are not read again when they have an include guard."""
    if not x.includes_first:
        return y.used, y.free_used
    used, free = set(y.uses), set(y.free_uses)
    for header, (uses, free_uses, guarded) in y.header_uses.items():
        if header not in x.seen or not guarded:
            used |= uses
            free |= free_uses
    return used, free


def conflicts(a, b):
    """The names by which a and b (a first) cannot share a unit: a name
    one of them declares for itself that the other (or a header it includes)
    looks up; or a name that b reads after a's using-declaration of it, where b
    has not the same one; or a name that the other looks up and declares
    itself, or sees declared in its headers, and that one of them declares
    at namespace scope, or a header only it includes declares (another
    overload, or the same name for something else, would join the other's
    look-up)."""
    # A member (x.n, p->n) or a qualified name (A::n) is not looked up
    # among the names of the file around it. What a declares reaches what b
    # reads after it; a function it declares outside an anonymous namespace
    # also the templates of every header, and one of b's the templates of a.
    _, b_free_after = read_after(a, b)
    clash = (a.own & b_free_after) | (a.adl_own & b.free_used) | (b.adl_own & a.free_used)
    # A using-declaration reaches only what is read after it.
    for name, qualified in a.usings.items():
        if (name in b_free_after and b.usings.get(name) != qualified
                and qualified.rpartition("::")[0] not in b.directives):
            clash.add(name)
    for x, y, y_free in ((a, b, b_free_after), (b, a, a.free_used)):
        for name in y_free & x.where.keys() & y.where.keys():
            headers = [h for h in x.where[name] if h not in y.seen]
            extra = set().union(*(x.where[name][h] for h in headers))
            # A namespace opened again is the same namespace.
            if extra and not extra == {"namespace"} <= set().union(*y.where[name].values()):
                # Only a declaration in a namespace the other names at all
                # can join its look-up (as a member of a namespace it
                # opens or uses, or by the namespaces of its arguments).
                spaces = set().union(*(x.where_ns[name][h] for h in headers))
                if any(reachable(space, y) for space in spaces):
                    clash.add(name)
    return clash


def reachable(space, f):
    """Whether a declaration in the namespace space can be found from f's
    code or its headers: the global namespace always; another when f or a
    header it includes names the namespace's outermost name anywhere."""
    return space == "" or space.split("::")[0] in f.used


def fits(unit, f):
    """Whether f can follow the files of unit."""
    if f.alone or any(g.alone for g in unit):
        return False
    # What the earlier files' using-directives bring in, f brings in itself.
    if not set().union(*(g.directives for g in unit)) <= f.directives:
        return False
    return not any(conflicts(g, f) for g in unit)


def group(facts, size):
    """Each file joins the first unit it fits, in the order given."""
    units = []
    for f in facts:
        for unit in units:
            if len(unit) < size and fits(unit, f):
                unit.append(f)
                break
        else:
            units.append([f])
    return units


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--out")
    p.add_argument("--name")
    p.add_argument("--size", type=int, default=8)
    p.add_argument("--check", action="store_true")
    p.add_argument("files", nargs="*")
    a = p.parse_args()
    root = os.path.abspath(a.root)
    sources = Sources(root, os.path.join(a.out, ".facts") if a.out else None)
    if a.check:
        bad = 0
        for folder in a.files:
            for name in sorted(os.listdir(folder)):
                if not name.endswith(".cpp"):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    members = [UNIT_LINE.match(l).group(1) for l in f.read().splitlines() if UNIT_LINE.match(l)]
                facts = [sources.source(os.path.join(root, m)) for m in members]
                for k, f in enumerate(facts):
                    if k and not fits(facts[:k], f):
                        bad += 1
                        print("%s: %s no longer goes with the files before it; configure again"
                              % (name, os.path.relpath(f.path, root)))
        print("%d unit%s out of date" % (bad, "" if bad == 1 else "s"))
        return 1 if bad else 0
    os.makedirs(a.out, exist_ok=True)
    facts = [sources.source(f) for f in a.files if f.endswith(".cpp")]
    units = group(facts, max(a.size, 1))
    wanted = set()
    n = 0
    for unit in units:
        if len(unit) == 1:
            print(unit[0].path)
            continue
        n += 1
        path = os.path.join(a.out, "%s_%d.cpp" % (a.name, n))
        wanted.add(path)
        text = "// Compiles these files as one translation unit (made by tools/unity_groups.py).\n"
        text += "".join('#include "%s"\n' % os.path.relpath(f.path, root) for f in unit)
        write_if_changed(path, text)
        print(path)
    sources.save()
    for name in os.listdir(a.out):
        path = os.path.join(a.out, name)
        if re.fullmatch(re.escape(a.name) + r"_\d+\.cpp", name) and path not in wanted:
            os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
