#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What one capture read from the clipboard, and the state its reads share.
namespace vantrell {

// The formats of one capture, decoded. An empty `action_item` or
// `action_steps` marks a format that is offered but was not read.
struct ClipboardSnapshot {
  std::vector<std::string> file_paths;
  std::optional<std::string> sync_origin;
  std::optional<std::string> qq_rich_edit;
  std::optional<std::string> wechat_rich_edit;
  std::optional<std::string> html;  // the CF_HTML text whole, header included
  std::optional<std::string> source_url;
  std::optional<std::string> text;
  std::optional<std::string> action_item;
  std::optional<std::string> action_steps;
  std::optional<std::vector<std::uint8_t>> image_png;
  // The clipboard offered the standard "do not capture" format.
  bool excluded = false;
  // An image format was offered, whether or not it could be decoded.
  bool image_format_present = false;

  friend bool operator==(const ClipboardSnapshot&, const ClipboardSnapshot&) = default;
};

// Carried through every read of one capture. Each read that gets past the
// skip checks records the sequence number it found, so that the next read
// notices a copy made in between.
struct ClipboardReadState {
  bool has_expected_sequence = false;
  std::uint32_t expected_sequence = 0;
  // Capture reads skip content of this process and excluded content; reads
  // on the user's explicit request do not.
  bool apply_skip_rules = false;
  bool own_content_seen = false;
  bool files_attempted = false;
  bool image_attempted = false;
  bool text_attempted = false;

  std::uint32_t expected_or_zero() const { return has_expected_sequence ? expected_sequence : 0; }
};

struct ClipboardOpenFailed {
  std::optional<std::uint32_t> last_sequence;
  friend bool operator==(const ClipboardOpenFailed&, const ClipboardOpenFailed&) = default;
};
struct ClipboardSequenceChanged {
  friend bool operator==(const ClipboardSequenceChanged&, const ClipboardSequenceChanged&) = default;
};
using ClipboardReadError = std::variant<ClipboardOpenFailed, ClipboardSequenceChanged>;

}  // namespace vantrell
