#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_dib.h"
#include "platform/sim/sim_session.h"

// Conversions between the data X clients offer on a selection (by target
// name) and the clipboard formats of the simulated desktop. Pure functions:
// no X connection and no session.
namespace vantrell::platform::x11 {

// Registered clipboard format names the conversions use.
inline constexpr std::string_view kHtmlFormat = "HTML Format";
inline constexpr std::string_view kPngFormat = "PNG";
// The capture leaves alone content that carries this format.
inline constexpr std::string_view kExcludeFormat = "ExcludeClipboardContentFromMonitorProcessing";

// The largest block one format may hold, as clipboard memory allows.
inline constexpr std::size_t kMaxFormatBytes = 32u * 1024 * 1024;

// One clipboard format: a standard number, or a registered name when
// `standard` is 0.
struct FormatData {
  std::uint32_t standard = 0;
  std::string name;
  std::vector<std::byte> bytes;
};

// Data read from a selection owner for one target.
struct TargetData {
  std::string target;
  std::vector<std::byte> bytes;
};

// Host path -> Windows path (none when no drive maps it), and back.
using ToWindowsPath = std::function<std::optional<std::string>(std::string_view host_path)>;
using ToHostPath = std::function<std::optional<std::string>(std::string_view windows_path)>;

// The targets worth reading among those offered, in reading order: the best
// text target, "text/html", "image/png", "text/uri-list", the password
// managers' hint, and "image/bmp" when no PNG is offered.
std::vector<std::string> wanted_targets(const std::vector<std::string>& offered);

struct ConvertedIn {
  std::vector<FormatData> formats;
  std::vector<std::string> skipped;  // reasons, for the log
};

// The clipboard formats for what was read: text as UTF-16 with its NUL,
// HTML as the HTML clipboard block, a PNG as itself and as a 40-byte-header
// bitmap, a bitmap file as its bitmap block, a list of local files as a
// DROPFILES block; a password manager's
// "secret" hint adds the exclusion format.
ConvertedIn formats_from_targets(const std::vector<TargetData>& data, const ToWindowsPath& to_windows);

// One target served to readers: its name, the property type, the bytes.
struct ServedTarget {
  std::string target;
  std::string type;
  std::shared_ptr<const std::vector<std::byte>> bytes;
};

// The targets for the simulated clipboard's content (TARGETS and TIMESTAMP
// are the server's own and not listed here).
std::vector<ServedTarget> targets_from_clipboard(const std::vector<sim::ClipboardItem>& items,
                                                 const ToHostPath& to_host);

// The HTML clipboard block around a fragment, with its byte offsets.
std::string cf_html_from_fragment(std::string_view fragment);
// The fragment an HTML clipboard block marks (the whole document when the
// fragment offsets are missing or wrong; the text itself without a header).
std::string fragment_from_cf_html(std::string_view block);

// "file://" URLs of a uri-list as host paths; none when an entry is not a
// local file.
std::optional<std::vector<std::string>> local_paths_from_uri_list(std::string_view list);
std::string uri_list_from_paths(const std::vector<std::string>& host_paths);

// PNG <-> 32-bit pixels (blue, green, red, alpha; top row first).
std::optional<sim::Pixels> decode_png(std::span<const std::byte> png);
std::optional<std::vector<std::byte>> encode_png(const sim::Pixels& pixels);

}  // namespace vantrell::platform::x11
