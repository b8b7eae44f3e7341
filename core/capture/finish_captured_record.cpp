#include "core/capture/finish_captured_record.h"

#include "core/text_actions/capture_text_transform.h"

namespace vantrell {

bool finish_captured_record(ClipRecord& record, std::string_view hook_context, bool skip_blank_text,
                            const TextRewriteHook& text_rewrite_hook) {
  text_actions::CaptureTextTransform transform;
  if (text_rewrite_hook) {
    transform = [&](std::string text) { return text_rewrite_hook(hook_context, std::move(text)); };
  }
  return text_actions::apply_capture_text_transform(record, transform, skip_blank_text);
}

}  // namespace vantrell
