/*
 * Holds the viewer's single state and sums block sizes from slot 1.
 */
#include "viewer/viewer_state.h"

ViewerState Viewer = {};

std::uint32_t LinesUpTo(int b) {
  std::uint32_t lines = 0;
  for (int block = 1; block <= b; ++block) lines += Viewer.BlockSizes[block];
  return lines;
}
