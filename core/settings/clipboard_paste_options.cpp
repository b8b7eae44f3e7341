#include "core/settings/clipboard_paste_options.h"

#include <algorithm>
#include <utility>

#include "core/base/text.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {

namespace {

// A text this long or longer is not offered as a text option.
constexpr std::size_t kMaxTextOptionBytes = 10240;
constexpr std::size_t kPreviewCharacters = 10;
constexpr std::size_t kMaxEllipsisStops = 3;

json::Value option(std::string_view key, std::string label) {
  json::Object object;
  object.push_back("key", json::Value(std::string(key)));
  object.push_back("label", json::Value(std::move(label)));
  return json::Value(std::move(object));
}

std::string files_label(std::size_t count) {
  return count == 1 ? std::string("粘贴文件") : "粘贴 " + std::to_string(count) + " 个文件";
}

}  // namespace

std::string paste_option_text_preview(std::string_view text) {
  std::string one_line;
  one_line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      one_line += "⏎";
    } else {
      one_line += c;
    }
  }
  const std::size_t count = text::scalar_count(one_line);
  if (count <= kPreviewCharacters) return one_line;
  std::string preview(text::take_scalars(one_line, kPreviewCharacters));
  preview.append(std::min(count - kPreviewCharacters, kMaxEllipsisStops), '.');
  return preview;
}

std::string parse_action_payload(std::string_view data) {
  auto action = parse_tovrask_action_data(data);
  return action && action->title ? *action->title : std::string();
}

json::Value clipboard_paste_options(const ClipboardSnapshot& snapshot) {
  json::Array options;
  if (snapshot.action_item && !snapshot.action_item->empty()) {
    options.push_back(option("action", "粘贴动作: " + parse_action_payload(*snapshot.action_item)));
  }
  if (!snapshot.file_paths.empty()) options.push_back(option("files", files_label(snapshot.file_paths.size())));
  if (snapshot.text && snapshot.text->size() < kMaxTextOptionBytes) {
    options.push_back(option("text", "粘贴文本: " + paste_option_text_preview(*snapshot.text)));
  }
  json::Object answer;
  answer.push_back("options", json::Value(std::move(options)));
  return json::Value(std::move(answer));
}

}  // namespace vantrell
