#!/usr/bin/env python3
# Writes cube_binary.x: the model of cube.x in the binary .X encoding (32-bit floats).
import struct

out = bytearray(b"xof 0303bin 0032")
def tok(t): out.extend(struct.pack('<H', t))
def name(s): tok(1); out.extend(struct.pack('<I', len(s))); out.extend(s.encode())
def string(s): tok(2); out.extend(struct.pack('<I', len(s))); out.extend(s.encode()); tok(20)
def ints(v): tok(6); out.extend(struct.pack('<I', len(v))); out.extend(struct.pack('<%dI' % len(v), *v))
def floats(v): tok(7); out.extend(struct.pack('<I', len(v))); out.extend(struct.pack('<%df' % len(v), *v))
OB, CB = 10, 11
name("Material"); name("Paint"); tok(OB)
floats([0.25, 0.5, 0.75, 1.0, 10.0, 0.1, 0.1, 0.1, 0.0, 0.0, 0.0])
name("TextureFilename"); tok(OB); string("maps\\paint.png"); tok(CB)
tok(CB)
name("Frame"); name("Box"); tok(OB)
name("FrameTransformMatrix"); tok(OB); floats([1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1]); tok(CB)
name("Mesh"); name("BoxMesh"); tok(OB)
ints([8])
floats([0,0,0, 4,0,0, 4,2,0, 0,2,0, 0,0,1, 4,0,1, 4,2,1, 0,2,1])
ints([6, 4,0,3,2,1, 4,4,5,6,7, 4,0,1,5,4, 4,2,3,7,6, 4,1,2,6,5, 4,3,0,4,7])
name("MeshMaterialList"); tok(OB)
ints([1, 6, 0,0,0,0,0,0])
tok(OB); name("Paint"); tok(CB)
tok(CB)
tok(CB)
tok(CB)
open('cube_binary.x', 'wb').write(out)
