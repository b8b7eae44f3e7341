#pragma once

#include <expected>
#include <functional>
#include <string>

namespace vantrell {

// A native request's check that the surface which asked for an action is
// still current: success, or the error text that stops the action. Run
// before and between the steps that act outside the program.
using SurfaceCheck = std::function<std::expected<void, std::string>()>;

}  // namespace vantrell
