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


PLASTER = look([0.7, 0.7, 0.68], "Plaster", tiling=0.5)

# Each room its own floor and walls, so that a glance tells where one stands: warm striped paper over
# boards in the living room, white tiles over a chequered floor in the kitchen, cold blue tiles in the
# bath room, pink spotted paper over a soft blue carpet in the nursery, lilac paper over a wine carpet in
# the parents' bedroom, and the hallway's old green paper over dark boards.
ROOMS = {
    "LivingRoom": {"walls": look([1.0, 0.62, 0.45], "Wallpaper", tiling=0.5),
                   "floor": look([0.85, 0.7, 0.55], "Wood", tiling=0.5)},
    "Kitchen": {"walls": look([0.95, 0.95, 0.9], "Tiles", tiling=2),
                "floor": look([0.85, 0.85, 0.8], "Checker", tiling=1)},
    "BathRoom": {"walls": look([0.55, 0.8, 1.0], "Tiles", tiling=3),
                 "floor": look([0.5, 0.62, 0.75], "Tiles", tiling=2)},
    "Hallway": {"walls": look([0.9, 0.85, 0.8], "Wallpaper", tiling=0.5),
                "floor": look([0.6, 0.5, 0.42], "Wood", tiling=0.5)},
    "Nursery": {"walls": look([1.0, 0.78, 0.85], "Dots", tiling=1),
                "floor": look([0.55, 0.7, 0.95], "Carpet", tiling=1)},
    "BedRoom": {"walls": look([0.8, 0.62, 1.0], "Wallpaper", tiling=0.5),
                "floor": look([0.6, 0.22, 0.28], "Carpet", tiling=1)},
}
