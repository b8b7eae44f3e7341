#pragma once

#include "core/base/error.h"

// The newer storage layout's item rows. No opening of this edition activates
// them: `open_history_store` refuses a file in that layout, so every store
// operation runs with an empty handle and takes its relational path. Each
// operation still tests the handle first, and that test is where the item-row
// path of the operation goes once isolated openings exist.
namespace vantrell {

// What an isolated opening of the newer layout keeps beside the connection.
struct NewerLayoutHandle {};

// The answer of an operation whose item-row path is not available.
Error newer_layout_unavailable();

}  // namespace vantrell
