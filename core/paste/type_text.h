#pragma once

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"

// Text typed into another program one character at a time, as synthetic
// key input carrying the program's own tag.
namespace vantrell {

// Carriage return and line feed go as the Enter key; any other character as
// its UTF-16 units, each a Unicode key press and release. Nothing is sent in
// headless mode. The error is the checked input sender's.
Status simulate_type_char(const DesktopIo& io, char32_t ch);

}  // namespace vantrell
