#include "core/clipboard_formats/im_rich.h"

#include "core/base/log.h"
#include "core/base/text.h"

namespace vantrell {

namespace {

constexpr std::string_view kLogTarget = "vantrell_core::im_rich";
constexpr std::string_view kWeChatEnvelopeStart = "<WeChatRichEditFormat";
// Envelope texts this short are too small to tell anything.
constexpr std::size_t kMeaningfulEnvelopeSize = 20;

std::string_view strip_exe_suffixes(std::string_view name) {
  while (name.ends_with(".exe")) name.remove_suffix(4);
  while (name.ends_with(".EXE")) name.remove_suffix(4);
  return name;
}

}  // namespace

ImRichOrigin im_rich_origin_from_process(std::string_view executable) {
  if (const std::size_t sep = executable.find_last_of("\\/"); sep != std::string_view::npos) {
    executable = executable.substr(sep + 1);
  }
  const std::string name = text::ascii_lower(strip_exe_suffixes(text::trim(executable)));
  if (name == "qq" || name == "tim") return ImRichOrigin::Qq;
  if (name == "wechat" || name == "weixin") return ImRichOrigin::WeChat;
  if (name == "wxwork") return ImRichOrigin::WeWork;
  return ImRichOrigin::Unknown;
}

std::uint8_t detect_rich_edit_flavor(std::string_view text) {
  const auto doc = parse_rich_edit_document(text, ImRichOrigin::Unknown);
  if (!doc) return 0;
  for (const RichEditNode& node : doc->nodes) {
    if (node.insignificant && node.source.size() > 4 && node.source.starts_with("<Info")) return 1;
  }
  const std::string_view envelope =
      std::string_view(text).substr(doc->prefix.size(), text.size() - doc->prefix.size() - doc->suffix.size());
  if (envelope.size() > kMeaningfulEnvelopeSize && envelope.starts_with(kWeChatEnvelopeStart)) return 2;
  for (const RichEditNode& node : doc->nodes) {
    if (node.kind == RichEditNodeKind::Image && !node.path.empty()) {
      return doc->flavor == ImRichOrigin::Qq ? 1 : 2;
    }
  }
  return 0;
}

ImRichOrigin resolve_im_rich_origin(std::string_view source_executable, std::string_view text) {
  if (const ImRichOrigin origin = im_rich_origin_from_process(source_executable); origin != ImRichOrigin::Unknown) {
    return origin;
  }
  if (const std::uint8_t detected = detect_rich_edit_flavor(text); detected != 0) {
    return static_cast<ImRichOrigin>(detected);
  }
  if (const auto envelope = find_rich_edit_envelope(text); envelope && envelope->size() > kMeaningfulEnvelopeSize) {
    return envelope->starts_with(kWeChatEnvelopeStart) ? ImRichOrigin::WeChat : ImRichOrigin::Qq;
  }
  return ImRichOrigin::Qq;
}

std::string convert_im_rich_output(std::string_view text, std::string_view source_executable, ImRichOrigin target) {
  if (text::trim(text).empty()) return std::string(text);
  const ImRichOrigin origin = resolve_im_rich_origin(source_executable, text);
  auto doc = parse_rich_edit_document(text, origin);
  if (!doc) {
    log::target(kLogTarget)
        .warn("IM rich output kept unparseable complete original payload error={}", doc.error().text());
    return std::string(text);
  }
  if (target == ImRichOrigin::Unknown) target = ImRichOrigin::Qq;
  const ImRichOrigin source_flavor = doc->flavor;
  const auto converted = convert_rich_edit_family(*doc, target);
  if (!converted) {
    log::target(kLogTarget)
        .warn("IM rich output conversion failed; complete original payload retained error={}",
              converted.error().text());
    return std::string(text);
  }
  if (converted->unmapped > 0) {
    log::target(kLogTarget)
        .warn(
            "IM rich cross-family output retained objects without a known type mapping source={} target={} "
            "preserved_objects={}",
            im_rich_origin_name(source_flavor), im_rich_origin_name(target), converted->unmapped);
  }
  return serialize_rich_edit_document(*doc);
}

}  // namespace vantrell
