#include "core/clipboard_out/ole_drag_data_object.h"

#include <atomic>
#include <cstring>

#include "core/base/log.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "platform/dropfiles.h"
#include "platform/last_error.h"

namespace vantrell {

namespace {

using platform::HResult;

std::atomic<std::uint32_t> g_last_drop_effect{platform::kDropEffectNone};

platform::FormatEtc offered(std::uint32_t format) {
  return platform::FormatEtc{format, platform::kDvAspectContent, -1, platform::kTymedHglobal};
}

}  // namespace

bool DragContent::offers_nothing() const {
  return !marker && text.empty() && files.empty() && !html && !qq_rich_edit && !wechat_rich_edit && !image &&
         !action_steps;
}

std::uint32_t last_drop_effect() { return g_last_drop_effect.load(std::memory_order_relaxed); }

void set_last_drop_effect(std::uint32_t effect) { g_last_drop_effect.store(effect, std::memory_order_relaxed); }

RecordDataObject::RecordDataObject(DragContent content, DragFormatNumbers numbers,
                                   std::shared_ptr<platform::GlobalMemory> memory, std::shared_ptr<DragGuard> guard)
    : content_(std::move(content)), numbers_(numbers), memory_(std::move(memory)), guard_(std::move(guard)) {
  const auto offer = [this](bool present, std::uint32_t format) {
    if (present && format != 0) formats_.push_back(offered(format));
  };
  offer(content_.marker.has_value(), numbers_.marker);
  offer(!content_.text.empty(), platform::kCfUnicodeText);
  offer(!content_.files.empty(), platform::kCfHdrop);
  offer(content_.html.has_value(), numbers_.html);
  offer(content_.qq_rich_edit.has_value(), numbers_.qq_rich_edit);
  offer(content_.wechat_rich_edit.has_value(), numbers_.wechat_rich_edit);
  offer(content_.image.has_value(), platform::kCfDib);
  offer(content_.action_steps.has_value(), numbers_.action_steps);
}

std::optional<std::vector<std::byte>> RecordDataObject::render(std::uint32_t format) const {
  if (format == 0) return std::nullopt;
  if (format == numbers_.marker && content_.marker) return utf8z_bytes(*content_.marker);
  if (format == platform::kCfUnicodeText && !content_.text.empty()) return utf16z_bytes(content_.text);
  if (format == platform::kCfHdrop && !content_.files.empty()) return platform::encode_dropfiles(content_.files);
  if (format == numbers_.html && content_.html) return utf8z_bytes(*content_.html);
  if (format == numbers_.qq_rich_edit && content_.qq_rich_edit) return utf8z_bytes(*content_.qq_rich_edit);
  if (format == numbers_.wechat_rich_edit && content_.wechat_rich_edit) return utf8z_bytes(*content_.wechat_rich_edit);
  if (format == platform::kCfDib && content_.image) return *content_.image;
  if (format == numbers_.action_steps && content_.action_steps) return utf16z_bytes(*content_.action_steps);
  return std::nullopt;
}

HResult RecordDataObject::query_get_data(const platform::FormatEtc* format) {
  if (format == nullptr) return platform::kEInvalidArg;
  if (!guard_->check()) return platform::kEAbort;
  if (format->aspect != platform::kDvAspectContent) return platform::kDvEDvAspect;
  if (format->index != -1) return platform::kDvELindex;
  if ((format->tymed & platform::kTymedHglobal) == 0) return platform::kDvETymed;
  for (const platform::FormatEtc& f : formats_) {
    if (f.format == format->format) return platform::kSOk;
  }
  return platform::kDvEFormatEtc;
}

HResult RecordDataObject::get_data(const platform::FormatEtc* format, platform::StgMedium* medium) {
  if (format == nullptr || medium == nullptr) return platform::kEInvalidArg;
  if (const HResult check = query_get_data(format); check != platform::kSOk) return check;
  const auto bytes = render(format->format);
  if (!bytes) return platform::kDvEFormatEtc;

  const platform::GlobalHandle handle =
      memory_->global_alloc(platform::kGmemMoveable | platform::kGmemZeroInit, bytes->size());
  if (handle == 0) {
    const std::uint32_t code = platform::last_error();
    return code == platform::kErrorSuccess ? platform::kEOutOfMemory : platform::hresult_from_win32(code);
  }
  std::byte* target = memory_->global_lock(handle);
  if (target == nullptr) {
    memory_->global_free(handle);
    return platform::kEOutOfMemory;
  }
  if (!bytes->empty()) std::memcpy(target, bytes->data(), bytes->size());
  memory_->global_unlock(handle);

  if (!guard_->check()) {
    memory_->global_free(handle);
    return platform::kEAbort;
  }
  *medium = platform::StgMedium{platform::kTymedHglobal, handle, true};
  return platform::kSOk;
}

HResult RecordDataObject::enum_format_etc(std::uint32_t direction, std::vector<platform::FormatEtc>* formats) {
  if (direction != platform::kDataDirGet) return platform::kENotImpl;
  if (formats == nullptr) return platform::kEInvalidArg;
  *formats = formats_;
  return platform::kSOk;
}

HResult RecordDataObject::get_canonical_format_etc(const platform::FormatEtc& in, platform::FormatEtc* out) const {
  if (out == nullptr) return platform::kEInvalidArg;
  *out = in;
  return kDataSSameFormatEtc;
}

HResult RecordDataObject::get_data_here() const { return platform::kENotImpl; }
HResult RecordDataObject::set_data() const { return platform::kENotImpl; }
HResult RecordDataObject::advise() const { return kOleEAdviseNotSupported; }
HResult RecordDataObject::unadvise() const { return kOleEAdviseNotSupported; }
HResult RecordDataObject::enum_advise() const { return kOleEAdviseNotSupported; }

HResult RecordDropSource::query_continue_drag(bool escape_pressed, std::uint32_t key_state) {
  if (!guard_->check()) return platform::kDragDropSCancel;
  log::target("vantrell_core::ole_drag")
      .debug("OLE drag continuation escape_pressed={} key_state={}", escape_pressed, key_state);
  if (escape_pressed) return platform::kDragDropSCancel;
  if ((key_state & platform::kMkLButton) != 0) return platform::kSOk;
  return platform::kDragDropSDrop;
}

HResult RecordDropSource::give_feedback(std::uint32_t effect) {
  set_last_drop_effect(effect);
  return platform::kDragDropSUseDefaultCursors;
}

}  // namespace vantrell
