"""Fails when a source file under the given folder uses one of the game's words in an identifier or a
string (comments are free to explain). Usage: game_words.py WORD_LIST FOLDER..."""
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def tokens(text):
    """(line, identifier or string contents) of C++ source, without comments."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif (c == "R" and text.startswith('R"', i)) or (text.startswith('u8R"', i)):
            start = text.index('"', i) + 1
            paren = text.find("(", start)
            close = ")" + text[start:paren] + '"'
            end = text.find(close, paren)
            end = n if end < 0 else end
            yield line, text[paren + 1:end]
            line += text.count("\n", i, end)
            i = end + len(close)
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            yield line, text[i + 1:j]
            i = j + 1
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            yield line, text[i:j]
            i = j
        else:
            i += 1


def words(token):
    """Whole words of a token: split at anything but letters and at lower-to-upper case changes."""
    for part in re.findall(r"[A-Za-z]+", token):
        for w in re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+", part):
            yield w.lower()


def main():
    banned = set()
    with open(sys.argv[1]) as f:
        for raw in f:
            w = raw.split("#", 1)[0].strip().lower()
            if w:
                banned.add(w)
    found = []
    for folder in sys.argv[2:]:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for line, token in tokens(text):
                    hits = sorted(set(words(token)) & banned)
                    if hits:
                        found.append(f"{path}:{line}: {', '.join(hits)} in {token[:60]!r}")
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} use(s) of the game's words under {' '.join(sys.argv[2:])}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
