#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/clipboard_formats/im_rich_document.h"

// Instant-messaging rich-edit text as a whole: which program family it
// belongs to, and its conversion for pasting into a program of the other
// family.
namespace vantrell {

// The family of a program from its executable path or name: the last path
// component, trimmed, without trailing ".exe" (repeated) and then ".EXE"
// (repeated), ASCII-lower-cased: "qq" and "tim" are Qq, "wechat" and "weixin"
// WeChat, "wxwork" WeWork; anything else Unknown.
ImRichOrigin im_rich_origin_from_process(std::string_view executable);

// From the content alone: 1 (Qq) for a document with an Info element, 2
// (WeChat) for a "<WeChatRichEditFormat" envelope, else by the flavour of the
// first image with a path; 0 when undecided or unparsable.
std::uint8_t detect_rich_edit_flavor(std::string_view text);

// The executable decides first, then the content, then the envelope's name;
// never Unknown.
ImRichOrigin resolve_im_rich_origin(std::string_view source_executable, std::string_view text);

// The text converted for a program of `target`'s family (Unknown counts as
// Qq). Never fails: a text that does not parse or convert comes back
// unchanged (and the reason is logged); a same-family target gives the text
// byte for byte.
std::string convert_im_rich_output(std::string_view text, std::string_view source_executable, ImRichOrigin target);

}  // namespace vantrell
