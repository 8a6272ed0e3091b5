"""The surfaces of the generated house shell, as Look components (GamePlay.json and the hand-edited
prefabs write their own looks as data)."""


def look(color=None, texture=None, emission=None, tiling=None, **more):
    """A Look component with the given fields (the rest keep the engine's defaults)."""
    c = {"type": "Look"}
    for key, value in (("color", color), ("texture", texture), ("emission", emission), ("tiling", tiling)):
        if value is not None:
            c[key] = value
    c.update(more)
    return c


SURFACE_DEFAULTS = {"color": [0.6, 0.6, 0.6], "texture": "White", "emission": [0, 0, 0], "tiling": 1}


def fields(component):
    """The fields of a Look component for a prefab instance's override: the whole surface, so that
    nothing of the prefab's own surface shows through."""
    out = dict(SURFACE_DEFAULTS)
    out.update({k: v for k, v in component.items() if k != "type"})
    return out


# Floor, ceiling and walls; the walls between rooms wear the look of the room they face.
FLOOR_BOARDS = look([0.8, 0.7, 0.6], "Wood", tiling=0.5)
PLASTER = look([0.7, 0.7, 0.68], "Plaster", tiling=0.5)
WALLPAPER = look([0.9, 0.85, 0.8], "Wallpaper", tiling=0.5)
WHITE_TILES = look([0.9, 0.9, 0.9], "Tiles")
BATH_TILES = look([0.85, 0.88, 0.9], "Tiles")
BED_FABRIC = look([0.7, 0.6, 0.75], "Fabric")
