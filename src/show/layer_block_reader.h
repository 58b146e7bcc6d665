#pragma once
// The tag lines of a layer block as read from a show or preset file; one reader
// for both, so the two files cannot drift apart.
#include "foundation/zstring.h"

class ZTextTableFile;

struct ZLayerTags
{
    // A field is only taken over when its line was present.
    bool hasKind = false, hasName = false, hasLink = false, hasText = false, hasCurve = false,
         hasVisible = false, hasFont = false;
    bool hasType[3] = {false, false, false};
    bool hasPath[4] = {false, false, false, false};   // MPA, MPB, MOP, FXP

    ZString kind;        // LAY token 1
    ZString name;        // NAM
    ZString link;        // LNK as stored
    ZString text;        // TXT with line breaks restored
    ZString typeCode[3]; // TP1..TP3
    ZString curveCode;   // PHY
    bool visible = true; // VIS
    ZString fontName;    // FNA token 1
    int characterSet = 19;
    ZString path[4];     // MPA, MPB, MOP, FXP as stored
};

// Reads tag lines until a "KEY" line (true, the file stays on it) or the end of
// the file (false); with stopAtBlank an empty line also ends the tags (false).
// Unknown tags are skipped.
bool ReadLayerTags(ZTextTableFile& file, ZLayerTags& tags, bool stopAtBlank);
