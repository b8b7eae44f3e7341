#include "core/search/host/paste_options.h"

namespace vantrell::search {

PasteRequest paste_options_from_config(const ClipConfigDto& clip) {
  PasteRequest request;
  request.shift_insert_processes = clip.use_shift_insert_to_paste_proc;
  request.paste_delay_ms = clip.default_paste_delay < 50 ? 50 : clip.default_paste_delay;
  request.append_new_line = clip.paste_with_new_line;
  request.standard_text = clip.standard_paste;
  request.plain_text_only = clip.plain_text_paste_by_default;
  return request;
}

PasteRequest paste_options_snapshot(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return paste_options_from_config(state->config.clip);
}

}  // namespace vantrell::search
