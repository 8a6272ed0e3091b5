"""Writes assets/scenes/GamePlay.json and assets/prefabs/*.json of the gameplay scene."""
import math
import os
import sys

from jsonfmt import prefab_text, scene_text
import looks as L
from looks import fields
from prefabs import PREFABS, box, light, ui_rect

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

H = 3.0  # room height
T = 0.2  # wall thickness
DOOR_H = 2.2


def r(v):
    return round(v, 3)


def P(*v):
    return [r(x) for x in v]


# ---------------------------------------------------------------- walls

def wall_look(override, look):
    """`override` with the segment's look in place of the Wall prefab's wallpaper, if it has one."""
    if look:
        override["Look"] = fields(look)
    return override


def walls_along_x(name, z, x0, x1, openings, look=None):
    """Segments of a wall on the line z from x0 to x1, with door openings [(a, b), ...]."""
    out = []
    cuts = [x0] + [c for o in openings for c in o] + [x1]
    for i in range(0, len(cuts), 2):
        a, b = cuts[i], cuts[i + 1]
        if b - a > 1e-6:
            out.append({"prefab": "Wall", "name": f"{name}{len(out) + 1}", "position": P((a + b) / 2, 0, z),
                        "override": wall_look({"BoxCollider": {"size": P(b - a, H, T)}}, look)})
    for j, (a, b) in enumerate(openings):
        out.append({"prefab": "Lintel", "name": f"{name}Lintel{j + 1}", "position": P((a + b) / 2, 0, z),
                    "override": wall_look({"BoxCollider": {"size": P(b - a, H - DOOR_H, T)}}, look)})
    return out


def walls_along_z(name, x, z0, z1, openings, look=None):
    out = []
    cuts = [z0] + [c for o in openings for c in o] + [z1]
    for i in range(0, len(cuts), 2):
        a, b = cuts[i], cuts[i + 1]
        if b - a > 1e-6:
            out.append({"prefab": "Wall", "name": f"{name}{len(out) + 1}", "position": P(x, 0, (a + b) / 2),
                        "rotation": [0, 90, 0], "override": wall_look({"BoxCollider": {"size": P(b - a, H, T)}}, look)})
    for j, (a, b) in enumerate(openings):
        out.append({"prefab": "Lintel", "name": f"{name}Lintel{j + 1}", "position": P(x, 0, (a + b) / 2),
                    "rotation": [0, 90, 0],
                    "override": wall_look({"BoxCollider": {"size": P(b - a, H - DOOR_H, T)}}, look)})
    return out


# Door openings (the hallway runs along z 5..7).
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
    + walls_along_z("LivingKitchen", 7, 0.1, 4.9, [KITCHEN_ARCH], look=L.WHITE_TILES)
    + walls_along_z("KitchenBath", 12, 0.1, 4.9, [], look=L.BATH_TILES)
    + walls_along_z("NurseryBedroom", 8, 7.1, 11.9, [], look=L.BED_FABRIC)
)


# ---------------------------------------------------------------- furniture helpers

def solid(name, pos, size, rot=None, tag=None, more=(), children=(), extra_boxes=(), look=None):
    """A piece of furniture standing on its origin: one static box (plus extra boxes), in `look`
    (the neutral look when None)."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    o["position"] = P(*pos)
    if rot:
        o["rotation"] = rot
    o["components"] = [box(P(*size), P(0, size[1] / 2, 0))] + [box(P(*s), P(*c)) for s, c in extra_boxes] + list(more)
    if look:
        o["components"].append(look)
    if children:
        o["children"] = list(children)
    return o


def surface(name, pos, size, top, **kw):
    """Furniture whose first collider is its top slab of thickness `top` (beds, tables to put the
    baby on), so aiming at it aims at the top; the body below is the second collider."""
    o = solid(name, pos, (size[0], top, size[2]), **kw)
    o["components"][0]["center"] = P(0, size[1] - top / 2, 0)
    o["components"].insert(1, box(P(size[0], size[1] - top, size[2]), P(0, (size[1] - top) / 2, 0)))
    return o


def cupboard(name, pos, size, caption, rot=None, look=None):
    o = {"prefab": "Cupboard", "name": name, "position": P(*pos)}
    if rot:
        o["rotation"] = rot
    o["scale"] = P(*size)
    o["override"] = {"PickableItem": {"actionTxt": caption}}
    if look:
        o["components"] = [look]
    return o


COUNTER_TOP = 0.9
TABLE_TOP = 0.75


def spare_bottle(name, pos):
    return {"prefab": "Bottle", "name": name, "position": P(*pos),
            "override": {"Outline": {"enabled": False}, "ScalingObject": {"enabled": False},
                         "Marker:Light": {"enabled": False}}}


def deco(name, pos, rot=None):
    """Dressing without collision: rugs, pictures, curtains."""
    o = {"name": name, "position": P(*pos)}
    if rot:
        o["rotation"] = rot
    return o


def lamp(name, pos):
    return {"prefab": "CeilingLamp", "name": name, "position": P(*pos)}


def flicker(lamp_obj, waveform, base, amplitude, frequency=0.5):
    """A lamp whose light wavers: its colour times base + amplitude * wave."""
    lamp_obj["components"] = [{"type": "FlickeringLight", "waveform": waveform, "baseStart": base,
                               "amplitude": amplitude, "frequency": frequency}]
    return lamp_obj


def standing_lamp(name, pos, height, foot=0.3):
    return {"name": name, "position": P(*pos), "components": [box(P(foot, height, foot), P(0, height / 2, 0)), L.DARK_METAL],
            "children": [{"prefab": "LampBulb", "position": P(0, height + 0.1, 0)}]}


LIGHTS = []  # paths of every house light, for GamePlayManager.lights


def room(name, children, note=None):
    o = {"name": name, "children": children}
    if note:
        o["//"] = note
    return o


# ---------------------------------------------------------------- rooms

BED_POS = (1.0, 0, 9.45)
ARMCHAIR_POS = (6.5, 0, 0.5)  # the living room's armchair, back to the east wall
BOB = {"type": "MoveUpDown", "amplitude": 0.08, "frequency": 0.8}
TABLE_POS = (5.0, 0, 11.5)

nursery = room("Nursery", note="The nursery: the baby's bed along the west wall, the changing table under the window.", children=[
    # The baby's bed: headboard at the west wall, long side facing the room.
    # The first collider is the sleeping surface: aiming at the bed aims at its mattress.
    surface("BabyBed", BED_POS, (1.8, 0.45, 0.9), 0.2, tag="bed", look=L.PEACH,
            extra_boxes=[((0.06, 0.95, 0.9), (-0.87, 0.475, 0)), ((0.06, 0.65, 0.9), (0.87, 0.325, 0))],
          children=[{"prefab": "Marker", "name": "BedMarker", "active": False, "position": [0, 1.1, 0],
                     "components": [BOB]},
                    deco("Mattress", (0, 0.45, 0)), deco("Pillow", (-0.65, 0.5, 0)),
                    deco("Blanket", (0.2, 0.48, 0))]),
    surface("ChangingTable", TABLE_POS, (1.4, 0.9, 0.8), 0.12, tag="change", look=L.TABLE_WOOD,
          extra_boxes=[((1.4, 0.25, 0.05), (0, 1.025, 0.375)),
                       ((0.05, 0.2, 0.8), (-0.675, 1.0, 0)), ((0.05, 0.2, 0.8), (0.675, 1.0, 0))],
          children=[{"prefab": "Marker", "name": "TableMarker", "active": False, "position": [0, 1.5, 0],
                     "components": [BOB]},
                    deco("Pad", (0, 0.9, 0)), deco("DiaperStack", (0.5, 0.9, 0.2))]),
    cupboard("Dresser", (7.6, 0, 10.5), (1.2, 1.0, 0.6), "Open Drawer", rot=[0, -90, 0]),
    cupboard("Wardrobe", (7.6, 0, 8.3), (1.1, 2.0, 0.6), "Open Wardrobe", rot=[0, -90, 0]),
    cupboard("ToyChest", (1.0, 0, 11.55), (0.8, 0.5, 0.5), "Open Toy Chest", rot=[0, 180, 0]),
    solid("Bookshelf", (0.3, 0, 7.8), (0.4, 1.6, 1.0)),
    {"prefab": "Chair", "name": "RockingChair", "position": [2.6, 0, 11.3], "rotation": [0, 160, 0],
     "override": {"PickableItem": {"actionTxt": "Pick Up Rocking Chair"}}},
    deco("Rug", (4.6, 0.005, 9.6)),
    deco("Mobile", (1.0, 2.2, 9.45)),
    deco("Window", (4.0, 1.5, 11.9)),
    deco("Curtains", (4.0, 1.6, 11.85)),
    lamp("CeilingLamp", (4.0, 2.85, 9.5)),
    {"name": "NightLight", "position": [7.6, 1.0, 10.9], "children": [{"prefab": "LampBulb", "position": [0, 0.15, 0]}]},
])
LIGHTS += ["House/Nursery/CeilingLamp", "House/Nursery/NightLight/Bulb"]

living = room("LivingRoom", note="The living room: the television cabinet (roomTV), the sofa, the baby's play mat by the door.", children=[
    {"name": "TVCabinet", "position": [4.2, 0, 0.35],
     "components": [box([1.6, 0.6, 0.45], [0, 0.3, 0]), box([1.2, 0.7, 0.08], [0, 0.95, -0.05]),
                    {"type": "Animator", "parameters": {"isOpen": False},
                     "clips": [{"parameter": "isOpen", "target": "DoorLeft", "property": "LocalRotation",
                                "from": [0, 0, 0], "to": [0, -110, 0], "duration": 0.8},
                               {"parameter": "isOpen", "target": "DoorRight", "property": "LocalRotation",
                                "from": [0, 0, 0], "to": [0, 110, 0], "duration": 0.8}]},
                    {"type": "PickableItem", "actionTxt": "Open TV Cabinet", "isAnimation": True,
                     "currentItem": "Animation"},
                    {"type": "AudioSource", "clip": "tv_static", "loop": True, "spatial": True, "volume": 0.4},
                    L.TV_BLACK],
     "children": [deco("Screen", (0, 0.95, -0.05)), deco("DoorLeft", (-0.8, 0, 0.225)),
                  deco("DoorRight", (0.8, 0, 0.225))]},
    solid("Sofa", (4.2, 0, 3.2), (2.2, 0.45, 0.9), rot=[0, 180, 0], look=L.SOFA_FABRIC,
          extra_boxes=[((2.2, 0.95, 0.2), (0, 0.475, -0.35)), ((0.2, 0.65, 0.9), (-1.0, 0.325, 0)),
                       ((0.2, 0.65, 0.9), (1.0, 0.325, 0))],
          children=[deco("CushionLeft", (-0.5, 0.5, 0)), deco("CushionRight", (0.5, 0.5, 0))]),
    # The low table stands by the window, the armchair in the corner by the television: the floor
    # between the sofa and the television stays open and no gap narrower than the player remains.
    solid("CoffeeTable", (2.2, 0, 1.5), (1.1, 0.4, 0.6), look=L.TABLE_WOOD),
    solid("Armchair", ARMCHAIR_POS, (0.8, 0.45, 0.8), rot=[0, -90, 0], look=L.CHAIR_WOOD,
          extra_boxes=[((0.8, 0.95, 0.15), (0, 0.475, -0.33))]),
    cupboard("Sideboard", (0.35, 0, 1.3), (1.4, 0.8, 0.5), "Open Sideboard", rot=[0, 90, 0]),
    solid("Bookcase", (6.45, 0, 4.65), (0.8, 1.9, 0.4)),
    standing_lamp("FloorLamp", (0.45, 0, 0.45), 1.6),
    deco("PlayMat", (1.4, 0.005, 3.9)),
    deco("Rug", (4.2, 0.005, 1.7)),
    deco("FamilyPicture", (3.5, 1.8, 4.88)),
    deco("Window", (0.1, 1.5, 3.0), rot=[0, 90, 0]),
    lamp("CeilingLamp", (3.8, 2.85, 2.5)),
])
LIGHTS += ["House/LivingRoom/CeilingLamp", "House/LivingRoom/FloorLamp/Bulb"]

kitchen = room("Kitchen", note="The kitchen: the counter with the fridge, the table with its chairs.", children=[
    solid("Counter", (9.15, 0, 0.4), (3.9, 0.9, 0.6), look=L.WHITE_TILES, children=[deco("Sink", (0.8, 0.9, 0)), deco("Stove", (-1.0, 0.9, 0))]),
    # Spare bottles by the wall: real bottles, without the glow and pulse of a level's bottle.
    spare_bottle("SpareBottle1", (7.45, COUNTER_TOP, 0.25)),
    spare_bottle("SpareBottle2", (7.6, COUNTER_TOP, 0.22)),
    {"name": "Fridge", "position": [11.5, 0, 0.5],
     "components": [box([0.7, 1.9, 0.7], [0, 0.95, 0]),
                    {"type": "Animator", "parameters": {"isOpen": False},
                     "clips": [{"parameter": "isOpen", "target": "Door", "property": "LocalRotation",
                                "from": [0, 0, 0], "to": [0, 105, 0], "duration": 0.7}]},
                    {"type": "PickableItem", "actionTxt": "Open Fridge", "isAnimation": True,
                     "currentItem": "Animation"},
                    {"type": "AudioSource", "clip": "fridge_hum", "loop": True, "playOnStart": True,
                     "spatial": True, "volume": 0.3},
                    L.FRIDGE_WHITE],
     "children": [{"name": "Door", "position": [0.35, 0, 0.35]}, deco("MilkCarton", (0, 1.2, 0))]},
    cupboard("WallCabinetLeft", (8.2, 1.5, 0.27), (1.2, 0.7, 0.34), "Open Cabinet", look=L.WALLPAPER),
    cupboard("WallCabinetRight", (10.2, 1.5, 0.27), (1.2, 0.7, 0.34), "Open Cabinet", look=L.WALLPAPER),
    solid("KitchenTable", (9.3, 0, 3.0), (1.4, 0.75, 0.9), look=L.WHITE_TILES),
    {"prefab": "Chair", "name": "ChairWest", "position": [8.25, 0, 3.0], "rotation": [0, 90, 0]},
    {"prefab": "Chair", "name": "ChairEast", "position": [10.35, 0, 3.0], "rotation": [0, -90, 0]},
    solid("Bin", (11.6, 0, 4.4), (0.4, 0.6, 0.4), look=L.WHITE_TILES),
    deco("Window", (9.2, 1.6, 0.1)),
    lamp("CeilingLamp", (9.5, 2.85, 2.5)),
])
LIGHTS += ["House/Kitchen/CeilingLamp"]

bath = room("BathRoom", note="The bath room: bathtub, toilet, vanity and washing machine.", children=[
    solid("Bathtub", (14.0, 0, 0.55), (1.7, 0.55, 0.8), look=L.BATH_TILES, children=[deco("Tap", (0.7, 0.7, -0.35))]),
    solid("Toilet", (12.45, 0, 1.8), (0.45, 0.45, 0.65), rot=[0, 90, 0], look=L.BATH_TILES),
    cupboard("Vanity", (15.6, 0, 2.6), (1.0, 0.85, 0.55), "Open Cabinet", rot=[0, -90, 0], look=L.BATH_TILES),
    solid("WashingMachine", (15.55, 0, 0.5), (0.6, 0.85, 0.6), look=L.BATH_TILES),
    solid("LaundryBasket", (12.4, 0, 4.45), (0.45, 0.55, 0.45), look=L.BATH_TILES),
    deco("Mirror", (15.88, 1.6, 2.6), rot=[0, -90, 0]),
    deco("TowelRail", (12.12, 1.2, 3.3), rot=[0, 90, 0]),
    flicker(lamp("CeilingLamp", (14.0, 2.85, 2.5)), "sqr", 0.6, 0.4, frequency=0.7),
])
LIGHTS += ["House/BathRoom/CeilingLamp"]

bedroom = room("BedRoom", note="The parents' bedroom.", children=[
    solid("ParentsBed", (12.0, 0, 10.85), (1.6, 0.55, 2.0), look=L.BED_FABRIC,
          extra_boxes=[((1.6, 1.1, 0.08), (0, 0.55, 0.96))],
          children=[deco("Pillows", (0, 0.6, 0.75)), deco("Duvet", (0, 0.58, -0.2))]),
    cupboard("NightstandLeft", (10.85, 0, 11.6), (0.45, 0.55, 0.45), "Open Drawer", rot=[0, 180, 0], look=L.BED_FABRIC),
    cupboard("NightstandRight", (13.15, 0, 11.6), (0.45, 0.55, 0.45), "Open Drawer", rot=[0, 180, 0], look=L.BED_FABRIC),
    {"name": "BedsideLampLeft", "position": [10.75, 0.55, 11.72], "children": [{"prefab": "LampBulb", "position": [0, 0.3, 0]}]},
    {"name": "BedsideLampRight", "position": [13.25, 0.55, 11.72], "children": [{"prefab": "LampBulb", "position": [0, 0.3, 0]}]},
    cupboard("Wardrobe", (8.45, 0, 9.5), (1.6, 2.1, 0.6), "Open Wardrobe", rot=[0, 90, 0], look=L.BED_FABRIC),
    solid("Dresser", (15.6, 0, 8.6), (1.2, 0.8, 0.55), rot=[0, -90, 0], look=L.BED_FABRIC,
          children=[deco("Mirror", (0, 1.3, 0))]),
    solid("Armchair", (14.9, 0, 11.2), (0.8, 0.45, 0.8), rot=[0, 225, 0], look=L.CHAIR_WOOD,
          extra_boxes=[((0.8, 0.95, 0.15), (0, 0.475, -0.33))]),
    deco("Rug", (12.0, 0.005, 9.2)),
    deco("Window", (15.9, 1.5, 10.5), rot=[0, -90, 0]),
    lamp("CeilingLamp", (12.0, 2.85, 9.5)),
])
LIGHTS += ["House/BedRoom/CeilingLamp", "House/BedRoom/BedsideLampLeft/Bulb", "House/BedRoom/BedsideLampRight/Bulb"]

# The bedroom door (lvl6BedRoomDoor) hinges at the west jamb of the nursery doorway and stands open
# into the nursery. Its "isOpen" parameter swings it shut (true) or open again (false); the caption
# says what a press does, and the game keeps it so as the door turns.
DOOR = {
    "name": "NurseryDoor", "position": [NURSERY_DOOR[0], 0, 7.0], "rotation": [0, -90, 0],
    "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        box([1.26, 2.15, 0.05], [0.64, 1.075, 0]),
        {"type": "Animator", "parameters": {"isOpen": False},
         "clips": [{"parameter": "isOpen", "property": "LocalRotation", "from": [0, -90, 0], "to": [0, 0, 0],
                    "duration": 0.5}]},
        {"type": "PickableItem", "actionTxt": "Close Door", "isAnimation": True, "currentItem": "BRDoor",
         "destinationPoint": "House/Hallway/NurseryDoor/DoorMarker"},
        {"type": "AudioSource", "clip": "door_slam", "spatial": True},
        L.DOOR_WOOD,
    ],
    "children": [deco("Handle", (1.15, 1.0, 0.04)),
                 {"prefab": "Marker", "name": "DoorMarker", "active": False, "position": [0.64, 2.0, -0.2]}],
}

hallway = room("Hallway", note="The hallway: the door of the baby's bedroom (the nursery) with its trigger, the light switch, the front door.", children=[
    DOOR,
    # Walking into the nursery doorway slams the door in levels 7 and 11. The volume lies on the
    # hallway side, clear of the door's swing.
    {"name": "DoorTrigger", "layer": 2, "position": [3.65, 0, 6.35],
     "components": [box([1.3, 2.0, 0.9], [0, 1.0, 0], isTrigger=True), {"type": "CollisionScript"}]},
    {"prefab": "LightSwitch", "position": [5.0, 1.3, 5.12]},
    solid("FrontDoor", (0.0, 0, 6.0), (1.2, DOOR_H, 0.1), rot=[0, 90, 0], look=L.DOOR_WOOD, children=[deco("Handle", (0.45, 1.0, -0.06))]),
    solid("ConsoleTable", (6.7, 0, 5.35), (1.2, 0.8, 0.4), look=L.TABLE_WOOD, children=[deco("KeyBowl", (0.4, 0.8, 0))]),
    solid("Bench", (8.0, 0, 6.7), (1.4, 0.45, 0.4)),
    solid("CoatRack", (0.45, 0, 6.55), (0.4, 1.8, 0.4)),
    solid("ShoeRack", (0.35, 0, 5.4), (0.3, 0.5, 0.6)),
    solid("Radiator", (13.9, 0.2, 6.85), (1.0, 0.6, 0.08)),
    deco("Runner", (8.0, 0.005, 6.0)),
    deco("Mirror", (10.0, 1.6, 6.88)),
    deco("Clock", (15.88, 2.0, 6.0), rot=[0, -90, 0]),
    lamp("LampWest", (3.0, 2.85, 6.0)),
    lamp("LampMiddle", (8.0, 2.85, 6.0)),
    flicker(lamp("LampEast", (13.0, 2.85, 6.0)), "noise", 0.75, 0.25),
])
LIGHTS += ["House/Hallway/LampWest", "House/Hallway/LampMiddle", "House/Hallway/LampEast"]

HOUSE = {
    "//": "The house: one floor of 16 x 12 m. Living room, kitchen and bath room along the south side,\n"
          "the hallway across the middle, the nursery and the parents' bedroom along the north side.",
    "name": "House",
    "children": [
        {"name": "Floor", "components": [box([16.4, 0.2, 12.4], [8, -0.1, 6]), L.FLOOR_BOARDS]},
        {"name": "Ceiling", "components": [box([16.4, 0.2, 12.4], [8, H + 0.1, 6]), L.PLASTER]},
        {"name": "Walls", "children": WALLS},
        living, kitchen, bath, hallway, nursery, bedroom,
    ],
}


# ---------------------------------------------------------------- levels

def trail(name, points, spacing=0.55, side=0.1):
    """A FootStep trail along a polyline of (x, z) points, prints alternating left and right."""
    prints = []
    carry = spacing / 2
    k = 0
    for (x0, z0), (x1, z1) in zip(points, points[1:]):
        dx, dz = x1 - x0, z1 - z0
        seg = math.hypot(dx, dz)
        if seg < 1e-6:
            continue
        ux, uz = dx / seg, dz / seg
        yaw = math.degrees(math.atan2(ux, uz))
        d = carry
        while d <= seg + 1e-6:
            s = side if k % 2 == 0 else -side
            px, pz = x0 + ux * d + uz * s, z0 + uz * d - ux * s
            prints.append({"prefab": "FootPrint", "name": f"P{k + 1}", "position": P(px, 0.006, pz),
                           "rotation": [0, r(yaw), 0]})
            k += 1
            d += spacing
        carry = d - seg
    return name, prints


def trail_obj(level, name, points):
    tname, prints = trail(name, points)
    return {"name": tname, "active": False,
            "components": [{"type": "FootStep", "speed": 0.25,
                            "steps": [f"Levels/{level}/{tname}/{p['name']}" for p in prints]}],
            "children": prints}


def on(obj, active=True):
    obj["active"] = active
    return obj


def first_active(t):
    t.pop("active", None)
    return t


BABY_HOME = (1.4, 3.9)  # the play mat in the living room

TRAILS = {
    2: [[(9.0, 6.0), (4.2, 6.0), (3.65, 6.6), (3.65, 7.6), (5.2, 8.7), (6.8, 10.1)],
        [(6.8, 10.1), (4.6, 8.6), (3.65, 7.5), (3.5, 6.0), (3.3, 4.6), (2.0, 3.9)]],
    3: [[(8.8, 1.7), (7.0, 2.5), (5.4, 4.25), (2.3, 4.25), (1.9, 4.0)],
        [(1.9, 4.0), (3.4, 4.6), (3.6, 6.0), (3.65, 7.6), (3.2, 8.3), (1.6, 8.4)]],
    4: [[(13.6, 6.0), (9.7, 6.0), (9.7, 4.6), (8.6, 2.2), (8.2, 1.3)],
        [(8.2, 1.3), (7.0, 2.5), (5.4, 4.25), (2.3, 4.25), (1.9, 4.0)]],
    5: [[(5.6, 4.1), (3.5, 4.4), (1.9, 4.0)],
        [(1.9, 4.0), (3.4, 4.6), (3.6, 6.0), (3.65, 7.6), (4.6, 9.5), (5.0, 10.5)],
        [(5.2, 10.5), (6.8, 10.8)],
        [(6.8, 10.8), (5.3, 10.5)]],
    6: [[(10.5, 2.1), (7.0, 2.5), (5.4, 4.25), (2.3, 4.25), (1.9, 4.0)],
        [(1.9, 4.0), (3.4, 4.6), (3.6, 6.0), (3.65, 7.6), (3.4, 8.7), (1.6, 8.5)],
        [(3.3, 6.3), (4.5, 6.0), (6.7, 5.9)],
        [(6.2, 6.0), (4.0, 6.1), (3.1, 6.5)]],
}


def level_trails(n):
    out = []
    for i, pts in enumerate(TRAILS.get(n, [])):
        t = trail_obj(f"Level{n}", f"Steps{i}", pts)
        if i == 0:
            first_active(t)
        out.append(t)
    return out


def place(prefab, name, pos, rot=None, active=True, **override):
    o = {"prefab": prefab, "name": name, "position": P(*pos)}
    if rot:
        o["rotation"] = rot
    if not active:
        o["active"] = False
    if override:
        o["override"] = override
    return o


# The possessed babies stare at the player's eyes.
LOOK_AT_PLAYER = {"target": "Player/Camera"}


def shadow(name, pos, size, active=False):
    """A horror shadow whose trigger volume of `size` (x, z; floor to ceiling) stands on `pos`."""
    return place("HorrorShadow", name, pos, active=active,
                 BoxCollider={"size": P(size[0], H, size[1]), "center": P(0, H / 2, 0)})


# Every way to the baby's bed leads through the nursery doorway, so a shadow filling it meets the
# carried baby whichever way the player comes; the player walks through it. The possessed baby
# waits by the west jamb on the hallway side, where the baby vanished, out of the way in and out.
LEVEL6_SHADOW = ((NURSERY_DOOR[0] + NURSERY_DOOR[1]) / 2, 0, 7.0)
LEVEL6_POSSESSED = (2.55, 0.25, 6.6)
# Level 10 sends the baby towards the bath room: the shadow fills the hallway between the living
# room door and the nursery door from wall to doorway, the first stretch of that way and the only
# way on to the bed.
LEVEL10_SHADOW = (3.5, 0, 6.3)
LEVEL10_POSSESSED = (2.2, 0.25, 5.45)
# Level 7: just inside the nursery doorway, where the baby is carried out past it.
LEVEL7_SHADOW = ((NURSERY_DOOR[0] + NURSERY_DOOR[1]) / 2, 0, 7.9)

LEVELS = [
    {"name": "Level1", "children": []},
    {"name": "Level2", "children": [
        place("Pacifier", "Pacifier", (7.45, 1.0, 10.2), rot=[0, 30, 0])] + level_trails(2)},
    {"name": "Level3", "children": level_trails(3)},
    {"name": "Level4", "children": [
        place("Bottle", "Bottle", (8.2, COUNTER_TOP, 0.45))] + level_trails(4)},
    {"name": "Level5", "children": [
        place("Diaper", "Diaper", (7.45, 1.0, 10.8), active=False)] + level_trails(5)},
    {"name": "Level6", "children": [
        shadow("Shadow", LEVEL6_SHADOW, (NURSERY_DOOR[1] - NURSERY_DOOR[0], 1.6)),
        place("Axe", "Axe", (6.7, 0.8, 5.35), rot=[0, 90, 0], active=False),
        place("PossessedBaby", "PossessedBaby", LEVEL6_POSSESSED, rot=[0, 90, 0], active=False,
              HeadLookAt=LOOK_AT_PLAYER),
    ] + level_trails(6)},
    {"name": "Level7", "children": [
        place("Key", "Key", (10.85, 0.55, 11.55), rot=[0, 70, 0], active=False),
        shadow("Shadow", LEVEL7_SHADOW, (NURSERY_DOOR[1] - NURSERY_DOOR[0], 0.8), active=True)]},
    {"name": "Level8", "children": [
        place("Pacifier", "Pacifier", (9.0, TABLE_TOP, 3.0), rot=[0, 120, 0])]},
    {"name": "Level9", "children": [
        place("Bottle", "Bottle", (9.6, COUNTER_TOP, 0.45)),
        place("Diaper", "Diaper", (15.55, 0.85, 2.4), rot=[0, 90, 0], active=False)]},
    {"name": "Level10", "children": [
        shadow("Shadow", LEVEL10_SHADOW, (2.2, 2.6)),
        place("Axe", "Axe", (9.6, TABLE_TOP, 3.05), rot=[0, 80, 0], active=False),
        place("PossessedBaby", "PossessedBaby", LEVEL10_POSSESSED, rot=[0, 90, 0], active=False,
              HeadLookAt=LOOK_AT_PLAYER),
    ]},
    {"name": "Level11", "children": [
        place("Key", "Key", (9.85, TABLE_TOP, 3.3), rot=[0, 20, 0], active=False),
        place("Bottle", "Bottle", (10.4, COUNTER_TOP, 0.45)),
        place("Diaper", "Diaper", (15.55, 0.8, 8.9), rot=[0, 90, 0], active=False)]},
]
# Demon spots: corners and rooms off the level's way where lingering calls the demon, one or more in
# every level group. The living room's far corner by the television (1), the parents' bedroom the
# hallway passes (2), the bath room beside the start (4), the bedroom corner away from the key (7).
DEMON_SPOTS = {1: ((6.2, 0, 0.8), 3), 2: ((14.8, 0, 8.0), 2), 3: ((6.2, 0, 0.8), 0), 4: ((12.8, 0, 3.8), 1),
               5: ((14.8, 0, 8.0), 1), 6: ((11.0, 0, 3.9), 2), 7: ((14.8, 0, 8.0), 0), 8: ((12.8, 0, 3.8), 3),
               9: ((1.0, 0, 0.8), 0), 10: ((14.8, 0, 8.0), 1), 11: ((12.8, 0, 3.8), 2)}
for n, (pos, number) in DEMON_SPOTS.items():
    LEVELS[n - 1].setdefault("children", []).append(
        {"prefab": "DemonSpot", "position": P(*pos), "override": {"HorrorDemon": {"demonNumber": number}}})
LEVEL_NOTES = [
    "Level groups: entry k of LevelManager.levels is the group of level k + 1; all start inactive.\n"
    "Level 1: pick up the baby on the play mat.",
    "Level 2: the pacifier on the nursery dresser, given to the baby.",
    "Level 3: the baby carried from the living room to its bed.",
    "Level 4: the bottle on the kitchen counter, given to the baby.",
    "Level 5: the crying baby onto the changing table; a fresh diaper shows on the dresser.",
    "Level 6: a shadow fills the nursery doorway and the carried baby turns; the magic axe waits in the\n"
    "hallway, the possessed baby by the doorway.",
    "Level 7: the nursery door slams in the doorway; the key lies in the parents' bedroom; a shadow\n"
    "inside the doorway slams it too when the baby is carried into it.",
    "Level 8: the pacifier on the kitchen table; the baby moves in front of the television.",
    "Level 9: the bottle, then the gas and the changing table; the diaper is in the bath room.",
    "Level 10: a shadow in the hallway on the way to the bath room, the axe on the kitchen table, the\n"
    "possessed baby by the living room door.",
    "Level 11: the slammed door, its key on the kitchen table, the bottle, the diaper in the bedroom.",
]
for g, note in zip(LEVELS, LEVEL_NOTES):
    g["//"] = note
    g["active"] = False
    if not g["children"]:
        del g["children"]

# Player start markers (world pose; the group has no transform, so local equals world).
STARTS = [
    ((1.2, 0, 6.0), 135), ((9.5, 0, 6.0), 270), ((9.3, 0, 1.7), 270), ((14.0, 0, 6.0), 270),
    ((5.8, 0, 3.95), 270), ((10.6, 0, 2.0), 280), ((9.5, 0, 4.2), 0), ((5.6, 0, 3.9), 90),
    ((7.4, 0, 6.0), 130), ((6.2, 0, 8.6), 200), ((6.0, 0, 3.9), 290),
]

BABY_SPOTS = [
    ("Level7And11", (4.8, 0.23, 9.8), 180),   # lvl6BabySP: on the nursery rug, behind the door
    ("Level8BeforeTV", (4.2, 0.23, 0.9), 180),  # lvl7BabySP: on the floor, staring at the television
    ("Level9ParentsBed", (12.0, 0.55 + 0.23, 10.3), 180),  # lvl8BabySP
    ("Level11Armchair", (ARMCHAIR_POS[0] - 0.05, 0.45 + 0.23, ARMCHAIR_POS[2]), 270),  # lvl10BabySP
]


# ---------------------------------------------------------------- player

CAM = "Player/Camera"
SLOT_POS = [float(v) for v in os.environ.get("SLOT_POS", "0,-0.1,0.75").split(",")]
SLOT_TILT = float(os.environ.get("SLOT_TILT", "30"))
ATTACKERS = ["crawler", "scareCrow", "slender", "slender2"]
# Each attacker's body and face.
ATTACKER_LOOKS = {"crawler": (L.ASH, L.ASH), "scareCrow": (L.STRAW, L.STRAW), "slender": (L.PITCH_BLACK, L.PALE_FACE),
                  "slender2": (L.PITCH_BLACK, L.PALE_FACE)}

PLAYER = {
    "//": "The player: feet at the origin, the camera at eye height. The hand holds the baby at slot,\n"
          "facing the player, and every other item at slot2, low and to the right.",
    "name": "Player", "tag": "Player", "layer": 8, "position": [1.2, 0, 6.0],
    "components": [
        # Walks on everything but trigger volumes, its own body and what its hand holds.
        # Steps up a stair or a threshold, never onto furniture.
        {"type": "CharacterController", "radius": 0.35, "height": 1.8, "stepOffset": 0.2, "walkSpeed": 2.5,
         "camera": CAM, "collisionMask": -773},
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "SimpleGrabSystem", "characterCamera": CAM, "slot": f"{CAM}/slot", "slot2": f"{CAM}/slot2",
         "ActionTxtToShow": "Canvas/HUD/ActionButton/Caption",
         "crawler": f"{CAM}/Attackers/crawler", "scareCrow": f"{CAM}/Attackers/scareCrow",
         "slender": f"{CAM}/Attackers/slender", "slender2": f"{CAM}/Attackers/slender2"},
        {"type": "AudioSource", "clip": "footsteps", "loop": True, "volume": 0.6},
    ],
    "children": [{
        "name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0],
        "components": [
            {"type": "Camera", "fieldOfView": 65, "nearClip": 0.05, "farClip": 40, "clearColor": "#05060A"},
            {"type": "FollowArrow", "img": "Canvas/HUD/Arrow", "meter": "Canvas/HUD/Arrow/Meter",
             "offset": [0, 0.35, 0]},
        ],
        "children": [
            {"name": "slot", "position": SLOT_POS, "rotation": [SLOT_TILT, 180, 0]},
            {"name": "slot2", "position": [0.28, -0.42, 0.5]},
            {"name": "Flashlight", "position": [0.15, -0.1, 0.1],
             "components": [light("#E0E8FF", 1.5, 12, kind="Spot", spotAngle=50)]},
            {"name": "Attackers", "children": [
                {"prefab": "Attacker", "name": a, "position": [0, -0.25, 0.8], "rotation": [0, 180, 0],
                 "override": {"AudioSource": {"clip": f"scream_{a.lower()}"}, "Look": fields(ATTACKER_LOOKS[a][0]),
                              "Eyes:Look": fields(ATTACKER_LOOKS[a][1])}} for a in ATTACKERS]},
        ],
    }],
}


# ---------------------------------------------------------------- interface

def rt(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return ui_rect(anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                   anchoredPosition=list(pos), sizeDelta=list(size))


STRETCH = dict(anchor_min=(0, 0), anchor_max=(1, 1))


def text(name, value, size, rect, align="MiddleCenter", color="#FFFFFF", bold=False, backdrop=None, padding=None,
         overflow=None):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}
    if overflow:
        c["verticalOverflow"] = overflow
    if bold:
        c["bold"] = True
    if backdrop:
        c["backdrop"] = backdrop
    if padding:
        c["backdropPadding"] = list(padding)
    return {"name": name, "components": [rect, c]}


def bind(op, arg=None):
    b = {"target": "GamePlayManager", "component": "GamePlayManager", "operation": op}
    if arg is not None:
        b["argument"] = arg
    return b


# States tint a white sprite, so hover and press show as clearly on a dark button as on a light one.
BUTTON_STATES = {"normalColor": "#34465CF0", "hoveredColor": "#4E6A8AF8", "pressedColor": "#1C2634F8",
                 "disabledColor": "#34465C80"}


def button(name, caption, op, pos, arg=None, size=(260, 72)):
    return {"prefab": "UiButton", "name": name,
            "override": {"RectTransform": {"anchoredPosition": list(pos), "sizeDelta": list(size)},
                         "Image": {"sprite": "button", "color": "#FFFFFF"},
                         "Button": {"onClick": [bind(op, arg)], **BUTTON_STATES},
                         "Label:Text": {"text": caption}}}


def panel(name, title, window_size, children, dim="#000000B0"):
    return {"name": name, "active": False,
            "components": [rt(**STRETCH), {"type": "Image", "color": dim}],
            "children": [{"name": "Window",
                          "components": [rt((0.5, 0.5), (0.5, 0.5), size=window_size),
                                         {"type": "Image", "sprite": "panel", "color": "#161C24F4"}],
                          "children": [text("Title", title, 40, rt((0, 1), (1, 1), (0, -50), (0, 70)), bold=True)]
                          + children}]}


HUD = {
    "name": "HUD", "components": [rt(**STRETCH)],
    "children": [
        # The list's plate fits its lines: it grows with each objective and leaves the view free.
        # A long list keeps its newest lines in the box; the older ones scroll away above.
        {"name": "ObjectiveBox",
         "components": [rt((0, 1), (0, 1), (24, -24), (560, 300), pivot=(0, 1))],
         "children": [text("ObjectiveList", "", 26, rt(**STRETCH, size=(-28, -24)), align="UpperLeft",
                           backdrop="#080E28E6", padding=(14, 12), overflow="KeepLast")]},
        {"name": "Crosshair", "components": [rt((0.5, 0.5), (0.5, 0.5), size=(10, 10)),
                                             {"type": "Image", "sprite": "circle", "color": "#FFFFFFB0",
                                              "raycastTarget": False}]},
        # The action button is the virtual "Fire1" button of the player's input layer; the caption
        # names what a press would do with the aimed object.
        # Its own image is a clear hit area; what shows is the caption's plate, so the corner stays
        # empty while there is nothing to do.
        {"name": "ActionButton",
         "components": [rt((1, 0), (1, 0), (-32, 32), (280, 80), pivot=(1, 0)), {"type": "Image", "color": "#00000000"},
                        {"type": "VirtualButton", "button": "Fire1"}],
         "children": [text("Caption", "", 30, rt(**STRETCH), bold=True, backdrop="#6E1A24EC", padding=(26, 14))]},
        {"name": "PauseButton",
         "components": [rt((1, 1), (1, 1), (-24, -24), (80, 80), pivot=(1, 1)),
                        {"type": "Image", "sprite": "button", "color": "#FFFFFF"},
                        {"type": "Button", "onClick": [bind("pauseGame")], "role": "Pause", **BUTTON_STATES}],
         "children": [{"name": "Icon", "components": [rt(**STRETCH, size=(-30, -30)),
                                                      {"type": "Image", "sprite": "pause", "color": "#F2F2F2",
                                                       "raycastTarget": False}]}]},
        # FollowArrow moves this clear frame and keeps it whole on the screen; being wider than the
        # icon, it holds the icon off the corner buttons while the target is behind. The icon turns
        # to point the way once the frame rests on an edge.
        {"name": "Arrow",
         "components": [rt((0, 0), (0, 0), (640, 360), (330, 330)), {"type": "Image", "color": "#00000000",
                                                                     "raycastTarget": False}],
         "children": [{"name": "Icon", "components": [rt((0.5, 0.5), (0.5, 0.5), size=(76, 76)),
                                                      {"type": "Image", "sprite": "arrow", "color": "#FFD040",
                                                       "raycastTarget": False},
                                                      {"type": "EdgePointer"}]},
                      # Above the icon, so it never hides the target the icon points down at.
                      text("Meter", "", 24, rt((0.5, 0.5), (0.5, 0.5), (0, 44), (140, 32), pivot=(0.5, 0)),
                           align="LowerCenter", color="#FFE8A8", bold=True)]},
    ],
}

CANVAS = {
    "//": "The interface: the HUD, then the panels (inactive until the level flow shows them), drawn in\n"
          "this order so that a later panel covers an earlier one.",
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
    "children": [
        HUD,
        panel("ObjectivePanel", "Objective", (720, 380), [
            text("ObjectiveText", "", 34, rt((0, 0), (1, 1), (0, 10), (-60, -200))),
            button("CloseButton", "OK", "hideObjective", (0, -130)),
        ]),
        panel("PausePanel", "Paused", (560, 460), [
            button("ResumeButton", "Resume", "resumeGame", (0, 60)),
            button("RestartButton", "Restart", "restartGame", (0, -30)),
            button("HomeButton", "Home", "toMainMenu", (0, -120)),
        ]),
        panel("LevelCompletePanel", "Level Complete!", (640, 460), [
            text("Message", "The baby is happy.", 28, rt((0, 1), (1, 1), (0, -120), (0, 50)), color="#C8D8E8"),
            button("NextButton", "Next Level", "gotoLevelSelection", (0, -20), size=(300, 80)),
            button("RestartButton", "Restart", "restartGame", (-150, -130)),
            button("HomeButton", "Home", "toMainMenu", (150, -130)),
        ]),
        panel("LevelFailPanel", "Level Failed!", (640, 480), [
            text("RewardText", "Watch a short video to skip this level.", 26,
                 rt((0, 1), (1, 1), (0, -120), (-40, 60)), color="#C8D8E8"),
            button("SkipLevelButton", "Skip Level", "showConsoliRewarded", (0, -30), arg=0, size=(300, 80)),
            button("RestartButton", "Restart", "restartGame", (-150, -140)),
            button("HomeButton", "Home", "toMainMenu", (150, -140)),
        ]),
        panel("RateUsPanel", "Enjoying Night Nursery?", (640, 380), [
            text("Message", "Tell us with a rating in the store.", 28, rt((0, 1), (1, 1), (0, -120), (0, 50)),
                 color="#C8D8E8"),
            button("RateButton", "Rate Us", "RateUs", (-150, -110)),
            button("NotNowButton", "Not Now", "toggleRatePanel", (150, -110), arg=False),
        ]),
        {"name": "LoadingPanel", "active": False,
         "components": [rt(**STRETCH), {"type": "Image", "color": "#000000FF"}],
         "children": [text("Label", "Loading...", 40, rt((0.5, 0.5), (0.5, 0.5), size=(400, 80)), bold=True)]},
        {"name": "ClickSound", "components": [{"type": "AudioSource", "clip": "button_click"}]},
    ],
}


# ---------------------------------------------------------------- managers

def lvl(n, name):
    return f"Levels/Level{n}/{name}"


def steps(n):
    return [f"Levels/Level{n}/Steps{i}" for i in range(len(TRAILS[n]))]


LEVEL_MANAGER = {
    "name": "LevelManager",
    "components": [{
        "type": "LevelManager", "gpm": "GamePlayManager",
        "levels": [f"Levels/Level{n}" for n in range(1, 12)],
        "startingPoints": [f"StartPoints/Start{n}" for n in range(1, 12)],
        "lvl1Pacifier": lvl(2, "Pacifier"),
        "lvl2Bed": "House/Nursery/BabyBed", "lvl2BedDest": "House/Nursery/BabyBed/BedMarker",
        "lvl2Steps": steps(2),
        "lvl3Bottle": lvl(4, "Bottle"), "lvl3Steps": steps(3),
        "lvl4Diaper": lvl(5, "Diaper"),
        "lvl4ChangingTable": "House/Nursery/ChangingTable",
        "lvl4ChangingTableDest": "House/Nursery/ChangingTable/TableMarker",
        "lvl4Steps": steps(4),
        "lvl5Box": lvl(6, "Shadow"), "lvl5Axe": lvl(6, "Axe"), "lvl5HorrorBaby": lvl(6, "PossessedBaby"),
        "lvl5Steps": steps(5),
        "lvl6BabySP": "BabySpots/Level7And11", "lvl6BedRoomDoor": "House/Hallway/NurseryDoor",
        "lvl6Key": lvl(7, "Key"), "lvl6Steps": steps(6),
        "lvl7Pacifier": lvl(8, "Pacifier"), "lvl7BabySP": "BabySpots/Level8BeforeTV",
        "lvl8Bottle": lvl(9, "Bottle"), "lvl8Diaper": lvl(9, "Diaper"), "lvl8BabySP": "BabySpots/Level9ParentsBed",
        "lvl9Box": lvl(10, "Shadow"), "lvl9Axe": lvl(10, "Axe"), "lvl9HorrorBaby": lvl(10, "PossessedBaby"),
        "lvl10Key": lvl(11, "Key"), "lvl10Bottle": lvl(11, "Bottle"), "lvl10Diaper": lvl(11, "Diaper"),
        "lvl10BabySP": "BabySpots/Level11Armchair",
        "roomTV": "House/LivingRoom/TVCabinet",
    }],
}

GAMEPLAY_MANAGER = {
    "//": "The level flow and the level setup.",
    "name": "GamePlayManager",
    "components": [{
        "type": "GamePlayManager", "player": "Player", "baby": "Baby", "mainCam": CAM,
        "levelFailPanel": "Canvas/LevelFailPanel", "levelCompletePanel": "Canvas/LevelCompletePanel",
        "pausePanel": "Canvas/PausePanel", "rateUsPanel": "Canvas/RateUsPanel",
        "objectivePanel": "Canvas/ObjectivePanel", "loadingPanel": "Canvas/LoadingPanel",
        "lights": LIGHTS,
        "continueBtn": "Canvas/LevelCompletePanel/Window/NextButton",
        "BtnSound": "Canvas/ClickSound",
        "objText": "Canvas/HUD/ObjectiveBox/ObjectiveList",
        "rewardText": "Canvas/LevelFailPanel/Window/RewardText",
        "objectiveTxt": "Canvas/ObjectivePanel/Window/ObjectiveText",
        "lm": "LevelManager",
        "babyCry": "Baby/CrySound", "babyLaugh": "Baby/LaughSound",
    }],
}

BABY = {
    "//": "The one baby. It waits on the play mat in the living room; levels 7, 8, 9 and 11 move it.",
    "prefab": "Baby", "position": P(BABY_HOME[0], 0.23, BABY_HOME[1]), "rotation": [0, 90, 0],
    "override": {"HeadLookAt": {"target": CAM}},
}

AMBIENCE = {
    "name": "Ambience", "children": [
        {"name": "HouseCreaks", "position": [8, 2, 6],
         "components": [{"type": "AudioSource", "clip": "house_creaks", "loop": True, "playOnStart": True,
                         "volume": 0.35}]},
        {"name": "Rain", "components": [{"type": "AudioSource", "clip": "rain_on_windows", "loop": True,
                                         "playOnStart": True, "volume": 0.5}]},
        {"name": "Moonlight", "rotation": [50, -30, 0],
         "components": [light("#304060", 0.25, 100, kind="Directional")]},
        # Lightning through the windows, each flash followed by thunder.
        {"name": "Lightning", "rotation": [35, 60, 0],
         "components": [light("#D8E4FF", 3, 100, kind="Directional", enabled=False),
                        {"type": "AudioSource", "volume": 0.9},
                        {"type": "Lightning", "offmin": 12, "offMax": 45, "onMin": 0.2, "onMax": 0.6,
                         "light": "Ambience/Lightning", "audioSource": "Ambience/Lightning",
                         "thunderSounds": ["thunder_near", "thunder_far", "thunder_roll"]}]},
    ]}

# The background music keeper. It comes first so that its onCreate, which removes the copy a reload
# brings, runs before GamePlayManager's onCreate looks the music up by its tag.
MUSIC = {
    "//": "The background music: kept across scene loads; a reload's copy removes itself.",
    "name": "Music", "tag": "Music",
    "components": [{"type": "BgSoundController"},
                   {"type": "AudioSource", "clip": "background_music", "loop": True, "playOnStart": True}],
}

OBJECTS = [
    MUSIC,
    GAMEPLAY_MANAGER,
    LEVEL_MANAGER,
    PLAYER,
    BABY,
    HOUSE,
    {"name": "Levels", "children": LEVELS},
    {"//": "Player start markers of the eleven levels (position and facing).",
     "name": "StartPoints",
     "children": [{"name": f"Start{n + 1}", "position": P(*pos), "rotation": [0, yaw, 0]}
                  for n, (pos, yaw) in enumerate(STARTS)]},
    {"//": "Where the levels move the baby.",
     "name": "BabySpots",
     "children": [{"name": n, "position": P(*pos), "rotation": [0, yaw, 0]} for n, pos, yaw in BABY_SPOTS]},
    AMBIENCE,
    CANVAS,
]


def count(objs):
    n = 0
    for o in objs:
        n += 1
        n += count(o.get("children", []))
    return n


def main():
    scenes = os.path.join(ROOT, "assets", "scenes")
    prefabs = os.path.join(ROOT, "assets", "prefabs")
    os.makedirs(scenes, exist_ok=True)
    os.makedirs(prefabs, exist_ok=True)
    header = ("The gameplay scene: the house, the player, the baby, the eleven level groups and the interface.\n"
              "LevelManager activates one level group when the scene starts; the rest stays as it is here.")
    with open(os.path.join(scenes, "GamePlay.json"), "w") as f:
        f.write(scene_text(header, "GamePlay", OBJECTS))
    for name, (head, obj) in PREFABS.items():
        with open(os.path.join(prefabs, f"{name}.json"), "w") as f:
            f.write(prefab_text(head, obj))
    print("scene entries (prefab instances count once):", count(OBJECTS))


if __name__ == "__main__":
    main()
