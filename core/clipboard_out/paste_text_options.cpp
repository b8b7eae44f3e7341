#include "core/clipboard_out/paste_text_options.h"

#include "core/clipboard_formats/text_reflow.h"

namespace vantrell {

std::string apply_paste_text_options(std::string_view text, bool append_newline, bool standard_text) {
  std::string out = standard_text ? standard_text_reflow(text) : std::string(text);
  if (append_newline && !out.ends_with('\n')) out += "\r\n";
  return out;
}

}  // namespace vantrell
