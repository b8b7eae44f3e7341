#include "app/report_file.h"

#include "core/json/json_writer.h"
#include "platform/fs.h"

namespace vantrell::app {

Status write_report_file(platform::FileSystem& fs, std::string_view path, const json::Value& value) {
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string_view::npos && cut > 0) {
    const std::string_view parent = path.substr(0, cut);
    // A drive root ("C:") needs no creating.
    if (!(parent.size() == 2 && parent[1] == ':')) {
      if (auto made = fs.create_directory_all(parent); !made) return fail(Error::other(made.error().text()));
    }
  }
  const std::string text = json::json_to_vec_pretty(value);
  const std::string temporary = std::string(path) + ".partial";
  if (auto written = fs.write_file(temporary, text); !written) {
    (void)fs.delete_file(temporary);
    return fail(Error::other(written.error().text()));
  }
  if (auto moved = fs.move(temporary, path, platform::kMoveFileReplaceExisting); !moved) {
    (void)fs.delete_file(temporary);
    return fail(Error::other(moved.error().text()));
  }
  return {};
}

}  // namespace vantrell::app
