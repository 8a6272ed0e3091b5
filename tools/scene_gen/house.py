"""The house's shell: floor, ceiling and the walls, cut around the doorways, with lintels above them."""
from looks import BATH_TILES, BED_FABRIC, FLOOR_BOARDS, PLASTER, WALLPAPER, WHITE_TILES, fields

H = 3.0  # room height
T = 0.2  # wall thickness
DOOR_H = 2.2


def r(v):
    return round(v, 3)


def P(*v):
    return [r(x) for x in v]


def box(size, center):
    return {"type": "BoxCollider", "size": size, "center": center}


def wall_look(override, look):
    """`override` with the segment's look in place of the Wall prefab's wallpaper, if it has one."""
    if look:
        override["Look"] = fields(look)
    return override


def wall_line(name, openings, look, at, rotation):
    """Segments of one straight wall from a to b (openings [(a, b), ...] cut out), placed by `at(u)` for
    the distance u along the line; a lintel spans each opening."""

    def segment(prefab, part, a, b, height):
        o = {"prefab": prefab, "name": part, "position": at((a + b) / 2)}
        if rotation:
            o["rotation"] = rotation
        o["override"] = wall_look({"BoxCollider": {"size": P(b - a, height, T)}}, look)
        return o

    def build(u0, u1):
        out = []
        cuts = [u0] + [c for o in openings for c in o] + [u1]
        for i in range(0, len(cuts), 2):
            a, b = cuts[i], cuts[i + 1]
            if b - a > 1e-6:
                out.append(segment("Wall", f"{name}{len(out) + 1}", a, b, H))
        for j, (a, b) in enumerate(openings):
            out.append(segment("Lintel", f"{name}Lintel{j + 1}", a, b, H - DOOR_H))
        return out

    return build


def walls_along_x(name, z, x0, x1, openings, look=None):
    """A wall on the line z from x0 to x1."""
    return wall_line(name, openings, look, lambda u: P(u, 0, z), None)(x0, x1)


def walls_along_z(name, x, z0, z1, openings, look=None):
    """A wall on the line x from z0 to z1."""
    return wall_line(name, openings, look, lambda u: P(x, 0, u), [0, 90, 0])(z0, z1)


# Door openings (the hallway runs along z 5..7). GamePlay.json places the doors and the shadows that
# fill doorways at these spans.
LIVING_DOOR = (2.5, 4.5)      # wall z=5
KITCHEN_DOOR = (9.0, 10.4)    # wall z=5
BATH_DOOR = (13.4, 14.7)      # wall z=5
NURSERY_DOOR = (3.0, 4.3)     # wall z=7
BEDROOM_DOOR = (11.0, 12.4)   # wall z=7
KITCHEN_ARCH = (1.5, 3.5)     # wall x=7
FRONT_DOOR = (5.4, 6.6)       # wall x=0

WALLS = (
    walls_along_x("South", 0, -0.1, 16.1, [])
    + walls_along_x("North", 12, -0.1, 16.1, [])
    + walls_along_z("West", 0, 0.1, 11.9, [FRONT_DOOR])
    + walls_along_z("East", 16, 0.1, 11.9, [])
    + walls_along_x("HallSouth", 5, 0.1, 15.9, [LIVING_DOOR, KITCHEN_DOOR, BATH_DOOR])
    + walls_along_x("HallNorth", 7, 0.1, 15.9, [NURSERY_DOOR, BEDROOM_DOOR])
    + walls_along_z("LivingKitchen", 7, 0.1, 4.9, [KITCHEN_ARCH], look=WHITE_TILES)
    + walls_along_z("KitchenBath", 12, 0.1, 4.9, [], look=BATH_TILES)
    + walls_along_z("NurseryBedroom", 8, 7.1, 11.9, [], look=BED_FABRIC)
)

PREFABS = {
    "Wall": (
        f"A wall segment {H:g} m high and {T:g} m thick; instances set its length through BoxCollider.size.\n"
        "The origin is the middle of the segment's foot.",
        {"name": "Wall", "components": [box([1, H, T], [0, H / 2, 0]), WALLPAPER]},
    ),
    "Lintel": (
        f"The wall above a door opening (from {DOOR_H:g} m to {H:g} m); instances set its width through "
        "BoxCollider.size.",
        {"name": "Lintel", "components": [box([1, r(H - DOOR_H), T], [0, r((H + DOOR_H) / 2), 0]), WALLPAPER]},
    ),
    "HouseShell": (
        "The house's shell: one floor of 16 x 12 m, its ceiling and its walls with the doorways cut out.\n"
        "GamePlay.json places it as House and adds the rooms as further children.",
        {"name": "House", "children": [
            {"name": "Floor", "components": [box([16.4, 0.2, 12.4], [8, -0.1, 6]), FLOOR_BOARDS]},
            {"name": "Ceiling", "components": [box([16.4, 0.2, 12.4], [8, H + 0.1, 6]), PLASTER]},
            {"name": "Walls", "children": WALLS},
        ]},
    ),
}
