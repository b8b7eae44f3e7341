#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

namespace vantrell::platform {
class FileSystem;
}

namespace vantrell::app {

// Writes `value` as JSON indented by two spaces (no final line feed) to
// `path`, creating missing folders. The document is written whole to a
// temporary file beside it and then renamed over the old one, so a reader
// that polls the report never sees half of it. Errors carry the system's
// text.
Status write_report_file(platform::FileSystem& fs, std::string_view path, const json::Value& value);

}  // namespace vantrell::app
