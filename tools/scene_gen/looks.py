"""The looks of the gameplay scene's objects: Look components, by name, for the generator to give
each object or prefab the one it should wear."""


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


# Surfaces of furniture and fixtures.
FLOOR_BOARDS = look([0.8, 0.7, 0.6], "Wood", tiling=0.5)
PLASTER = look([0.7, 0.7, 0.68], "Plaster", tiling=0.5)
WALLPAPER = look([0.9, 0.85, 0.8], "Wallpaper", tiling=0.5)
WHITE_TILES = look([0.9, 0.9, 0.9], "Tiles")
BATH_TILES = look([0.85, 0.88, 0.9], "Tiles")
DOOR_WOOD = look([0.55, 0.38, 0.25], "Wood")
TABLE_WOOD = look([0.6, 0.42, 0.28], "Wood")
CHAIR_WOOD = look([0.5, 0.34, 0.22], "Wood")
BOX_CARDBOARD = look([0.6, 0.45, 0.3], "Wood")
BED_FABRIC = look([0.7, 0.6, 0.75], "Fabric")
SOFA_FABRIC = look([0.45, 0.2, 0.2], "Fabric")
PEACH = look([0.95, 0.78, 0.68], emission=[0.05, 0.03, 0.02])
DARK_METAL = look([0.22, 0.2, 0.18])
TV_BLACK = look([0.08, 0.08, 0.09], emission=[0.05, 0.07, 0.09])
FRIDGE_WHITE = look([0.85, 0.87, 0.88])
SWITCH_PLASTIC = look([0.85, 0.83, 0.78], emission=[0.03, 0.03, 0.03])

# Items.
PINK_PLASTIC = look([0.95, 0.45, 0.6], emission=[0.12, 0.04, 0.06])
SOFT_WHITE_FABRIC = look([0.95, 0.95, 0.98], "Fabric", [0.03, 0.03, 0.03], 2)
BOTTLE = look(figure="CappedCylinder")
AXE = look(figure="HandleAndBlade")
KEY = look(figure="RingAndShaft")

# Lights.
MARKER_GEM = look(figure="Gem")
BULB = look(figure="Bulb")
SHADED_BULB = look(figure="ShadedBulb")

# Horror figures: the apparitions, and the attackers' bodies and faces.
APPARITION = look(figure="StandingShadow")
SHADOW = look([0.04, 0.035, 0.04], emission=[0.03, 0, 0])
ASH = look([0.55, 0.55, 0.5], emission=[0.03, 0.03, 0.03])
STRAW = look([0.5, 0.4, 0.2], "Fabric")
PITCH_BLACK = look([0.05, 0.05, 0.05])
PALE_FACE = look([0.85, 0.85, 0.82], emission=[0.08, 0.08, 0.08])

FOOTPRINT = look([0.55, 0.85, 1.0, 0.85], figure="FloorMark", size=[2, 0, 1.2])
