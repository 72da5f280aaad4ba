// The marks of the call stack's frames: in the Call stack pane the selected row, the frame where
// the script stands and the chosen outer frame; in the script pane the chosen frame's line (a
// green arrow, apart from the yellow execution point). Images are 20 x 16 pixels, built on
// first use; the list lives until the program ends.
#pragma once
#include "views/ImageList.h"

enum : int { FRAME_MARK_CURSOR = 0, FRAME_MARK_STOP, FRAME_MARK_CHOSEN, FRAME_MARK_COUNT };
const CImageList& GetFrameMarkImageList();
