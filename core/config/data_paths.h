#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/fs.h"

namespace vantrell {

// The paths of one data root, each the root with names appended.
struct DataPaths {
  std::string root;
  std::string database;    // userdata.db
  std::string blobs;       // blobs
  std::string configs;     // Configs: the JSON configuration files
  std::string logs;        // logs
  std::string lan_inbox;   // LanShare\Inbox
  std::string images;      // Image
  std::string image_temp;  // Image\Temp
  std::string thumbnails;  // Image\Thumbnails

  friend bool operator==(const DataPaths&, const DataPaths&) = default;
};

DataPaths data_paths_from_root(std::string_view root);

// Creates the root and its folders (with missing parents), stopping at the
// first failure, which is an Io error with the system's text. Folders that
// exist are no error.
Status ensure_data_folders(platform::FileSystem& fs, const DataPaths& paths);

// False for a root that is, or lies inside, a folder named "halvorstenqx":
// the data folder of the earlier edition of that name, which this program
// must not take over.
bool is_own_data_root(const DataPaths& paths);
bool is_own_data_root(std::string_view root);

// Whether `path` is the images folder or its temporary folder, or lies below
// one of them (ASCII case ignored, either slash). Relative paths never are.
bool is_inside_image_folders(platform::FileSystem& fs, const DataPaths& paths, std::string_view path);

// The path made absolute and brought to a plain drive ("C:\...") or UNC
// ("\\server\share\...") form, "." and ".." applied; nothing for other forms.
std::optional<std::string> plain_absolute_path(platform::FileSystem& fs, std::string_view path);

// The path's text with every "\" turned into "/".
std::string slash_path_text(std::string_view path);

// `path` equals `folder` or lies below it, ASCII case ignored, after turning
// backslashes into slashes (trailing slashes of the folder ignored).
bool is_path_within(std::string_view path, std::string_view folder);

}  // namespace vantrell
