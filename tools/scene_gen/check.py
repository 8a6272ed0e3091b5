"""Checks the committed assets against the generator: python3 check.py ASSETS_DIR.

Regenerates into a temporary folder; fails when a generated prefab under ASSETS_DIR/prefabs differs
from it or is missing, and when a file anywhere under ASSETS_DIR carries the generated header without
being one the generator writes."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from gen import HEADER  # noqa: E402

FIX = "edit tools/scene_gen and run: python3 tools/scene_gen/gen.py assets/prefabs"


def first_difference(committed, generated):
    """(line number from 1, committed line, generated line) of the first difference, or None; a
    missing line is None."""
    a, b = committed.splitlines(), generated.splitlines()
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else None
        y = b[i] if i < len(b) else None
        if x != y:
            return i + 1, x, y
    return None


def shown(line):
    return "(no line: the file ends)" if line is None else line


def problems(assets, generated_dir):
    out = []
    prefabs = os.path.join(assets, "prefabs")
    names = sorted(n for n in os.listdir(generated_dir) if n.endswith(".json"))
    for n in names:
        path = os.path.join(prefabs, n)
        if not os.path.exists(path):
            out.append(f"{path}: missing; the generator writes it")
            continue
        with open(path, encoding="utf-8") as f:
            committed = f.read()
        with open(os.path.join(generated_dir, n), encoding="utf-8") as f:
            generated = f.read()
        diff = first_difference(committed, generated)
        if diff:
            line, x, y = diff
            what = ("lacks the generated header (edited by hand?)" if line == 1 and y == HEADER
                    else "differs from the generator's output")
            out.append(f"{path}:{line}: {what}\n  committed: {shown(x)}\n  generated: {shown(y)}")
    expected = {os.path.join(prefabs, n) for n in names}
    for folder, _, files in sorted(os.walk(assets)):
        for n in sorted(files):
            path = os.path.join(folder, n)
            if n.endswith(".json") and path not in expected:
                with open(path, encoding="utf-8") as f:
                    if f.readline().rstrip("\n") == HEADER:
                        out.append(f"{path}: carries the generated header, but the generator does not write it")
    return out


def main(argv):
    if len(argv) != 2:
        print("usage: check.py ASSETS_DIR", file=sys.stderr)
        return 2
    assets = argv[1]
    with tempfile.TemporaryDirectory(prefix="scene_gen_") as tmp:
        run = subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), tmp], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"the generator failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
            return 1
        found = problems(assets, tmp)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} problem(s); {FIX}")
        return 1
    print("every generated prefab matches the generator")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
