#!/usr/bin/env python3
"""The include half of scripts/check-layers.sh, which says what it checks and why.

    check_layers_includes.py ROOT < TABLE        the includes of ROOT's product files
    check_layers_includes.py --batches BUILD     the unity batches of a configured build

TABLE is the layer table's text (the fenced `layers` block of docs/ARCHITECTURE.md).
Each finding is one line "file:line: ..." (or "file: ..."); the last line counts each
kind, and the status is 1 when there is any finding, else 0.
"""

import bisect
import os
import re
import sys

# Endings of the files that are read whether or not anything includes them; any other
# file of a product folder is read as soon as an include reaches it, whatever its ending.
SOURCE_ENDINGS = {
    ".h", ".hh", ".hpp", ".hxx", ".h++", ".H", ".inc", ".inl", ".ipp", ".tcc", ".tpp", ".txx",
    ".c", ".cc", ".cpp", ".cxx", ".c++", ".cp", ".C", ".ixx", ".cppm", ".m", ".mm",
}

# ---------------------------------------------------------------- reading as the preprocessor

# A backslash before the end of a line joins the two lines (the compilers allow blanks
# between the two, with a warning).
SPLICE = re.compile(r"\\[ \t\f\v\r]*\n")
# What hides an include from the preprocessor, or looks like one and is none: comments,
# raw strings, and literals whose quotes would otherwise open one (a digit separator's
# quote, a quote inside a string).
# (One pattern, no group naming each kind: the regular expression engine is four times as
# fast so, and the first two characters tell what matched. A raw string's prefix u8, u, U
# or L is left standing before its R.)
LEXEMES = re.compile(
    r"//[^\n]*"
    r"|/\*.*?(?:\*/|\Z)"
    r'|R"(?P<delim>[^ ()\\\t\v\f\n]{0,16})\(.*?(?:\)(?P=delim)"|\Z)'
    r'|"(?:[^"\\\n]|\\.)*(?:"|(?=\n)|\Z)'
    r"|'(?:[^'\\\n]|\\.)*(?:'|(?=\n)|\Z)"
    r"|[0-9][\w.]*(?:'[\w.]+)+",
    re.S)
# A directive that reads another file: "#" or its digraph "%:", then include, include_next
# or import, blanks allowed around the "#".
DIRECTIVE = re.compile(
    r"^[ \t\f\v\r]*(?P<hash>\#|%:)[ \t\f\v\r]*(?P<kind>include_next|include|import)(?![\w])[ \t\f\v\r]*(?P<rest>.*)$",
    re.M)
HEADER_NAME = re.compile(r'"[^"\n]*"|<[^>\n]*>')
BOM = "\xef\xbb\xbf"   # UTF-8's byte-order mark, read as Latin-1


class Source_Text:
    """A file's text as the preprocessor's directives see it, with the way back to the
    file's own lines."""

    def __init__(self, raw):
        text = raw.decode("latin-1")   # one character a byte: offsets stay byte offsets
        self.lines = [m.start() for m in re.finditer("\n", text)]
        start = len(BOM) if text.startswith(BOM) else 0
        # Splicing: the offsets in the joined text where a splice was taken out, and how
        # much had been taken out up to each.
        self.splice_at, self.splice_removed = [], []
        if "\\" in text:
            pieces, removed, last = [], 0, start
            for m in SPLICE.finditer(text, start):
                pieces.append(text[last:m.start()])
                removed += m.end() - m.start()
                self.splice_at.append(m.start() - (removed - (m.end() - m.start())) - start)
                self.splice_removed.append(removed)
                last = m.end()
            pieces.append(text[last:])
            joined = "".join(pieces)
        else:
            joined = text[start:]
        self.start = start
        # Comments become one blank, raw strings an empty string; each replacement is
        # remembered to map an offset of the clean text back.
        pieces, self.clean_at, self.clean_shift, last, shift = [], [], [], 0, 0
        for m in LEXEMES.finditer(joined):
            head = joined[m.start():m.start() + 2]
            if head == "//":
                put = ""
            elif head == "/*":
                put = " "
            elif head == 'R"':
                put = '""'
            else:
                continue
            pieces.append(joined[last:m.start()])
            pieces.append(put)
            shift += (m.end() - m.start()) - len(put)
            self.clean_at.append(m.start() - (shift - ((m.end() - m.start()) - len(put))) + len(put))
            self.clean_shift.append(shift)
            last = m.end()
        pieces.append(joined[last:])
        self.clean = "".join(pieces)

    def line_of(self, offset):
        """The file's line (from 1) of an offset of the clean text."""
        k = bisect.bisect_right(self.clean_at, offset)
        joined = offset + (self.clean_shift[k - 1] if k else 0)
        k = bisect.bisect_right(self.splice_at, joined)
        original = joined + (self.splice_removed[k - 1] if k else 0) + self.start
        return bisect.bisect_right(self.lines, original - 1) + 1

    def directives(self):
        """(line, kind, header name or None, what stands there) of each directive."""
        for m in DIRECTIVE.finditer(self.clean):
            rest = m.group("rest").strip()
            name = HEADER_NAME.match(rest)
            yield (self.line_of(m.start("hash")), m.group("kind"), name.group(0) if name else None, rest)


# ---------------------------------------------------------------- reading the CMake files

CMAKE_COMMAND = re.compile(r"^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\(", re.M)
CMAKE_ARGUMENT = re.compile(r'"((?:[^"\\]|\\.)*)"|\[(=*)\[(.*?)\]\2\]|((?:[^\s()"\\#]|\\.)+)', re.S)
FORCED = re.compile(r"^(?:-include-pch|-include|--include|-imacros|--imacros)(?:=?(.+))?$")
VARIABLE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")
CMAKE_STRING = re.compile(r'"(?:[^"\\]|\\.)*"', re.S)
SOURCE_VARS = ("CMAKE_SOURCE_DIR", "PROJECT_SOURCE_DIR", "CMAKE_HOME_DIRECTORY")
BINARY_VARS = ("CMAKE_BINARY_DIR", "PROJECT_BINARY_DIR")


def cmake_commands(text):
    """(line, command, [arguments]) of a CMake file; comments dropped, nested parentheses
    kept inside their command."""
    text = re.sub(r"#\[(=*)\[.*?\]\1\]", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r'("(?:[^"\\]|\\.)*")|#[^\n]*', lambda m: m.group(1) or "", text, flags=re.S)
    for m in CMAKE_COMMAND.finditer(text):
        depth, p = 1, m.end()
        while p < len(text) and depth:
            c = text[p]
            if c == '"':
                q = CMAKE_STRING.match(text, p)
                p = q.end() if q else len(text)
                continue
            depth += c == "("
            depth -= c == ")"
            p += 1
        body = text[m.end():p - 1]
        args = []
        for a in CMAKE_ARGUMENT.finditer(body):
            if a.group(1) is not None:
                args.append(a.group(1))
            elif a.group(3) is not None:
                args.append(a.group(3))
            else:
                args.append(a.group(4))
        yield text.count("\n", 0, m.start()) + 1, m.group(1).lower(), args


class Cmake_Facts:
    """What the CMake files tell about the include paths: the folders searched, the
    headers configure_file makes, and the headers forced into compilations."""

    def __init__(self, root, files, product_folders):
        self.root = root
        self.search = []          # ("src", folder) or ("bin", folder under a build folder), in order
        self.generated = {}       # path made under a build folder -> its template
        self.generated_src = {}   # path made in the tree -> its template
        self.forced = []          # (cmake file, line, header as written, where it lands or None)
        product = lambda f: f.split("/")[0] in product_folders or "/" not in f or f.startswith("cmake/")
        texts = {}
        for f in files:
            try:
                with open(os.path.join(root, f), encoding="utf-8", errors="replace") as h:
                    texts[f] = list(cmake_commands(h.read()))
            except OSError:
                texts[f] = []
        # The product's own targets: their settings count wherever they are made.
        self.targets = set()
        for f in files:
            if product(f):
                for _, cmd, args in texts[f]:
                    if cmd in ("add_library", "add_executable") and args:
                        self.targets.add(args[0])
        variables = {}
        for f in files:
            self.read(f, texts[f], product(f), variables)

    def current_dir(self, cmake_file):
        # A file included from elsewhere (cmake/*.cmake, fuzz/*.cmake) runs in the folder of
        # the nearest CMakeLists.txt above it.
        d = os.path.dirname(cmake_file)
        while d and not os.path.isfile(os.path.join(self.root, d, "CMakeLists.txt")):
            d = os.path.dirname(d)
        return d

    def substitute(self, value, cmake_file, variables):
        """The text with its variables replaced, the tree's folders marked ("\x00src\x00",
        "\x00bin\x00" for the build folder); None when a variable is unknown (a library's
        folders, say) or a generator expression stays."""
        value = re.sub(r"\$<(?:BUILD_INTERFACE|BUILD_LOCAL_INTERFACE):([^>]*)>", r"\1", value)
        value = re.sub(r"\$<INSTALL_INTERFACE:[^>]*>", "", value)
        here = self.current_dir(cmake_file)
        known = {v: "\x00src\x00" for v in SOURCE_VARS}
        known.update({v: "\x00bin\x00" for v in BINARY_VARS})
        known["CMAKE_CURRENT_SOURCE_DIR"] = "\x00src\x00" + here
        known["CMAKE_CURRENT_LIST_DIR"] = "\x00src\x00" + os.path.dirname(cmake_file)
        known["CMAKE_CURRENT_BINARY_DIR"] = "\x00bin\x00" + here
        unknown = False

        def put(m):
            nonlocal unknown
            name = m.group(1)
            if name in known:
                return known[name]
            if name in variables:
                return variables[name]
            unknown = True
            return ""

        for _ in range(4):   # variables set from variables
            value = VARIABLE.sub(put, value)
            if "${" not in value:
                break
        return None if unknown or "$<" in value or "${" in value else value

    def place(self, path, cmake_file):
        """Where a substituted path lies: ("src", path in the tree), ("bin", path in the
        build folder) or ("out", None) outside the tree."""
        for kind in ("src", "bin"):
            mark = "\x00" + kind + "\x00"
            if path.startswith(mark):
                p = norm(path[len(mark):])
                return (kind, p) if p is not None else ("out", None)
        if "\x00" in path:
            return ("out", None)
        if os.path.isabs(path):
            rel = os.path.relpath(path, self.root)
            return ("out", None) if rel.startswith("..") else ("src", norm(rel))
        p = norm(self.current_dir(cmake_file) + "/" + path)
        return ("src", p) if p is not None else ("out", None)

    def expand(self, value, cmake_file, variables):
        text = self.substitute(value, cmake_file, variables)
        return None if text is None else self.place(text, cmake_file)

    def read(self, f, commands, is_product, variables):
        for line, cmd, args in commands:
            if cmd == "set" and len(args) >= 2:
                values = args[1:args.index("CACHE")] if "CACHE" in args else args[1:]
                variables[args[0]] = ";".join(v for v in values if v != "PARENT_SCOPE")
            target_cmd = cmd.startswith("target_") or cmd == "set_target_properties"
            # A product CMake file counts whole; elsewhere (tests/, bench/, fuzz/) only what
            # it does to a product target.
            if not (is_product or (target_cmd and args and args[0] in self.targets)):
                continue
            if cmd in ("target_include_directories", "include_directories"):
                for w in args[1:] if cmd.startswith("target_") else args:
                    if w in ("SYSTEM", "BEFORE", "AFTER", "PUBLIC", "PRIVATE", "INTERFACE"):
                        continue
                    text = self.substitute(w, f, variables)
                    if text is None:
                        continue   # a folder named by an unknown variable is a library's
                    for d in filter(None, text.split(";")):
                        where = self.place(d, f)
                        if where[0] != "out" and where not in self.search:
                            self.search.append(where)
            elif cmd == "configure_file" and len(args) >= 2:
                src = self.expand(args[0], f, variables)
                out = args[1]
                dst = self.expand(out if re.match(r"[$/]", out) else "${CMAKE_CURRENT_BINARY_DIR}/" + out, f, variables)
                if src and dst and src[0] == "src" and dst[0] != "out":
                    (self.generated if dst[0] == "bin" else self.generated_src)[dst[1]] = src[1]
            elif cmd == "target_precompile_headers" and len(args) >= 2 and "REUSE_FROM" not in args:
                for w in args[1:]:
                    if w not in ("PUBLIC", "PRIVATE", "INTERFACE"):
                        self.forced.append((f, line, w, self.place_forced(w, f, variables)))
            # A forced header in any option: -include X, -includeX, --include=X, -imacros X.
            words = [p for a in args for p in re.sub(r"^SHELL:", "", a).replace(";", " ").split()]
            for i, w in enumerate(words):
                m = FORCED.match(w)
                if m:
                    header = m.group(1) or (words[i + 1] if i + 1 < len(words) else "")
                    self.forced.append((f, line, header, self.place_forced(header, f, variables)))

    def place_forced(self, header, cmake_file, variables):
        """The tree's file a forced or precompiled header is, or None for an outside one."""
        if header.startswith("<") and header.endswith(">"):
            c = norm(header[1:-1])
            return c if c and os.path.isfile(os.path.join(self.root, c)) else None
        header = header.strip('"')
        place = self.expand(header, cmake_file, variables)
        if place is None:
            return "?" + header
        if place[0] == "src" and place[1] and os.path.lexists(os.path.join(self.root, place[1])):
            return place[1]
        if place[0] == "bin":
            return "build folder: " + header
        for d in ("",) + tuple(p for k, p in self.search if k == "src"):
            c = norm(d + "/" + header)
            if c and os.path.lexists(os.path.join(self.root, c)):
                return c
        return None


# ---------------------------------------------------------------- the tree

def norm(path):
    """The path with "." and ".." resolved, "" for the root, None when it leads out."""
    out = []
    for part in path.split("/"):
        if part in ("", "."):
            continue
        if part == "..":
            if not out:
                return None
            out.pop()
            continue
        out.append(part)
    return "/".join(out)


def is_build_folder(root, name):
    return name == "build" or name.startswith("build-") or \
        os.path.isfile(os.path.join(root, name, "CMakeCache.txt"))


def walk(root):
    """Every file of the tree but the hidden and build folders', every CMake file of them,
    and every symbolic link there."""
    files, cmake, links, builds = [], [], [], []
    with os.scandir(root) as top:
        entries = sorted(top, key=lambda e: e.name)
    stack = []
    for e in entries:
        if e.name.startswith("."):
            continue
        if e.is_symlink():
            links.append(e.name)
        elif e.is_dir():
            if is_build_folder(root, e.name):
                builds.append(e.name)
            else:
                stack.append(e.name)
        elif e.is_file():
            files.append(e.name)
    while stack:
        d = stack.pop()
        with os.scandir(os.path.join(root, d)) as it:
            for e in it:
                rel = d + "/" + e.name
                if e.is_symlink():
                    links.append(rel)
                elif e.is_dir():
                    stack.append(rel)
                elif e.is_file():
                    files.append(rel)
    for f in files:
        name = os.path.basename(f)
        if name == "CMakeLists.txt" or name.endswith(".cmake"):
            cmake.append(f)
    # The top-level CMakeLists.txt first, then each folder's, as CMake reads them.
    cmake.sort(key=lambda f: (f.count("/"), f))
    return files, cmake, sorted(links), builds


class Table:
    def __init__(self, text):
        self.rank, self.own, self.allowed = {}, set(), set()
        for row in text.splitlines():
            w = row.split()
            if not w:
                continue
            if w[0].endswith(":"):
                prog = w[0][:-1]
                self.own.add(prog)
                self.allowed.update((prog, x) for x in w[1:])
                continue
            for f in w[1:]:
                self.rank[f] = int(w[0])

    def folders(self):
        return set(self.rank) | self.own

    def describe(self, folder):
        return "layer %d %s" % (self.rank[folder], folder) if folder in self.rank else folder

    def crossing(self, frm, to):
        """Why an include from folder frm of folder to is not allowed, or None."""
        if to == frm:
            return None
        if frm in self.own:
            if (frm, to) not in self.allowed and (to in self.rank or to in self.own):
                return "from %s, which may include only its own folder and what the table lists for it" % frm
            return None
        if to in self.rank and frm in self.rank and self.rank[to] > self.rank[frm]:
            return "from %s" % self.describe(frm)
        return None


class Checker:
    def __init__(self, root, table):
        self.root = root
        self.table = table
        self.folders = table.folders()
        self.files, cmake_files, self.links, self.builds = walk(root)
        self.exists = set(self.files)
        self.cmake = Cmake_Facts(root, cmake_files, self.folders)
        self.findings = {"upward": 0, "macro": 0, "outside": 0, "link": 0, "forced": 0}
        self.out = []
        self.on_disk = {}
        self.seen = set()   # the product files read or waiting to be read

    def report(self, kind, text):
        self.findings[kind] += 1
        self.out.append(text)

    def present(self, path):
        """Whether the path is a file of the tree, a hidden folder's or a build folder's."""
        if path in self.exists:
            return True
        if path not in self.on_disk:
            self.on_disk[path] = os.path.isfile(os.path.join(self.root, path))
        return self.on_disk[path]

    def top(self, path):
        return path.split("/")[0] if "/" in path else ""

    def candidates(self, written, kind, including_dir, frm):
        """Where the compiler may find a header: the places that hold it, in the order it
        looks, each as (path in the tree, the template it is made from or None)."""
        quoted = written.startswith('"')
        name = written[1:-1]
        if quoted and kind != "include_next":
            c = norm(including_dir + "/" + name)
            if c and self.present(c):
                return [(c, None)]
            if c is not None and c in self.cmake.generated_src:
                return [(c, self.cmake.generated_src[c])]
        if frm in self.table.own:
            c = norm(frm + "/" + name)
            if c and self.present(c):
                return [(c, None)]
        found = []
        for where, folder in [("src", "")] + self.cmake.search:
            if where == "src":
                c = norm(folder + "/" + name)
                if c is None:
                    continue
                if self.present(c):
                    found.append((c, None))
                elif c in self.cmake.generated_src:
                    found.append((c, self.cmake.generated_src[c]))
            else:
                made = norm(folder + "/" + name)
                if made is None:
                    continue
                if made in self.cmake.generated:
                    found.append(("<build>/" + made, self.cmake.generated[made]))
                    continue
                for b in self.builds:
                    if self.present(b + "/" + made):
                        found.append((b + "/" + made, None))
        unique = []
        for c in found:
            if c not in unique:
                unique.append(c)
        return unique

    def judge(self, path, template, frm):
        """What is wrong with an include from folder frm that reaches path (made from
        template, when a CMake file makes it): None, ("upward", folder text, why) or
        ("outside", why); and the product file to read next, or None."""
        if template is not None:
            to = self.top(template)
            why = self.table.crossing(frm, to)
            folder = "%s, made from %s" % (self.table.describe(to), template)
            return (("upward", folder, why) if why else None), template
        to = self.top(path)
        outside = "a product file includes only product files"
        if to in self.builds or (to and is_build_folder(self.root, to)):
            return ("outside", "which lies in the build folder %s/: %s" % (to, outside)), None
        if to in self.folders:
            why = self.table.crossing(frm, to)
            return (("upward", self.table.describe(to), why) if why else None), path
        if not to:
            return ("outside", "which is %s at the top of the tree, in no product folder: %s" % (path, outside)), None
        if to.startswith("."):
            return ("outside", "which lies in the hidden folder %s/: %s" % (to, outside)), None
        return ("outside", "which lies in %s/, no product folder: %s" % (to, outside)), None

    def check_include(self, file, line, written, kind, including_dir, frm, queue):
        found = self.candidates(written, kind, including_dir, frm)
        if not found:
            # A header that is nowhere (a library's, or one still missing): it is taken as
            # named under the root, or beside the file when that would lead out.
            name = written[1:-1]
            c = norm(name)
            if c is None and written.startswith('"'):
                c = norm(including_dir + "/" + name)
            to = self.top(c) if c else ""
            why = self.table.crossing(frm, to) if to in self.folders else None
            if why:
                self.report("upward", "%s:%d: includes %s (%s) %s" % (file, line, written, self.table.describe(to), why))
            return
        places = [template or path for path, template in found]
        # Where the name is found in more than one place, the one the compiler takes
        # depends on the order of a target's include folders: every place must be allowed.
        also = "" if len(found) == 1 else "; the name is found in %s" % " and ".join(places)
        for path, template in found:
            verdict, product = self.judge(path, template, frm)
            if product is not None and product in self.exists and product not in self.seen:
                self.seen.add(product)
                queue.append(product)
            if verdict is None:
                continue
            if verdict[0] == "outside":
                self.report("outside", "%s:%d: includes %s, %s%s" % (file, line, written, verdict[1],
                                                                      also and " (" + also[2:] + ")"))
            else:
                _, folder, why = verdict
                self.report("upward", "%s:%d: includes %s (%s%s) %s" % (
                    file, line, written, folder, also and ": " + (template or path) + also, why))

    def run(self):
        for link in self.links:
            self.report("link", "%s: is a symbolic link: the compiler follows it where this check cannot "
                                "tell the folder it stands for; put the file itself there" % link)
        for f, line, header, place in self.cmake.forced:
            if place is not None:
                self.report("forced", "%s:%d: forces %s into every file it compiles (a precompiled or forced "
                                      "header): a product file names its headers itself" % (f, line, header))
        queue = sorted(f for f in self.files
                       if self.top(f) in self.folders and os.path.splitext(f)[1] in SOURCE_ENDINGS)
        self.seen.update(queue)
        while queue:
            f = queue.pop()
            frm = self.top(f)
            if frm not in self.folders:
                continue
            try:
                with open(os.path.join(self.root, f), "rb") as h:
                    raw = h.read()
            except OSError:
                continue
            if b"include" not in raw and b"import" not in raw and b"\\" not in raw:
                continue
            text = Source_Text(raw)
            for line, kind, written, rest in text.directives():
                if written is None:
                    what = rest or "nothing on the line"
                    self.report("macro", "%s:%d: includes through a macro (%s), which the check cannot read: "
                                         "name the header itself" % (f, line, what))
                    continue
                self.check_include(f, line, written, kind, os.path.dirname(f), frm, queue)
        # In the order of the files and their lines, whatever order they were read in.
        def place(text):
            m = re.match(r"([^:]*)(?::(\d+))?:", text)
            return (m.group(1), int(m.group(2) or 0)) if m else (text, 0)
        self.out.sort(key=place)
        counts = [
            ("upward", "include%s from a layer above"),
            ("macro", "include%s through a macro"),
            ("outside", "include%s of a file outside the product folders"),
            ("link", "symbolic link%s"),
            ("forced", "forced or precompiled header%s"),
        ]
        for kind, text in counts:
            n = self.findings[kind]
            if n:
                s = "" if n == 1 else "s"
                self.out.append("check-layers: %d %s" % (n, text.replace("%s", s)))
        return self.out


# ---------------------------------------------------------------- unity batches

def check_batches(build):
    """Every unity source CMake wrote in the build holds the files of one folder only:
    a batch of two folders lets a file use a name the other folder's file included, and
    the file alone would not compile."""
    out, bad, home = [], 0, None
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as h:
            for row in h:
                if row.startswith("CMAKE_HOME_DIRECTORY:"):
                    home = row.split("=", 1)[1].strip()
    except OSError:
        print("check-layers: %s is no configured build folder" % build)
        return 2
    # CMake leaves the batches of an earlier configuration behind: a Ninja build's own are
    # the ones its build file compiles.
    used = None
    try:
        with open(os.path.join(build, "build.ninja"), encoding="utf-8", errors="replace") as h:
            used = set(os.path.normpath(os.path.join(build, p)) for p in
                       re.findall(r"[^\s:$]*/Unity/unity_[^\s:$]*\.(?:c|cxx)(?=[\s:]|$)", h.read(), re.M))
    except OSError:
        pass
    for d, subdirs, names in os.walk(build):
        if os.path.basename(d) != "Unity":
            continue
        for n in sorted(names):
            if not re.match(r"unity_.*\.(c|cxx|cpp|cc)$", n):
                continue
            path = os.path.join(d, n)
            if used is not None and os.path.normpath(path) not in used:
                continue
            with open(path, encoding="utf-8", errors="replace") as h:
                included = re.findall(r'^\s*#\s*include\s*"([^"]+)"', h.read(), re.M)
            folders = []
            for inc in included:
                rel = os.path.relpath(inc, home) if home and os.path.isabs(inc) else inc
                folder = os.path.dirname(rel) or "."
                if folder not in folders:
                    folders.append(folder)
            if len(folders) > 1:
                bad += 1
                out.append("%s: one batch holds files of %s: a file may then use a name it does not include"
                           % (os.path.relpath(path, build), " and ".join(f + "/" for f in folders)))
    if bad:
        out.append("check-layers: %d unity batch%s of more than one folder" % (bad, "" if bad == 1 else "es"))
    print("\n".join(out)) if out else None
    return 1 if bad else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--batches":
        return check_batches(sys.argv[2])
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = Checker(os.path.abspath(sys.argv[1]), Table(sys.stdin.read())).run()
    if out:
        print("\n".join(out))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
