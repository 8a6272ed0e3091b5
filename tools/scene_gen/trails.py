"""The footprint trails that guide the player, one prefab per trail: prints every 0.55 m along a
polyline, alternating left and right of it."""
import math

from house import P, r

# Level number -> its trails, each a polyline of (x, z) floor points in walking order. GamePlay.json
# places trail i of level n as Levels/Level<n>/Steps<i> and lists them in LevelManager's lvl<n-1>Steps.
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


def prints(points, spacing=0.55, side=0.1):
    """FootPrint instances along a polyline of (x, z) points, prints alternating left and right."""
    out = []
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
            out.append({"prefab": "FootPrint", "name": f"P{k + 1}", "position": P(px, 0.006, pz),
                        "rotation": [0, r(yaw), 0]})
            k += 1
            d += spacing
        carry = d - seg
    return out


def trail_name(level, index):
    return f"TrailLevel{level}Steps{index}"


def trail(level, index, points):
    steps = prints(points)
    return (f"Footprint trail {index} of level {level}: a FootStep showing its prints one after another.",
            {"name": f"Steps{index}",
             "components": [{"type": "FootStep", "speed": 0.25, "steps": [f"./{p['name']}" for p in steps]}],
             "children": steps})


PREFABS = {trail_name(n, i): trail(n, i, pts) for n, trails in TRAILS.items() for i, pts in enumerate(trails)}
