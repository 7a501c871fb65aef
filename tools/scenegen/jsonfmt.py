"""Writes JSON the way the committed asset files look: two-space indent, and a
value on one line whenever that line stays within WIDTH characters."""
import json

WIDTH = 120


def dumps(value):
    lines = []
    _emit(value, 0, "", "", lines)
    return "\n".join(lines) + "\n"


def _one_line(value):
    return json.dumps(value, ensure_ascii=False)


def _emit(value, indent, prefix, suffix, out):
    pad = " " * indent
    line = pad + prefix + _one_line(value) + suffix
    if len(line) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        out.append(line)
        return
    if isinstance(value, dict):
        out.append(pad + prefix + "{")
        items = list(value.items())
        for i, (k, v) in enumerate(items):
            _emit(v, indent + 2, json.dumps(k) + ": ", "," if i < len(items) - 1 else "", out)
        out.append(pad + "}" + suffix)
    else:
        out.append(pad + prefix + "[")
        for i, v in enumerate(value):
            _emit(v, indent + 2, "", "," if i < len(value) - 1 else "", out)
        out.append(pad + "]" + suffix)
