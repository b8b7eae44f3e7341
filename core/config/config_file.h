#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/json/json_record.h"
#include "core/json/json_value.h"
#include "platform/fs.h"

// Reading and writing the JSON configuration files of the data root. A read
// tells a missing file (use the defaults) from a broken one (an error; the
// file is never replaced by defaults on that account). A write takes a batch
// of files and is all-or-nothing: every new content is first flushed to a
// temporary file beside its target, then the targets are replaced in order,
// and when one replacement fails the targets already replaced get their
// previous bytes back. The twelve files shared with the earlier edition are
// merged into their stored content rather than overwritten.
namespace vantrell {

// What a configuration write needs: the file system, and the clock that
// paces the retries of a replacement another program briefly blocks.
struct ConfigIo {
  platform::FileSystem& fs;
  Clock& clock;
};

// The one lock of the process that serialises writers of configuration
// files. update_config_files takes it for its whole run; a request that must
// read, change and write settings without another writer in between holds it
// around all of that (it is recursive, so the write inside may take it
// again). Take it before the host lock, never while holding the host lock.
std::recursive_mutex& config_write_lock();

struct ConfigFileEntry {
  std::string path;
  json::Value value;
  // Written exactly as given, for a caller that holds every key of the file
  // already (the text-action rules): no legacy-key collapse and no merge into
  // the stored document, which would bring back keys the caller removed. A
  // stored byte order mark is still kept.
  bool as_held = false;
};

// The file's JSON value (any type), or nothing when the file does not exist.
Result<std::optional<json::Value>> read_config_file(platform::FileSystem& fs, std::string_view path);

// Parses configuration bytes, skipping a leading UTF-8 byte order mark;
// `path` serves the message only.
Result<json::Value> parse_config_json(std::string_view path, std::string_view bytes);

// Writes the batch in order, all or nothing (see above). An empty batch
// succeeds and touches nothing.
Status update_config_files(const ConfigIo& io, std::span<const ConfigFileEntry> entries);

// One whole file written as a batch of one.
Status save_settings_file(const ConfigIo& io, std::string_view path, const json::Value& value);

// A settings record written with its own keys in its own order.
template <json::Record T>
Status save_settings_file(const ConfigIo& io, std::string_view path, const T& record) {
  return save_settings_file(io, path, json::Codec<T>::to_value(record));
}

}  // namespace vantrell
