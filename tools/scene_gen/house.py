"""The house's shell: each room its own floor and its own lining of walls, cut around the doorways, with
lintels above them; one ceiling over all. Two rooms' linings meet back to back in the wall between them."""
from looks import PLASTER, ROOMS, fields

H = 3.0  # room height
T = 0.2  # wall thickness: each room lines its side with half of it
HALF = T / 2
DOOR_H = 2.2


def r(v):
    return round(v, 3)


def P(*v):
    return [r(x) for x in v]


def box(size, center):
    return {"type": "BoxCollider", "size": size, "center": center}


# Door openings on the wall lines (the hallway runs along z 5..7). GamePlay.json places the doors and the
# shadows that fill doorways at these spans.
LIVING_DOOR = (2.5, 4.5)      # wall z=5
KITCHEN_DOOR = (9.0, 10.4)    # wall z=5
BATH_DOOR = (13.4, 14.7)      # wall z=5
NURSERY_DOOR = (3.0, 4.3)     # wall z=7
BEDROOM_DOOR = (11.0, 12.4)   # wall z=7
KITCHEN_ARCH = (1.5, 3.5)     # wall x=7
FRONT_DOOR = (5.4, 6.6)       # wall x=0

# Each room: its name in GamePlay.json's House, its floor rectangle (x0, x1, z0, z1) and the openings of
# its south, north, west and east sides.
LAYOUT = (
    ("LivingRoom", (0, 7, 0, 5), {"north": [LIVING_DOOR], "east": [KITCHEN_ARCH]}),
    ("Kitchen", (7, 12, 0, 5), {"north": [KITCHEN_DOOR], "west": [KITCHEN_ARCH]}),
    ("BathRoom", (12, 16, 0, 5), {"north": [BATH_DOOR]}),
    ("Hallway", (0, 16, 5, 7), {"south": [LIVING_DOOR, KITCHEN_DOOR, BATH_DOOR],
                                "north": [NURSERY_DOOR, BEDROOM_DOOR], "west": [FRONT_DOOR]}),
    ("Nursery", (0, 8, 7, 12), {"south": [NURSERY_DOOR]}),
    ("BedRoom", (8, 16, 7, 12), {"south": [BEDROOM_DOOR]}),
)


def side(name, openings, look, at, rotation, u0, u1):
    """The segments of one lining from u0 to u1 along its line (openings [(a, b), ...] cut out),
    placed by `at(u)`; a lintel spans each opening."""

    def segment(prefab, part, a, b, height):
        o = {"prefab": prefab, "name": part, "position": at((a + b) / 2)}
        if rotation:
            o["rotation"] = rotation
        o["override"] = {"BoxCollider": {"size": P(b - a, height, HALF)}, "Look": fields(look)}
        return o

    out = []
    cuts = [u0] + [c for o in openings for c in o] + [u1]
    for i in range(0, len(cuts), 2):
        a, b = cuts[i], cuts[i + 1]
        if b - a > 1e-6:
            out.append(segment("Wall", f"{name}{len(out) + 1}", a, b, H))
    for j, (a, b) in enumerate(openings):
        out.append(segment("Lintel", f"{name}Lintel{j + 1}", a, b, H - DOOR_H))
    return out


def room(name, rect, openings):
    """A room's floor and its four linings, inside its rectangle: the south and north ones run its
    whole width, the west and east ones fit between them."""
    x0, x1, z0, z1 = rect
    floor_look, wall_look = ROOMS[name]["floor"], ROOMS[name]["walls"]
    q = HALF / 2
    walls = (
        side("South", openings.get("south", []), wall_look, lambda u: P(u, 0, z0 + q), None, x0, x1)
        + side("North", openings.get("north", []), wall_look, lambda u: P(u, 0, z1 - q), None, x0, x1)
        + side("West", openings.get("west", []), wall_look, lambda u: P(x0 + q, 0, u), [0, 90, 0],
               z0 + HALF, z1 - HALF)
        + side("East", openings.get("east", []), wall_look, lambda u: P(x1 - q, 0, u), [0, 90, 0],
               z0 + HALF, z1 - HALF)
    )
    return {"name": name, "children": [
        {"name": "Floor", "components": [
            box(P(x1 - x0, 0.2, z1 - z0), P((x0 + x1) / 2, -0.1, (z0 + z1) / 2)), floor_look]},
        {"name": "Walls", "children": walls},
    ]}


PREFABS = {
    "Wall": (
        f"A wall lining {H:g} m high and {HALF:g} m thick; instances set its length through BoxCollider.size.\n"
        "The origin is the middle of the segment's foot.",
        {"name": "Wall", "components": [box([1, H, HALF], [0, H / 2, 0]), ROOMS["Hallway"]["walls"]]},
    ),
    "Lintel": (
        f"The lining above a door opening (from {DOOR_H:g} m to {H:g} m); instances set its width through "
        "BoxCollider.size.",
        {"name": "Lintel", "components": [box([1, r(H - DOOR_H), HALF], [0, r((H + DOOR_H) / 2), 0]),
                                          ROOMS["Hallway"]["walls"]]},
    ),
    "HouseShell": (
        "The house's shell: 16 x 12 m under one ceiling, each room its own floor and lined walls, the doorways\n"
        "cut out. GamePlay.json places it as House and adds the rooms' furniture as further children.",
        {"name": "House", "children": [
            {"name": "Ceiling", "components": [box([16.4, 0.2, 12.4], [8, H + 0.1, 6]), PLASTER]},
            {"name": "Rooms", "children": [room(n, rect, o) for n, rect, o in LAYOUT]},
        ]},
    ),
}
