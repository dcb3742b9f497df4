#pragma once
// The module model and its turn, drawn with legacy GL into whatever context is current on the
// calling thread. With no current context every call here has no effect.
#include "link/shared_records.h"

// Black clear colour, depth test, then the first picture: drawn with identity matrices, so it
// is stretched to the panel and shows the model's -z side in front.
void initGlState();

// Viewport and an orthographic projection of the panel's shape, the model 3 units in front of
// the viewer; leaves an identity model-view matrix current.
void setupGlProjection(int width, int height);

// The box with its six coloured faces, the three axis lines and their arrow heads, drawn with
// the current model-view matrix. It does not clear.
void renderAttitudeScene();

// One pass for a sample: clears and draws the model turned by the scroll-bar heading (outermost)
// and the sample. Returns false, having touched nothing, when the sample holds no attitude (mode 0).
bool drawAttitudePass(int scrollPosition, const AttitudeSample& sample);
