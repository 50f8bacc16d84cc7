#include "viewer/viewer_state.h"

ViewerState Viewer = {};
