#pragma once
// Small helpers the layer kinds share.
#include "foundation/zstring.h"
#include "show/property_values.h"

class ZShow;

// Distance from the eye position the camera published this frame to a point;
// 0 without a device.
double DistanceFromEye(const ZPropertyTriple& position);
// `prefix`, a blank and the file name of `path` in double quotes.
ZString NameWithQuotedFile(const ZString& prefix, const ZString& path);
// The text with line breaks replaced by blanks and cut to `n` characters.
ZString ShortenedText(const ZString& text, int n);
// The menu commands the layers switch.
enum : int
{
    kCmdChangeText = 40227,
    kCmdChangeFont = 40011,
    kCmdChangeTexture = 40289,
    kCmdChangeVideo = 40015,
    kCmdChangeAudio = 40121,
    kCmdChangeEps = 40200,
    kCmdChangeModel = 40233,
    kCmdChangeEffect = 40277,
    kCmdAttachBorder = 40124,
    kCmdAttachPlasma = 40217,
    kCmdAttachParticle = 40117,
    kCmdDeleteLayer = 40020,
    kCmdCloneLayer = 40042,
};
// Sets the thirteen layer commands at once, in the order above.
void EnableLayerCommands(bool text, bool font, bool texture, bool video, bool audio, bool eps,
                         bool model, bool effect, bool border, bool plasma, bool particle,
                         bool deleteLayer, bool clone);

class ZXMesh;
class ID3DXMesh;
struct ZBox;
// Releases and clears the layer's model field.
void ReleaseModelMesh(ZXMesh*& model);
class ZLayer;
// The first plasma layer of the layer's show attached to it; null when none.
ZLayer* FindPlasmaChild(const ZLayer* layer);
