#!/usr/bin/env python3
"""Checks that everything we take from the engine is in its class table.

The binding (engine/), the library's own classes (client/), the headless host (standin/host) and the game project
(game/) name engine classes, methods with their hashes, properties, signals, virtual callbacks and enum values.
A name or hash that the engine lacks fails only when the real engine loads the library, so each one is looked up
in the table that the host serves (standin/host/data/classes.txt), and every res:// path of the game project must
name a file that is there.

    fit/check.py [--root DIR] [--table FILE] [--game DIR]

Prints one line per mismatch and exits with 1 when there is any.
"""

import argparse
import pathlib
import re
import sys
from collections import defaultdict

# ---- The class table ----


class EngineClass:
    def __init__(self, name, parent, flags):
        self.name, self.parent, self.flags = name, parent, flags
        self.methods = {}  # name -> (hash or "by-name", is_static, argument types)
        self.virtuals = {}  # name -> hash
        self.props = {}  # name -> (type, getter, setter)
        self.signals = set()
        self.enums = {}  # enum name -> {member: value}
        self.constants = {}  # name -> value


class Table:
    def __init__(self, path, host_extras=None):
        self.classes = {}
        self.global_enums = {}
        self.builtins = defaultdict(set)  # value type -> method names
        self.constructors = defaultdict(dict)  # value type -> {index: signature}
        self.utilities = {}  # name -> hash
        self.host_only = set()  # classes the host adds that the engine table lacks
        self._read(path, host=False)
        if host_extras:
            self._read(host_extras, host=True)

    def _read(self, path, host):
        for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "class":
                m = re.fullmatch(r"(\w+) : (\S+)(.*)", rest)
                self.classes[m[1]] = EngineClass(m[1], None if m[2] == "-" else m[2], set(m[3].split()))
                if host:
                    self.host_only.add(m[1])
            elif kind in ("method", "static", "virtual"):
                m = re.fullmatch(r"(\w+)\.(\w+)\((.*)\) -> (\S+) #(\S+)", rest)
                owner = self.classes[m[1]]
                args = [a.split(":", 1)[1].split("=")[0].strip() for a in split_args(m[3]) if ":" in a]
                if kind == "virtual":
                    owner.virtuals[m[2]] = m[5]
                else:
                    owner.methods[m[2]] = (m[5], kind == "static", args)
            elif kind == "property":
                m = re.fullmatch(r"(\w+)\.(\w+): (\S+)(?: get=([\w-]+))?(?: set=([\w-]+))?(?: index=\d+)?", rest)
                setter = None if m[5] == "-" else m[5]
                self.classes[m[1]].props[m[2]] = (m[3], m[4], setter)
            elif kind == "signal":
                m = re.fullmatch(r"(\w+)\.(\w+)\(.*\)", rest)
                self.classes[m[1]].signals.add(m[2])
            elif kind == "enum":
                m = re.fullmatch(r"(?:(\w+)\.)?(\w+): (.*)", rest)
                members = dict((k, int(v)) for k, v in (p.split("=") for p in m[3].split(", ")))
                if m[1] in self.classes:
                    self.classes[m[1]].enums[m[2]] = members
                elif m[1]:  # enums of value types: Variant.Type
                    self.global_enums[f"{m[1]}.{m[2]}"] = members
                else:
                    self.global_enums[m[2]] = members
            elif kind == "constant":
                m = re.fullmatch(r"(\w+)\.(\w+)=(-?\d+)", rest)
                self.classes[m[1]].constants[m[2]] = int(m[3])
            elif kind == "builtin":
                m = re.fullmatch(r"(\w+)\.(\w+)\(.*", rest)
                self.builtins[m[1]].add(m[2])
            elif kind == "constructor":
                m = re.fullmatch(r"(\w+)\((.*)\) index=(\d+)", rest)
                self.constructors[m[1]][int(m[3])] = m[2]
            elif kind == "utility":
                m = re.fullmatch(r"(\w+)\(.*\) -> \S+ #(\d+)", rest)
                self.utilities[m[1]] = m[2]
            elif line.strip():
                raise ValueError(f"{path}: unreadable line: {line}")

    def chain(self, name):
        while name in self.classes:
            yield self.classes[name]
            name = self.classes[name].parent

    def is_a(self, name, base):
        return any(c.name == base for c in self.chain(name))

    def method(self, cls, name):
        return next((c.methods[name] for c in self.chain(cls) if name in c.methods), None)

    def prop(self, cls, name):
        return next((c.props[name] for c in self.chain(cls) if name in c.props), None)

    def has_signal(self, cls, name):
        return any(name in c.signals for c in self.chain(cls))

    def has_virtual(self, cls, name):
        return any(name in c.virtuals for c in self.chain(cls))

    def enum(self, ref):
        """The members of `Class.Enum` or of a global `Enum`."""
        owner, _, name = ref.rpartition(".")
        if owner in self.classes:
            return self.classes[owner].enums.get(name)
        return self.global_enums.get(ref)

    def all_constants(self):
        for c in self.classes.values():
            for members in c.enums.values():
                yield from members.items()
            yield from c.constants.items()
        for members in self.global_enums.values():
            yield from members.items()

    def any_prop(self, name):
        return any(name in c.props for c in self.classes.values())

    def any_signal(self, name):
        return any(name in c.signals for c in self.classes.values())

    def any_virtual(self, name):
        return any(name in c.virtuals for c in self.classes.values())


def split_args(text):
    """Splits at top-level commas."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


# ---- Findings ----


class Report:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self.counts = defaultdict(int)

    def where(self, path, text, offset):
        return f"{path.relative_to(self.root)}:{text.count(chr(10), 0, offset) + 1}"

    def fail(self, place, message):
        self.problems.append(f"{place}: {message}")

    def saw(self, what):
        self.counts[what] += 1


def cpp_files(*folders):
    for folder in folders:
        if folder.is_dir():
            yield from sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def words_of(cpp_name):
    """kFormatRgba8 -> FORMATRGBA8 and its word list, for matching against the engine's FORMAT_RGBA8."""
    return re.findall(r"[A-Z][a-z0-9]*|[0-9]+", cpp_name[1:])


def names_in_order(words, engine_words):
    """MOUSE, IGNORE is MOUSE_FILTER_IGNORE: the same last word, the others in order before it."""
    if not engine_words or engine_words[-1] != words[-1]:
        return False
    rest = iter(engine_words[:-1])
    return all(any(w == e for e in rest) for w in words[:-1])


def check_constant(table, report, place, cpp_name, value):
    """A constant named after an engine constant must have its value: kShrinkCenter is SIZE_SHRINK_CENTER."""
    words = [w.upper() for w in words_of(cpp_name)]
    if len(words) < 2:
        return  # one word (kEditor, kTypes) says too little to name an engine constant
    wanted = "_".join(words)
    constants = list(table.all_constants())
    values = {v for name, v in constants if name == wanted or name.endswith("_" + wanted)}
    if not values:
        values = {v for name, v in constants if names_in_order(words, name.split("_"))}
    if not values:
        return
    report.saw("enum values")
    if value not in values:
        report.fail(place, f"{cpp_name} = {value}, but the engine's *{wanted} is {' or '.join(map(str, sorted(values)))}")


# ---- The binding and the library's classes ----

CALL = re.compile(r"\b(invoke|invoke_static|invoke_by_name|method_bind)<")
NAMES = re.compile(r'\s*"(\w+)"\s*,\s*"(\w+)"\s*(?:,\s*(-?\d+)\s*)?>')
CONSTANT = re.compile(r"\b(k[A-Z]\w*)\s*=\s*(-?\d+)\b(?![.\w])")


def check_calls(table, report, path, text):
    for m in CALL.finditer(text):
        form = m[1]
        # The names follow the result type, which may hold template arguments of its own.
        names = None
        for n in NAMES.finditer(text, m.end()):
            names = n
            break
        if names is None or text.find(";", m.end()) < names.start():
            if form != "method_bind" or '"' in text[m.end() : text.find(";", m.end())]:
                report.fail(report.where(path, text, m.start()), f"cannot read the names of this {form}")
            continue
        cls, name, hash_ = names[1], names[2], names[3]
        place = report.where(path, text, m.start())
        report.saw("methods")
        if cls not in table.classes:
            report.fail(place, f"{form} of {cls}.{name}: the engine has no class {cls}")
            continue
        entry = table.classes[cls].methods.get(name)
        if entry is None:
            inherited = table.method(cls, name)
            hint = " (it is declared by a base class; name that one)" if inherited else ""
            report.fail(place, f"{form} of {cls}.{name}: {cls} declares no such method{hint}")
            continue
        known_hash, static, _ = entry
        if form == "invoke_by_name":
            if known_hash != "by-name" and cls not in table.host_only:
                report.fail(place, f"{cls}.{name} has the stable hash {known_hash}: call it by hash")
            continue
        if known_hash == "by-name":
            report.fail(place, f"{cls}.{name} changed its hash after 4.5: call it by name")
        elif hash_ is None or hash_ != known_hash:
            report.fail(place, f"{cls}.{name} has the hash {known_hash}, not {hash_}")
        elif form == "invoke_static" and not static:
            report.fail(place, f"{cls}.{name} is not static")
        elif form == "invoke" and static:
            report.fail(place, f"{cls}.{name} is static: use invoke_static")


def check_binding(table, report, root):
    views = {}
    for path in cpp_files(root / "engine/src", root / "client/src"):
        text = path.read_text(encoding="utf-8")
        check_calls(table, report, path, text)
        for m in re.finditer(r"OV_ENGINE_VIEW\((\w+),\s*(\w+)\)", text):
            place = report.where(path, text, m.start())
            report.saw("classes")
            name, base = m[1], m[2]
            if name == "Name":
                continue  # the macro itself
            if name == "Json":
                name = "JSON"  # a private view for JSON's static methods
            views[name] = base
            if name not in table.classes:
                report.fail(place, f"view of {name}: the engine has no such class")
            elif base != "Object" and not table.is_a(name, base):
                report.fail(place, f"view of {name} derives from {base}, which is not one of its bases")
        for m in re.finditer(r'variant_get_ptr_utility_function\(\s*detail::interned\("(\w+)"\)\.get\(\),\s*(\d+)\)', text):
            report.saw("utility functions")
            known = table.utilities.get(m[1])
            if known != m[2]:
                report.fail(report.where(path, text, m.start()), f"utility {m[1]} has the hash {known}, not {m[2]}")
        for m in re.finditer(r'\bsingleton\("(\w+)"\)', text):
            report.saw("singletons")
            if m[1] not in table.classes or "singleton" not in table.classes[m[1]].flags:
                report.fail(report.where(path, text, m.start()), f"{m[1]} is not an engine singleton")
        for m in re.finditer(r"ptr_constructor\(Type::(\w+),\s*(\d+)\)", text):
            report.saw("constructors")
            if int(m[2]) not in table.constructors.get(m[1], {}):
                report.fail(report.where(path, text, m.start()), f"{m[1]} has no constructor {m[2]}")
        check_builtin_calls(table, report, path, text)
        check_enum_arguments(table, report, path, text)
        for m in CONSTANT.finditer(text):
            check_constant(table, report, report.where(path, text, m.start()), m[1], int(m[2]))
        check_type_enum(table, report, path, text)
    check_callback_names(table, report, root)
    return views


def check_enum_arguments(table, report, path, text):
    """A literal handed to an engine method that takes an enum must be one of the enum's values:
    set_stretch_mode(5) is TextureRect.STRETCH_KEEP_ASPECT_CENTERED."""
    for m in re.finditer(r"\.(\w+)\((-?\d+)\)", text):
        kinds = []
        for c in table.classes.values():
            entry = c.methods.get(m[1])
            if entry and len(entry[2]) == 1:
                kinds.append(entry[2][0])
        enums = [table.enum(k[len("enum::") :]) for k in kinds if k.startswith("enum::")]
        if not enums or len(enums) != len(kinds) or any(e is None for e in enums):
            continue
        report.saw("enum values")
        if not any(int(m[2]) in e.values() for e in enums):
            report.fail(report.where(path, text, m.start()), f"{m[1]}({m[2]}): {kinds[0][6:]} has no such value")


def check_builtin_calls(table, report, path, text):
    """Methods of values (arrays, dictionaries, packed arrays, callables) are called by name."""
    packed = re.findall(r"using (Packed\w+) = Packed<Type::", text)
    for m in re.finditer(r'(?:value_|holder_)\.call\("(\w+)"', text):
        place = report.where(path, text, m.start())
        line_start = text.rfind("\n", 0, m.start()) + 1
        # The owning value type is the function's class: "Array Array::duplicate() const { ... }", or for the
        # packed-array template every packed array.
        before = text[: m.start()]
        owner = re.findall(r"\b(\w+)::\w+\([^;{]*\)\s*(?:const\s*)?\{", before)
        template = re.findall(r"\bPacked<T, E>::\w+\(", text[text.rfind("template", 0, m.start()) : m.start()])
        report.saw("builtin methods")
        if template:
            owners = sorted(set(re.findall(r"using (Packed\w+) = Packed<", text)) or packed)
        elif "class Callable" in text[:line_start] or path.name == "callable.h":
            owners = ["Callable"]
        elif owner:
            owners = [owner[-1]]
        else:
            report.fail(place, f'cannot tell whose method "{m[1]}" is')
            continue
        for o in owners:
            if m[1] not in table.builtins.get(o, ()):
                report.fail(place, f"{o}.{m[1]} is not a method the engine lists for {o}")


def check_type_enum(table, report, path, text):
    """The binding's value types are the engine's Variant.Type, in its order."""
    m = re.search(r"enum class Type : std::uint32_t \{([^}]*)\}", text)
    if not m:
        return
    engine = table.enum("Variant.Type")
    value = -1
    for entry in split_args(re.sub(r"//[^\n]*", "", m[1])):
        name, _, given = entry.partition("=")
        name = name.strip()
        value = int(given) if given.strip() else value + 1
        wanted = "TYPE_" + re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", name).upper()
        report.saw("enum values")
        if engine.get(wanted.replace("_", "")) is None and wanted not in engine and name.upper() != "MAX":
            if not any(k.replace("_", "") == wanted.replace("_", "") for k in engine):
                report.fail(report.where(path, text, m.start()), f"Type::{name}: the engine has no {wanted}")
                continue
        key = next((k for k in engine if k.replace("_", "") == wanted.replace("_", "")), None)
        if key is not None and engine[key] != value:
            report.fail(report.where(path, text, m.start()), f"Type::{name} is {value}, the engine's {key} {engine[key]}")


def check_callback_names(table, report, root):
    path = root / "engine/src/engine/registry.cpp"
    text = path.read_text(encoding="utf-8")
    m = re.search(r"kCallbacks\[\] = \{(.*?)\};", text, re.S)
    if not m:
        report.fail(str(path.relative_to(root)), "cannot find the list of callbacks")
        return
    for name in re.findall(r'"(\w+)"', m[1]):
        report.saw("virtuals")
        if not table.any_virtual(name):
            report.fail(report.where(path, text, m.start()), f"callback {name}: the engine has no such virtual")


class OwnClass:
    def __init__(self, name, base):
        self.name, self.base = name, base
        self.props, self.methods, self.signals, self.callbacks = set(), set(), set(), []


def read_own_classes(root):
    """The library's classes: engine base, registered properties, methods, signals and callbacks."""
    own = {}
    for path in cpp_files(root / "client/src"):
        text = path.read_text(encoding="utf-8")
        for m in re.finditer(r"class (\w+) : public engine::Extension<engine::(\w+)>", text):
            own.setdefault(m[1], OwnClass(m[1], m[2])).base = m[2]
    for path in cpp_files(root / "client/src"):
        text = path.read_text(encoding="utf-8")
        blocks = [(m.start(), m[1]) for m in re.finditer(r"\b(\w+)::bind\(engine::Class<\w+>& c\)", text)]
        blocks += [(m.start(), m[1]) for m in re.finditer(r"\bOV_METHODS\((\w+),", text)]
        blocks.sort()
        for m in re.finditer(r'\bc\.(exported|script_only|method|signal|callback)\s*(?:<(?:[^"]*?)>)?\s*\(\s*"(\w+)"', text):
            owner = next((name for at, name in reversed(blocks) if at < m.start()), None)
            if owner not in own:
                continue
            kind, name = m[1], m[2]
            c = own[owner]
            if kind in ("exported", "script_only"):
                c.props.add(name)
            elif kind == "method":
                c.methods.add(name)
            elif kind == "signal":
                c.signals.add(name)
            else:
                c.callbacks.append((name, path, text, m.start()))
    return own


def check_own_classes(table, report, own):
    for c in own.values():
        report.saw("classes")
        if c.base not in table.classes:
            report.fail(c.name, f"derives from {c.base}, which the engine lacks")
            continue
        for name, path, text, at in c.callbacks:
            report.saw("virtuals")
            if not table.has_virtual(c.base, name):
                report.fail(report.where(path, text, at), f"{c.name}: {c.base} has no virtual {name}")


def check_library_names(table, report, root, own):
    """Signals, properties and callables that the library's classes name in text."""
    for path in cpp_files(root / "client/src"):
        text = path.read_text(encoding="utf-8")
        classes = [(m.start(), m[1]) for m in re.finditer(r"\b(Ov\w+)::\w+\(", text)]
        for m in re.finditer(r'\.connect\(\s*"(\w+)"', text):
            report.saw("signals")
            if not table.any_signal(m[1]) and not any(m[1] in c.signals for c in own.values()):
                report.fail(report.where(path, text, m.start()), f'no class has a signal "{m[1]}"')
        for m in re.finditer(r'\bemit_signal\(\s*"(\w+)"', text):
            owner = next((name for at, name in reversed(classes) if at < m.start()), None)
            report.saw("signals")
            if owner in own and m[1] not in own[owner].signals and not table.has_signal(own[owner].base, m[1]):
                report.fail(report.where(path, text, m.start()), f'{owner} emits "{m[1]}", which it does not register')
        for m in re.finditer(r'engine::Callable\(\s*\*this\s*,\s*"(\w+)"\s*\)', text):
            owner = next((name for at, name in reversed(classes) if at < m.start()), None)
            report.saw("methods")
            if owner in own and m[1] not in own[owner].methods:
                report.fail(report.where(path, text, m.start()), f'{owner} registers no method "{m[1]}"')
        dictionaries = set(re.findall(r"engine::Dictionary\s+(\w+)", text))
        for m in re.finditer(r'(\w+)\.(?:set|get)\(\s*"([\w/]+)"', text):
            if m[1] in dictionaries:
                continue  # a key, not a property
            report.saw("properties")
            name = m[2]
            if re.fullmatch(r"theme_override_(colors|constants|fonts|font_sizes|icons|styles)/\w+", name):
                continue
            if not table.any_prop(name) and not any(name in c.props for c in own.values()):
                report.fail(report.where(path, text, m.start()), f'no class has a property "{name}"')


# ---- The host ----


def check_host(table, report, root):
    host = root / "standin/host"
    for path in cpp_files(host / "src"):
        text = path.read_text(encoding="utf-8")
        for m in re.finditer(r'\b(?:on|c_has)\(\s*r\s*,\s*"(\w+)\.(\w+)"', text):
            report.saw("methods")
            cls, name = m[1], m[2]
            accessors = {n for _, g, s in table.classes[cls].props.values() for n in (g, s)} if cls in table.classes else ()
            if cls not in table.classes or (name not in table.classes[cls].methods and name not in accessors):
                report.fail(report.where(path, text, m.start()), f"behaviour for {cls}.{name}, which the engine lacks")
        for m in re.finditer(r'\b(?:r\.cls|find_class|on_notify\(\s*r\s*,|->is|\.is)\(?\s*"(\w+)"', text):
            report.saw("classes")
            if m[1] not in table.classes:
                report.fail(report.where(path, text, m.start()), f"class {m[1]}: the engine has no such class")
        for m in re.finditer(r'\bemit\(\s*[\w.]+\s*,\s*[^,]+,\s*OV_NAME\("(\w+)"\)', text):
            report.saw("signals")
            if not table.any_signal(m[1]):
                report.fail(report.where(path, text, m.start()), f'signal "{m[1]}": no engine class has it')
        for m in re.finditer(r'(?:->|\.)(?:value|store|stored)\(\s*OV_NAME\("(\w+)"\)', text):
            report.saw("properties")
            # Besides properties, the host keeps what a setter without a property was given under its name.
            if not table.any_prop(m[1]) and not any("set_" + m[1] in c.methods for c in table.classes.values()):
                report.fail(report.where(path, text, m.start()), f'property "{m[1]}": no engine class has it')
        for m in re.finditer(r'\bcall_virtual\([^;]*?OV_NAME\("(\w+)"\)', text):
            report.saw("virtuals")
            if not table.any_virtual(m[1]):
                report.fail(report.where(path, text, m.start()), f"virtual {m[1]}: no engine class has it")
        for m in CONSTANT.finditer(text):
            check_constant(table, report, report.where(path, text, m.start()), m[1], int(m[2]))
    abstract = (host / "src/host/behaviour.cpp").read_text(encoding="utf-8")
    for name in re.findall(r'"(\w+)"', abstract[abstract.find("abstract") :]):
        report.saw("classes")
        if name not in table.classes:
            report.fail("standin/host/src/host/behaviour.cpp", f"abstract class {name}: the engine has no such class")
    defaults = host / "data/defaults.txt"
    for number, line in enumerate(defaults.read_text(encoding="utf-8").splitlines(), 1):
        m = re.match(r"(\w+)\.(\w+) = ", line)
        if not m:
            continue
        report.saw("properties")
        if table.prop(m[1], m[2]) is None:
            report.fail(f"standin/host/data/defaults.txt:{number}", f"{m[1]}.{m[2]}: the engine has no such property")
    for name in sorted(table.host_only):
        c = table.classes[name]
        for method, (hash_, _, _) in c.methods.items():
            if hash_ != "by-name":
                report.fail("standin/host/data/host_classes.txt", f"{name}.{method}: not in the engine's table, so it has no hash we know")


# ---- The game project ----

SECTION = re.compile(r"^\[(\w+)((?:\s+\w+=(?:\"[^\"]*\"|\w+\([^)]*\)|\S+))*)\s*\]\s*$")
ATTR = re.compile(r'(\w+)=("([^"]*)"|\w+\("([^"]*)"\)|(\S+))')
THEME = re.compile(r"theme_override_(colors|constants|fonts|font_sizes|icons|styles)/\w+")


def read_entries(text):
    """[section attrs] headers and their `key = value` lines; a value may run over several lines."""
    entries, current, key, value, depth, start = [], None, None, "", 0, 0
    for number, line in enumerate(text.splitlines(), 1):
        if key is not None:
            value += "\n" + line
            depth += bracket_depth(line)
            if depth <= 0:
                current["props"].append((key, value, start))
                key = None
            continue
        header = SECTION.match(line)
        if header:
            attrs = {a[1]: a[3] if a[3] is not None else (a[4] if a[4] is not None else a[5]) for a in ATTR.finditer(header[2])}
            current = {"kind": header[1], "attrs": attrs, "props": [], "line": number}
            entries.append(current)
            continue
        m = re.match(r'^([\w/"]+)\s*=\s*(.*)$', line)
        if m and current is not None:
            depth = bracket_depth(m[2])
            if depth > 0:
                key, value, start = m[1].strip('"'), m[2], number
            else:
                current["props"].append((m[1].strip('"'), m[2], number))
    return entries


def bracket_depth(text):
    text = re.sub(r'"(?:[^"\\]|\\.)*"', "", text)
    return sum(text.count(o) for o in "([{") - sum(text.count(c) for c in ")]}")


class Scenes:
    """The scenes and resources of the game project, each read once."""

    def __init__(self, table, report, game, own):
        self.table, self.report, self.game, self.own = table, report, game, own
        self.cache = {}

    def res(self, path):
        return self.game / path[len("res://") :]

    def entries(self, file):
        if file not in self.cache:
            self.cache[file] = read_entries(file.read_text(encoding="utf-8"))
        return self.cache[file]

    def root_type(self, file, seen=()):
        """The class of a scene's root node, or of a resource file's resource."""
        if file.suffix == ".tres":
            head = self.entries(file)[0]
            return head["attrs"].get("type")
        if file in seen or not file.exists():
            return None
        entries = self.entries(file)
        exts = {e["attrs"].get("id"): e["attrs"] for e in entries if e["kind"] == "ext_resource"}
        for e in entries:
            if e["kind"] == "node" and "parent" not in e["attrs"]:
                if "type" in e["attrs"]:
                    return e["attrs"]["type"]
                inst = exts.get(e["attrs"].get("instance"))
                return self.root_type(self.res(inst["path"]), seen + (file,)) if inst else None
        return None

    def node_types(self, file, seen=()):
        """Path from the root -> class, including the nodes of instanced scenes."""
        types = {}
        if file in seen or not file.exists():
            return types
        entries = self.entries(file)
        exts = {e["attrs"].get("id"): e["attrs"] for e in entries if e["kind"] == "ext_resource"}
        for e in entries:
            if e["kind"] != "node":
                continue
            a = e["attrs"]
            parent = a.get("parent")
            path = "." if parent is None else (a["name"] if parent == "." else f"{parent}/{a['name']}")
            if "type" in a:
                types[path] = a["type"]
            elif "instance" in a and a["instance"] in exts:
                sub = self.res(exts[a["instance"]]["path"])
                for inner, cls in self.node_types(sub, seen + (file,)).items():
                    types[path if inner == "." else (inner if path == "." else f"{path}/{inner}")] = cls
        return types

    # -- what a class has, engine or our own --

    def known(self, cls):
        return cls in self.table.classes or cls in self.own

    def engine_base(self, cls):
        return self.own[cls].base if cls in self.own else cls

    def has_prop(self, cls, name):
        return (cls in self.own and name in self.own[cls].props) or self.table.prop(self.engine_base(cls), name)

    def has_signal(self, cls, name):
        return (cls in self.own and name in self.own[cls].signals) or self.table.has_signal(self.engine_base(cls), name)

    def has_method(self, cls, name):
        return (cls in self.own and name in self.own[cls].methods) or self.table.method(self.engine_base(cls), name)

    def check_file(self, file):
        rel = file.relative_to(self.report.root)
        text = file.read_text(encoding="utf-8")
        entries = self.entries(file)
        if not entries or entries[0]["kind"] not in ("gd_scene", "gd_resource"):
            self.report.fail(str(rel), "neither a scene nor a resource")
            return
        self.check_paths(rel, text)
        exts = {}
        for e in entries:
            place = f"{rel}:{e['line']}"
            a = e["attrs"]
            if e["kind"] == "ext_resource":
                exts[a.get("id")] = a
                self.check_ext(place, a)
            elif e["kind"] in ("sub_resource", "gd_resource", "node"):
                cls = a.get("type")
                if e["kind"] == "node" and cls is None and "instance" in a:
                    inst = exts.get(a["instance"])
                    cls = self.root_type(self.res(inst["path"])) if inst else None
                    if cls is None:
                        continue
                elif e["kind"] == "node" and cls is None:
                    # A node of an instanced scene, given new values here.
                    parent = a.get("parent", "")
                    cls = self.node_types(file).get(a["name"] if parent == "." else f"{parent}/{a.get('name')}")
                if e["kind"] == "gd_resource":
                    continue  # its properties follow under [resource]
                self.report.saw("classes")
                if cls is None or not self.known(cls):
                    self.report.fail(place, f"type {cls}: neither the engine nor the library has such a class")
                    continue
                self.check_props(rel, cls, e["props"])
            elif e["kind"] == "resource":
                cls = entries[0]["attrs"].get("type")
                if cls and self.known(cls):
                    self.check_props(rel, cls, e["props"])
            elif e["kind"] == "connection":
                self.check_connection(place, file, a)

    def check_ext(self, place, a):
        path, kind = a.get("path", ""), a.get("type")
        self.report.saw("paths")
        if not path.startswith("res://") or not self.res(path).exists():
            self.report.fail(place, f"{path}: no such file in the project")
            return
        if kind not in self.table.classes:
            self.report.fail(place, f"external resource of type {kind}: the engine has no such class")
            return
        target = self.res(path)
        actual = {".tscn": "PackedScene", ".gdshader": "Shader", ".png": "Texture2D", ".svg": "Texture2D"}.get(
            target.suffix
        ) or (self.root_type(target) if target.suffix == ".tres" else None)
        if actual and not (self.table.is_a(actual, kind) or self.table.is_a(kind, actual)):
            self.report.fail(place, f"{path} holds a {actual}, not a {kind}")

    def check_paths(self, rel, text):
        for m in re.finditer(r'"\*?(res://[^"]*)"', text):  # an autoload's path may start with *
            self.report.saw("paths")
            if not self.res(m[1]).exists():
                self.report.fail(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}", f"{m[1]}: no such file in the project")

    def check_props(self, rel, cls, props):
        base = self.engine_base(cls)
        for name, value, number in props:
            place = f"{rel}:{number}"
            self.report.saw("properties")
            if name.startswith("metadata/"):
                continue
            if THEME.fullmatch(name):
                if not self.table.is_a(base, "Control"):
                    self.report.fail(place, f"{name}: {cls} is no Control, so it takes no theme overrides")
                continue
            if name.startswith("shader_parameter/") and self.table.is_a(base, "ShaderMaterial"):
                continue
            prop = self.has_prop(cls, name)
            if not prop:
                self.report.fail(place, f"{cls} has no property {name}")
                continue
            self.check_enum_value(place, base, name, value)
            for m in re.finditer(r"\bObject\((\w+)", value):
                self.check_object(place, m[1], value[m.start() :])

    def check_enum_value(self, place, base, name, value):
        """An integer given to a property whose setter takes an engine enum must be one of its members."""
        prop = self.table.prop(base, name)
        if not prop or not prop[2] or not re.fullmatch(r"-?\d+", value.strip()):
            return
        owner = next((c for c in self.table.chain(base) if name in c.props), None)
        setter = self.table.method(owner.name, prop[2]) if owner else None
        if not setter or not setter[2]:
            return
        kind = setter[2][-1]
        if not kind.startswith("enum::"):
            return
        members = self.table.enum(kind[len("enum::") :])
        self.report.saw("enum values")
        if members is not None and int(value) not in members.values():
            self.report.fail(place, f"{name} = {value}: {kind[6:]} has no such value")

    def check_object(self, place, cls, text):
        """Object(Class, "property": value, ...) as project settings and scenes write inline objects."""
        self.report.saw("classes")
        if cls not in self.table.classes:
            self.report.fail(place, f"Object({cls}): the engine has no such class")
            return
        body = text[text.find("(") + 1 :]
        depth, end = 1, 0
        for end, ch in enumerate(body):
            depth += ch in "([{"
            depth -= ch in ")]}"
            if depth == 0:
                break
        for key in re.findall(r'"(\w+)":', body[:end]):
            self.report.saw("properties")
            if not self.table.prop(cls, key):
                self.report.fail(place, f"Object({cls}): {cls} has no property {key}")

    def check_connection(self, place, file, a):
        types = self.node_types(file)
        source, target = types.get(a.get("from")), types.get(a.get("to"))
        self.report.saw("signals")
        if source is None or target is None:
            self.report.fail(place, f"connection between {a.get('from')} and {a.get('to')}: no such nodes")
            return
        if not self.has_signal(source, a.get("signal")):
            self.report.fail(place, f"{source} has no signal {a.get('signal')}")
        if not self.has_method(target, a.get("method")):
            self.report.fail(place, f"{target} has no method {a.get('method')}")


def check_library_paths(report, root, game):
    """Every whole res:// path the library names (not a folder or a pattern it completes) is a file of the game,
    save art that it loads with load_optional, which a game project may leave out."""
    for path in cpp_files(root / "client/src"):
        text = path.read_text(encoding="utf-8")
        for m in re.finditer(r'"(res://[^"{}]*\.\w+)"', text):
            statement = text[max(text.rfind(";", 0, m.start()), text.rfind("{", 0, m.start())) + 1 : m.start()]
            if "load_optional" in statement:
                continue
            report.saw("paths")
            if not (game / m[1][len("res://") :]).exists():
                report.fail(report.where(path, text, m.start()), f"{m[1]}: no such file in the game project")


def check_game(table, report, game, own):
    scenes = Scenes(table, report, game, own)
    for file in sorted(game.rglob("*")):
        if file.suffix in (".tscn", ".tres") and ".godot" not in file.parts:
            scenes.check_file(file)
    project = game / "project.godot"
    text = project.read_text(encoding="utf-8")
    rel = project.relative_to(report.root)
    scenes.check_paths(rel, text)
    for m in re.finditer(r"\bObject\((\w+)", text):
        scenes.check_object(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}", m[1], text[m.start() :])
    listed = game / ".godot/extension_list.cfg"
    if listed.exists():
        scenes.check_paths(listed.relative_to(report.root), listed.read_text(encoding="utf-8"))


def main():
    here = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=here, help="the source tree")
    parser.add_argument("--table", type=pathlib.Path, help="the engine's class table (default: the host's copy)")
    parser.add_argument("--game", type=pathlib.Path, help="the game project (default: ROOT/game)")
    args = parser.parse_args()
    root = args.root.resolve()
    table_path = args.table or root / "standin/host/data/classes.txt"
    table = Table(table_path, root / "standin/host/data/host_classes.txt")
    report = Report(root)
    own = read_own_classes(root)
    check_binding(table, report, root)
    check_own_classes(table, report, own)
    check_library_names(table, report, root, own)
    check_host(table, report, root)
    check_game(table, report, (args.game or root / "game").resolve(), own)
    check_library_paths(report, root, (args.game or root / "game").resolve())
    for what in ("classes", "methods", "properties", "signals", "virtuals", "enum values", "paths"):
        if report.counts[what] == 0:
            report.fail(str(root), f"found no {what} to check: the patterns no longer match the code")
    for problem in report.problems:
        print(problem)
    checked = ", ".join(f"{n} {what}" for what, n in sorted(report.counts.items()))
    print(f"checked against {table_path}: {checked}; {len(report.problems)} mismatches")
    return 1 if report.problems else 0


if __name__ == "__main__":
    sys.exit(main())
