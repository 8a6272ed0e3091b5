"""The prefabs of the gameplay scene."""
from looks import (APPARITION, AXE, BOTTLE, BULB, CHAIR_WOOD, FOOTPRINT, KEY, MARKER_GEM, PINK_PLASTIC,
                   SHADED_BULB, SHADOW, SOFT_WHITE_FABRIC, SWITCH_PLASTIC, WALLPAPER, look)


def light(color, intensity, rng, kind="Point", **more):
    c = {"type": "Light", "lightType": kind, "color": color, "intensity": intensity, "range": rng}
    c.update(more)
    return c


def box(size, center, **more):
    c = {"type": "BoxCollider", "size": size, "center": center}
    c.update(more)
    return c


# A gentle pulse (1 to 1.2 times the size) that draws the eye to an item until it is picked up.
# The item's origin is at its bottom, so it grows upwards and never into what it stands on.
PULSE = {"type": "ScalingObject", "startSize": 1, "minSize": 1, "maxSize": 1.2, "speed": 0.4}


def item(name, header, kind, caption, mass, size, marker_height, item_look, marker_active=True, extra_children=(),
         pulse=True, destination=None):
    """A carried item: origin at the bottom centre, so it stands on a surface at its position.
    Its marker glows over it where it lies, or, given a destination, is that marker where it goes."""
    own_marker = [] if destination else [{"prefab": "Marker", "active": marker_active, "position": [0, marker_height, 0]}]
    return header, {
        "name": name,
        "components": [
            {"type": "RigidBody", "mass": mass, "angularDrag": 0.5},
            box(size, [0, size[1] / 2, 0]),
            {"type": "PickableItem", "actionTxt": caption, "currentItem": kind,
             "destinationPoint": destination or "./Marker"},
            {"type": "Outline"},
        ] + ([PULSE] if pulse else []) + [item_look],
        "children": list(extra_children) + own_marker,
    }


def ui_rect(**fields):
    c = {"type": "RectTransform"}
    c.update(fields)
    return c


PREFABS = {
    "Wall": (
        "A wall segment 3 m high and 0.2 m thick; instances set its length through BoxCollider.size.\n"
        "The origin is the middle of the segment's foot.",
        {"name": "Wall", "components": [box([1, 3, 0.2], [0, 1.5, 0]), WALLPAPER]},
    ),
    "Lintel": (
        "The wall above a door opening (from 2.2 m to 3 m); instances set its width through BoxCollider.size.",
        {"name": "Lintel", "components": [box([1, 0.8, 0.2], [0, 2.6, 0]), WALLPAPER]},
    ),
    "CeilingLamp": (
        "A house light under the ceiling; the light switch turns the whole object off and on.",
        {"name": "CeilingLamp", "components": [light("#FFD9A0", 1.2, 7, castShadows=True), SHADED_BULB]},
    ),
    "LampBulb": (
        "The bulb of a floor or table lamp: a small warm light, one of the house lights.",
        {"name": "Bulb", "components": [light("#FFC880", 0.8, 3), BULB]},
    ),
    "Marker": (
        "Destination marker: a soft green glow over the place where an item is wanted.",
        {"name": "Marker", "components": [light("#40FF90", 1.5, 1.2), MARKER_GEM]},
    ),
    "FootPrint": (
        "One footprint of a guidance trail (a FootStep shows the prints one after another).",
        {"name": "FootPrint", "scale": [0.1, 0.01, 0.26], "components": [FOOTPRINT]},
    ),
    "Baby": (
        "The baby: carried in the hand slot, reacts to the bed, the changing table and horror objects.\n"
        "Its origin is the middle of its body. The scene points HeadLookAt.target at the player's camera.",
        {
            "name": "Baby",
            "components": [
                {"type": "RigidBody", "mass": 3, "drag": 0.2, "angularDrag": 0.8, "freezeRotation": True},
                box([0.3, 0.42, 0.26], [0, 0, 0]),
                {"type": "Animator", "parameters": {"cry": False, "idle": True}, "ikEnabled": True,
                 "head": "./Head", "eyes": ["./Head/EyeL", "./Head/EyeR"],
                 "clips": [{"parameter": "cry", "target": "Head", "property": "LocalRotation",
                            "from": [0, 0, 0], "to": [14, 0, 0], "duration": 0.35, "loop": True}]},
                {"type": "HeadLookAt"},
                {"type": "Baby", "pacifier": "./Head/Pacifier", "bottle": "./Bottle", "gas": "./Gas"},
                {"type": "PickableItem", "actionTxt": "Pick Up Baby", "currentItem": "Baby",
                 "destinationPoint": "./Marker"},
                look(figure="Seated", head="./Head", eyes=["./Head/EyeL", "./Head/EyeR"], accessory="./Head/Pacifier"),
            ],
            "children": [
                {"name": "Body", "components": [{"type": "Outline", "enabled": False, "color": "#FFE080"}]},
                {"name": "Head", "position": [0, 0.14, 0.02], "children": [
                    {"name": "EyeL", "position": [-0.035, 0.02, 0.07]},
                    {"name": "EyeR", "position": [0.035, 0.02, 0.07]},
                    {"name": "Pacifier", "active": False, "position": [0, -0.04, 0.09]},
                ]},
                {"name": "Bottle", "active": False, "position": [0.08, 0.05, 0.14], "rotation": [-60, 0, 0],
                 "components": [look(figure="CappedCylinder", center=[0, 0.1, 0], size=[0.08, 0.2, 0.08])]},
                {"name": "Gas", "active": False, "position": [0, -0.2, -0.1], "components": [
                    light("#80C040", 1.2, 1.5),
                    {"type": "AudioSource", "clip": "gas_cloud", "loop": True, "playOnStart": True,
                     "spatial": True, "volume": 0.5}]},
                {"prefab": "Marker", "active": False, "position": [0, 0.55, 0]},
                {"name": "CrySound", "components": [
                    {"type": "AudioSource", "clip": "baby_cry", "loop": True, "spatial": True}]},
                {"name": "LaughSound", "components": [
                    {"type": "AudioSource", "clip": "baby_laugh", "spatial": True}]},
            ],
        },
    ),
    "PossessedBaby": (
        "The possessed baby of the axe scenes. It counts as the baby for the axe (kind Baby) but has no\n"
        "rigid body: it stays where it stands and cannot be carried. Its head follows HeadLookAt.target,\n"
        "which the scene points at the player's camera.",
        {
            "name": "PossessedBaby",
            "components": [
                box([0.34, 0.5, 0.3], [0, 0, 0]),
                {"type": "PickableItem", "actionTxt": "Calm the Baby", "currentItem": "Baby",
                 "destinationPoint": "./Marker"},
                {"type": "Outline", "color": "#FF3030"},
                {"type": "AudioSource", "clip": "demon_growl", "loop": True, "playOnStart": True, "spatial": True},
                {"type": "Animator", "ikEnabled": True, "head": "./Head"},
                {"type": "HeadLookAt"},
                look(figure="SeatedGlowing", head="./Head", eyes=["./Head/Eyes"]),
            ],
            "children": [
                {"name": "Head", "position": [0, 0.16, 0], "children": [
                    {"name": "Eyes", "position": [0, 0, 0.12], "components": [light("#FF2020", 2, 1.5)]}]},
                {"prefab": "Marker", "active": False, "position": [0, 0.6, 0]},
            ],
        },
    ),
    "Bottle": item("Bottle", "A milk bottle (kind bottle), given to the baby.", "bottle", "Pick Up Bottle",
                   0.3, [0.08, 0.2, 0.08], 0.5, BOTTLE),
    "Pacifier": item("Pacifier", "A pacifier (kind pacifier), given to the baby.", "pacifier",
                     "Pick Up Pacifier", 0.05, [0.1, 0.05, 0.08], 0.4, PINK_PLASTIC),
    "Diaper": item("Diaper", "A fresh diaper (kind Diaper), used on the baby. Its marker starts off.", "Diaper",
                   "Pick Up Diaper", 0.1, [0.26, 0.06, 0.2], 0.4, SOFT_WHITE_FABRIC, marker_active=False),
    "Axe": item("Axe", "The magic calming axe (kind axe), used on the possessed baby. Its marker starts off.",
                "axe", "Pick Up Magic Axe", 1.2, [0.2, 0.06, 0.7], 0.4, AXE, marker_active=False,
                extra_children=[{"name": "Glow", "position": [0, 0.05, 0.3],
                                 "components": [light("#60A0FF", 1, 1)]}]),
    "Key": item("Key", "A door key (kind key), used on the bedroom door. Its marker is the door's: it glows over\n"
                "the door while the key is in the hand.", "key", "Pick Up Key", 0.05, [0.14, 0.03, 0.06], 0.4, KEY,
                pulse=False, destination="House/Hallway/NurseryDoor/DoorMarker"),
    "Chair": (
        "A chair that can be carried (kind chair).",
        {
            "name": "Chair",
            "components": [
                {"type": "RigidBody", "mass": 4, "angularDrag": 0.5},
                box([0.44, 0.46, 0.44], [0, 0.23, 0]),
                box([0.44, 0.5, 0.05], [0, 0.71, -0.2]),
                {"type": "PickableItem", "actionTxt": "Pick Up Chair", "currentItem": "chair",
                 "destinationPoint": "./Marker"},
                {"type": "Outline"},
                CHAIR_WOOD,
            ],
            "children": [{"prefab": "Marker", "active": False, "position": [0, 1.3, 0]}],
        },
    ),
    "Cupboard": (
        "An animated fixture (kind Animation) that opens and closes on each press. The root is a unit box\n"
        "standing on its origin: instances give it their size through scale. The door hinges at the\n"
        "front left edge (front is +Z).",
        {
            "name": "Cupboard",
            "components": [
                box([1, 1, 1], [0, 0.5, 0]),
                {"type": "Animator", "parameters": {"isOpen": False},
                 "clips": [{"parameter": "isOpen", "target": "Door", "property": "LocalRotation",
                            "from": [0, 0, 0], "to": [0, -100, 0], "duration": 0.6}]},
                {"type": "PickableItem", "actionTxt": "Open", "isAnimation": True, "currentItem": "Animation"},
                {"type": "AudioSource", "clip": "cupboard_creak", "spatial": True},
            ],
            "children": [{"name": "Door", "position": [-0.5, 0, 0.5]}],
        },
    ),
    "LightSwitch": (
        "The light switch (kind LightSwitch): a press flips every house light.",
        {
            "name": "LightSwitch",
            "components": [
                box([0.09, 0.13, 0.04], [0, 0, 0]),
                {"type": "PickableItem", "actionTxt": "Switch Lights", "currentItem": "LightSwitch"},
                {"type": "AudioSource", "clip": "switch_click", "spatial": True},
                SWITCH_PLASTIC,
            ],
        },
    ),
    "HorrorShadow": (
        "A shadow standing in a passage the carried baby has to pass. Its volume (tag \"horror\") is a\n"
        "trigger from floor to ceiling: the player walks through it, the baby entering it starts the\n"
        "level's horror event. Instances set the volume through BoxCollider.size.",
        {
            "name": "HorrorShadow",
            "tag": "horror",
            "layer": 2,
            "components": [
                box([1.3, 3.0, 1.0], [0, 1.5, 0], isTrigger=True),
                {"type": "AudioSource", "clip": "demon_growl", "loop": True, "playOnStart": True, "spatial": True,
                 "volume": 0.5},
            ],
            "children": [{"name": "Apparition", "position": [0, 1.65, 0],
                          "components": [light("#FF3018", 0.8, 1.8), APPARITION]}],
        },
    ),
    "Attacker": (
        "A demon figure that jumps at the player when an encounter ends in an attack (inactive until then).",
        {
            "name": "Attacker",
            "active": False,
            "components": [{"type": "AudioSource", "clip": "demon_scream", "playOnStart": True},
                           dict(SHADOW, figure="Looming", eyes=["./Eyes"])],
            # The eyes' Look colours the face.
            "children": [{"name": "Eyes", "position": [0, 0.1, 0.1], "components": [light("#FF1010", 3, 2), SHADOW]}],
        },
    ),
    "DemonSpot": (
        "A demon encounter: lingering in its trigger volume shows four apparitions one after another,\n"
        "and staying through the fourth sets off the demon's attack. Instances set demonNumber (0 to 3).",
        {
            "name": "DemonSpot",
            "layer": 2,
            "components": [
                box([1.4, 2.2, 1.4], [0, 1.1, 0], isTrigger=True),
                {"type": "HorrorDemon", "demon": ["./Apparition1", "./Apparition2", "./Apparition3", "./Apparition4"],
                 "demonSound": ".", "demonNumber": 0},
                {"type": "AudioSource", "clip": "demon_whispers", "loop": True, "spatial": True},
            ],
            "children": [
                {"name": f"Apparition{i + 1}", "active": False, "position": p,
                 "components": [light("#FF2A10", 1.5 + i * 0.5, 2.5), APPARITION]}
                for i, p in enumerate([[0.5, 1.6, 0.5], [-0.5, 1.4, 0.4], [0.4, 1.7, -0.5], [0, 1.5, 0]])
            ],
        },
    ),
    "UiButton": (
        "An interface button with a caption. Instances set the place (RectTransform), the binding\n"
        "(Button.onClick) and the caption (Label:Text).",
        {
            "name": "UiButton",
            "components": [
                ui_rect(sizeDelta=[260, 72]),
                {"type": "Image", "color": "#2E3A48F0"},
                {"type": "Button", "normalColor": "#FFFFFF", "hoveredColor": "#E0E8FF", "pressedColor": "#A0B0C8"},
            ],
            "children": [{"name": "Label", "components": [
                ui_rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                {"type": "Text", "text": "", "fontSize": 28, "color": "#FFFFFF", "alignment": "MiddleCenter",
                 "bold": True}]}],
        },
    ),
}
