#!/usr/bin/python3
"""The program's libraries stay layered.

    check_modules.py CMAKE SOURCE_DIR GENERATOR
        configures SOURCE_DIR in a scratch folder with `cmake --graphviz` and
        fails when the link graph of our targets has a cycle, when a library
        other than zuv_mainwindow links zuv_mainwindow (only programs and
        tests may stand above the window), or when a source of a folder below
        app/ includes the window's header or form or defines its members.
    check_modules.py --self-test
        runs the graph checks on small made-up graphs, so that a checker that
        finds nothing is not mistaken for a clean graph.
"""

import os
import re
import subprocess
import sys
import tempfile

WINDOW = "zuv_mainwindow"
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon",
                  "hexagon", "septagon"}
NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
# Only the program, the tests and the benchmarks may know the main window.
WINDOW_HEADERS = re.compile(r'#\s*include\s+"(app/MainWindow\.h|ui_MainWindow\.h)"')
LAYERED_FOLDERS = ("files", "values", "widgets", "resources", "instrument", "dialogs", "panels",
                   "visa", "simulator")
# The layers below the widgets: Qt Core only, so that the session and what
# it reads with are tested and used without any window.
CORE_FOLDERS = ("files", "values", os.path.join("instrument", "session"))
WIDGET_HEADERS = re.compile(r'#\s*include\s+[<"]((widgets|panels|dialogs|app)/[^">]+|Q(Widget|Application|Dialog|Label|Pixmap)\b[^">]*)[">]')
# Graphviz writes only the options it is given: skip the per-target files
# and the system libraries.
GRAPH_OPTIONS = """set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
"""


class Graph:
    def __init__(self, dot_text):
        self.names = {}
        self.shapes = {}
        self.edges = {}
        for line in dot_text.splitlines():
            node = NODE.match(line)
            if node:
                key, name, shape = node.groups()
                self.names[key] = name
                self.shapes[name] = shape
                self.edges.setdefault(name, set())
                continue
            edge = EDGE.match(line)
            if edge:
                source, target = (self.names[key] for key in edge.groups())
                self.edges.setdefault(source, set()).add(target)

    def is_library(self, name):
        return self.shapes.get(name) in LIBRARY_SHAPES

    def reaches(self, start, goal):
        seen, todo = set(), [start]
        while todo:
            name = todo.pop()
            for target in self.edges.get(name, ()):
                if target == goal:
                    return True
                if target not in seen:
                    seen.add(target)
                    todo.append(target)
        return False

    def cycles(self):
        """The strongly connected parts with more than one target (or a
        target linking itself), by Tarjan's algorithm."""
        index, low, stack, on_stack, found = {}, {}, [], set(), []

        def visit(name):
            index[name] = low[name] = len(index)
            stack.append(name)
            on_stack.add(name)
            for target in sorted(self.edges.get(name, ())):
                if target not in index:
                    visit(target)
                    low[name] = min(low[name], low[target])
                elif target in on_stack:
                    low[name] = min(low[name], index[target])
            if low[name] == index[name]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == name:
                        break
                if len(part) > 1 or name in self.edges.get(name, ()):
                    found.append(sorted(part))

        for name in sorted(self.edges):
            if name not in index:
                visit(name)
        return found


def graph_problems(graph):
    problems = []
    if WINDOW not in graph.shapes:
        problems.append(f"no target {WINDOW} in the graph")
    for part in graph.cycles():
        problems.append("link cycle between " + ", ".join(part))
    for name in sorted(graph.shapes):
        if name != WINDOW and graph.is_library(name) and graph.reaches(name, WINDOW):
            problems.append(f"library {name} depends on {WINDOW}")
    return problems


def core_problems(source_dir):
    problems = []
    for folder in CORE_FOLDERS:
        for root, _, files in os.walk(os.path.join(source_dir, folder)):
            for file in sorted(files):
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, file)
                with open(path, encoding="utf-8") as text:
                    found = WIDGET_HEADERS.search(text.read())
                if found:
                    problems.append(f"{os.path.relpath(path, source_dir)} includes {found.group(1)} "
                                    "below the widgets")
    return problems


def include_problems(source_dir):
    problems = core_problems(source_dir)
    for folder in LAYERED_FOLDERS:
        for root, _, files in os.walk(os.path.join(source_dir, folder)):
            for file in sorted(files):
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, file)
                # The window's members are defined in app/ only: a feature's
                # logic lives in its own controller.
                if file.startswith("MainWindow"):
                    problems.append(f"{os.path.relpath(path, source_dir)} defines main window members")
                    continue
                with open(path, encoding="utf-8") as text:
                    if WINDOW_HEADERS.search(text.read()):
                        problems.append(
                            f"{os.path.relpath(path, source_dir)} includes the main window")
    return problems


def configure_graph(cmake, source_dir, generator):
    with tempfile.TemporaryDirectory(prefix="zuv-modules-") as build:
        with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
            options.write(GRAPH_OPTIONS)
        dot = os.path.join(build, "targets.dot")
        subprocess.run([cmake, "-S", source_dir, "-B", build, "-G", generator,
                        f"--graphviz={dot}"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(dot, encoding="utf-8") as text:
            return Graph(text.read())


def dot(*edges, libraries=(), programs=()):
    """A made-up graph in cmake's notation."""
    names = sorted(set(libraries) | set(programs) | {n for e in edges for n in e})
    keys = {name: f"node{i}" for i, name in enumerate(names)}
    lines = [f'    "{keys[n]}" [ label = "{n}", shape = '
             f'{"egg" if n in programs else "octagon"} ];' for n in names]
    lines += [f'    "{keys[a]}" -> "{keys[b]}"  // {a} -> {b}' for a, b in edges]
    return "digraph \"zuv\" {\n" + "\n".join(lines) + "\n}\n"


SELF_TEST_CASES = [
    # (what, dot text, expected problem texts)
    ("layered",
     dot(("zuv", WINDOW), (WINDOW, "zuv_panel_sweep"), ("zuv_panel_sweep", "zuv_widgets"),
         (WINDOW, "zuv_widgets"), programs=["zuv"]),
     []),
    ("panel links the window",
     dot(("zuv", WINDOW), (WINDOW, "zuv_panel_sweep"), ("zuv_panel_sweep", WINDOW),
         programs=["zuv"]),
     ["link cycle between zuv_mainwindow, zuv_panel_sweep",
      "library zuv_panel_sweep depends on zuv_mainwindow"]),
    ("widgets reach the window through a helper",
     dot((WINDOW, "zuv_widgets"), ("zuv_widgets", "zuv_helper"), ("zuv_helper", WINDOW)),
     ["link cycle between zuv_helper, zuv_mainwindow, zuv_widgets",
      "library zuv_helper depends on zuv_mainwindow",
      "library zuv_widgets depends on zuv_mainwindow"]),
    ("cycle away from the window",
     dot(("zuv", WINDOW), ("zuv_a", "zuv_b"), ("zuv_b", "zuv_a"), programs=["zuv"]),
     ["link cycle between zuv_a, zuv_b"]),
    ("library without the window above it",
     dot(("zuv_test_lib", WINDOW)),
     ["library zuv_test_lib depends on zuv_mainwindow"]),
    ("tests may link the window",
     dot(("tst_bench", WINDOW), (WINDOW, "zuv_widgets"), programs=["tst_bench"]),
     []),
    ("window missing",
     dot(("zuv", "zuv_widgets"), programs=["zuv"]),
     ["no target zuv_mainwindow in the graph"]),
]


def self_test():
    failures = 0
    for what, text, expected in SELF_TEST_CASES:
        found = graph_problems(Graph(text))
        if found != expected:
            failures += 1
            print(f"FAIL {what}: expected {expected}, found {found}")
    print(f"{len(SELF_TEST_CASES) - failures} of {len(SELF_TEST_CASES)} made-up graphs judged right")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 4:
        print(__doc__)
        return 2
    cmake, source_dir, generator = argv[1:]
    graph = configure_graph(cmake, source_dir, generator)
    problems = graph_problems(graph) + include_problems(source_dir)
    for problem in problems:
        print(problem)
    print(f"{len(graph.shapes)} targets, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
