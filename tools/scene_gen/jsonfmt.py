"""Readable JSON for prefab files: whatever fits stays on one line, the rest breaks by key."""
import json

WIDTH = 110


def num(v):
    if isinstance(v, float):
        r = round(v, 4)
        if r == int(r):
            return str(int(r))
        return repr(r)
    return json.dumps(v)


def compact(v):
    if isinstance(v, dict):
        return "{ " + ", ".join(f"{json.dumps(k)}: {compact(x)}" for k, x in v.items()) + " }" if v else "{}"
    if isinstance(v, list):
        return "[" + ", ".join(compact(x) for x in v) + "]"
    if isinstance(v, bool) or v is None:
        return json.dumps(v)
    if isinstance(v, (int, float)):
        return num(v)
    return json.dumps(v, ensure_ascii=False)


def value_lines(prefix, v, ind):
    """`prefix` + v, as lines starting at column `ind` (the first line carries the prefix)."""
    one = prefix + compact(v)
    if ind + len(one) <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return [one]
    if isinstance(v, dict):
        return dict_lines(prefix, v, ind)
    # A list: pack scalars, or put one element per line.
    out = [prefix + "["]
    if all(not isinstance(x, (dict, list)) for x in v):
        line = ""
        for i, x in enumerate(v):
            piece = compact(x) + ("," if i + 1 < len(v) else "")
            if line and ind + 2 + len(line) + len(piece) + 1 > WIDTH:
                out.append("  " + line)
                line = ""
            line = piece if not line else line + " " + piece
        out.append("  " + line)
    else:
        for i, x in enumerate(v):
            sub = value_lines("", x, ind + 2)
            if i + 1 < len(v):
                sub[-1] += ","
            out.extend("  " + s for s in sub)
    out.append("]")
    return out


def dict_lines(prefix, d, ind):
    """A dict broken over lines: keys packed while they fit, long values on lines of their own."""
    out = []
    line = prefix + "{ "
    first = True
    broken = False  # the last value took several lines: the next key starts a line of its own
    for k, x in d.items():
        item = f"{json.dumps(k)}: {compact(x)}"
        sep = "" if first else ", "
        if not broken and ind + len(line) + len(sep) + len(item) + 2 <= WIDTH:
            line += sep + item
        else:
            if not first:
                out.append(line + ",")
                line = "  "
            sub = value_lines(f"{json.dumps(k)}: ", x, ind + len(line))
            broken = len(sub) > 1
            if not broken:
                line += sub[0]
            else:
                col = " " * len(line)
                out.append(line + sub[0])
                out.extend(col + s for s in sub[1:-1])
                line = col + sub[-1]
        first = False
    out.append(line + " }")
    return out


def obj_lines(o, ind):
    """Lines of one object (no trailing comma)."""
    pad = " " * ind
    comment = o.get("//")
    head = {k: v for k, v in o.items() if k not in ("components", "children", "//")}
    comps = o.get("components", [])
    kids = o.get("children", [])
    lines = [pad + "// " + c for c in comment.split("\n")] if comment else []
    whole = dict(head)
    if comps:
        whole["components"] = comps
    if not kids and ind + len(compact(whole)) <= WIDTH:
        lines.append(pad + compact(whole))
        return lines
    body = dict_lines("", head, ind)
    body[-1] = body[-1][:-2]  # reopen the object for its components and children
    lines.extend(pad + b for b in body)
    if comps:
        lines[-1] += ","
        single = '  "components": ' + compact(comps)
        if ind + len(single) <= WIDTH and not kids:
            lines.append(pad + single)
        else:
            lines.append(pad + '  "components": [')
            for i, c in enumerate(comps):
                cl = value_lines("", c, ind + 4)
                if i + 1 < len(comps):
                    cl[-1] += ","
                lines.extend(pad + "    " + x for x in cl)
            lines.append(pad + "  ]")
    if kids:
        lines[-1] += ","
        lines.append(pad + '  "children": [')
        for i, k in enumerate(kids):
            kl = obj_lines(k, ind + 4)
            if i + 1 < len(kids):
                kl[-1] += ","
            lines.extend(kl)
        lines.append(pad + "  ]")
    lines[-1] += " }"
    return lines


def prefab_text(header, obj):
    out = [f"// {h}" for h in header.split("\n")]
    out.extend(obj_lines(obj, 0))
    return "\n".join(out) + "\n"
