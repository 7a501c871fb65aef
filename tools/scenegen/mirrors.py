"""The rider's two mirrors: "Bone01" at the handlebar with "leftCube" and "Cube".

The race camera's view manager finds them as "Bone01/leftCube" and
"Bone01/Cube" under the rider and switches them on only in the cockpit view
(11). Each holds a camera ("Camera") looking back past the rider into a small
render target (assets/textures/mirrors.json) and the glass ("glass") that
shows it; the view manager names both targets at start, by the bike chosen.
"""
from nodes import comp, mesh, obj

# In the rider's frame (its root is scaled 1.5): at the grips, a little above.
BONE_POSITION = [0, 0.84, 0.3]
SIDE = 0.24
# Looking back and a little outward, past the rider's shoulders.
OUTWARD_YAW = 14
GLASS = [0.22, 0.11, 1]


def _mirror(name, sign, target):
    camera = comp("Camera", fieldOfView=40, nearClipPlane=0.5, farClipPlane=120, depth=-10,
                  clearFlags="color", backgroundColor=[0.62, 0.72, 0.86, 1], targetTexture=target, flipHorizontal=True)
    return obj(name, position=[SIDE * sign, 0, 0], active=False, children=[
        obj("Camera", camera, rotation=[0, 180 - OUTWARD_YAW * sign, 0]),
        # The quad faces the rider; the housing sits just in front of it.
        obj("glass", mesh("quad", texture=target, unlit=True, castShadow=False), scale=GLASS),
        obj("housing", mesh("box", color=[0.08, 0.08, 0.09, 1], castShadow=False),
            position=[0, 0, 0.02], scale=[GLASS[0] + 0.03, GLASS[1] + 0.03, 0.025]),
    ])


def bone01(left_target, right_target):
    return obj("Bone01", position=BONE_POSITION, children=[
        _mirror("leftCube", -1, left_target),
        _mirror("Cube", 1, right_target),
    ])
