"""Builders for the scene file's objects, components and prefab instances.

They return plain dicts in the layout docs/scene-format.md describes; the
keys that are left out take the loader's defaults.
"""

_PROPS = ("comment", "tag", "layer", "active", "keep", "position", "rotation", "scale")


def comp(type_, enabled_=None, **fields):
    """A component entry; `enabled_` is written only when given."""
    c = {"type": type_}
    if enabled_ is not None:
        c["enabled"] = enabled_
    if fields:
        c["fields"] = fields
    return c


def obj(name, *components, children=None, **props):
    """An object with its components (positional) and children."""
    o = {"name": name}
    _props(o, props)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def inst(prefab, *components, name=None, overrides=None, children=None, **props):
    """An instance of assets/prefabs/PREFAB.json; components and children are added to its root."""
    o = {"prefab": prefab}
    if name is not None:
        o["name"] = name
    _props(o, props)
    if overrides:
        o["overrides"] = dict(overrides)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(mesh_, **fields):
    return comp("MeshRenderer", mesh=mesh_, **fields)


def _props(o, props):
    unknown = set(props) - set(_PROPS)
    if unknown:
        raise TypeError("unknown object keys: " + ", ".join(sorted(unknown)))
    for k in _PROPS:
        if k in props and props[k] is not None:
            o[k] = list(props[k]) if isinstance(props[k], tuple) else props[k]
