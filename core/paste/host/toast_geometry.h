#pragma once

#include <optional>

#include "core/paste/host/toast_state.h"

// Fitting the copy toast to the size of its content: its window grows with
// the content (never below its current height) within the work area of its
// monitor, and keeps its place on that monitor.
namespace vantrell {

ToastPlacement toast_geometry_for_height(const ToastPlacement& stored, double content_height, double ratio);
// Unchanged when the width or the height is not a finite number above 0;
// otherwise the width follows the content as well.
ToastPlacement toast_geometry_for_size(const ToastPlacement& stored, double content_width, double content_height,
                                       double ratio);

}  // namespace vantrell
