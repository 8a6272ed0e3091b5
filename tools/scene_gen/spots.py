"""The demon spots, one prefab per place in the house: the DemonSpot prefab at that place with its four
apparitions where a player walking in along the floor's ways looks, a metre and a half or more ahead
(the test ApparitionPlacementTest walks it). The levels place these and set each one's demonNumber."""
from house import P

# Place -> the spot's centre (x, z) and the apparitions' heads (x, y, z) in the order they show, in the
# house's coordinates. The ways in come through the doorways named.
PLACES = {
    # By the armchair, walked into from the living-room door or the kitchen arch: the corner ahead.
    "LivingEast": ((6.2, 0.8), [(6.4, 1.6, 0.35), (5.9, 1.4, 0.3), (6.7, 1.7, 0.4), (6.3, 1.5, 0.5)]),
    # By the floor lamp, walked into from the living-room door: the wall ahead, clear of the lamp.
    "LivingWest": ((1.0, 0.8), [(1.3, 1.6, 0.3), (0.8, 1.4, 0.35), (1.6, 1.7, 0.3), (1.05, 1.5, 0.25)]),
    # Between the table and the bin, walked into from the kitchen door or the counter: the bin's corner.
    "Kitchen": ((11.0, 3.9), [(11.7, 1.5, 4.6), (11.8, 1.6, 4.2), (11.5, 1.7, 4.4), (11.6, 1.5, 4.0)]),
    # Inside the bathroom door, to its right: the towel rail's wall ahead.
    "Bath": ((12.8, 3.8), [(12.4, 1.6, 3.5), (12.5, 1.4, 2.9), (12.3, 1.7, 4.0), (12.6, 1.5, 3.2)]),
    # Across the parents' bedroom from its door: the dresser's wall ahead.
    "BedroomEast": ((14.8, 8.0), [(15.6, 1.6, 8.0), (15.5, 1.4, 7.5), (15.6, 1.7, 8.6), (15.4, 1.5, 8.3)]),
}

# Each apparition glows a little stronger than the one before.
INTENSITIES = (1.5, 2, 2.5, 3)


def spot_name(place):
    return f"DemonSpot{place}"


def spot(place, centre, heads):
    cx, cz = centre
    apparitions = [{"prefab": "Apparition", "name": f"Apparition{i + 1}", "position": P(x - cx, y, z - cz),
                    "override": {"Light": {"intensity": INTENSITIES[i]}}}
                   for i, (x, y, z) in enumerate(heads)]
    return (f"The demon spot at {place}: its apparitions stand where the ways in look.",
            {"prefab": "DemonSpot", "name": "DemonSpot", "position": P(cx, 0, cz),
             "override": {"HorrorDemon": {"demon": [f"./{a['name']}" for a in apparitions]}},
             "children": apparitions})


PREFABS = {spot_name(place): spot(place, c, heads) for place, (c, heads) in PLACES.items()}
