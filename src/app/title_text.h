#pragma once
// The window title and the layer list's entries: pure text builders over
// plain values, so the rules read and test apart from windows and shows.
#include "foundation/zstring.h"

namespace titletext {

struct TitleInfo {
    ZString showTitle;   // the show's own title, may be empty
    ZString path;        // the show's path, empty when never saved
    bool modified = false;
    int renderWidth = 0;
    int renderHeight = 0;
    int length = 0;       // ms
    int loopsPlayed = 0;
    int poolResults = 0;  // largest content-pool result count
    int state = 0;        // AppState
    int exportMovieMethod = 0;
};

// "<title> - ZanthMirova DX9" or "ZanthMirova DX9 - <file name or Untitled>",
// " *" when modified, " (w,h)", " mm:ss.fff", " (loop/results)  " and the
// state's text.
ZString TitleText(const TitleInfo& info);
// The state's part of the title (list 1 texts 15..18, 20), empty for others.
ZString StateText(int state, int exportMovieMethod);

// "LAYER n", " (parent)" and " (grandparent)" for positive parent numbers,
// ": " and the name, " +" when animated.
ZString LayerEntryText(int index, int parentNumber, int grandparentNumber, const ZString& name, bool animated);

}  // namespace titletext
