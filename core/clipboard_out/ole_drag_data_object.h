#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "platform/global_memory.h"
#include "platform/ole_drag_drop.h"

// The OLE objects of an outgoing drag of history records: the data object
// that renders each offered format on demand from its own copy of the
// content, and the drop source that decides when the drag goes on, drops or
// is cancelled. Both run the caller's drag guard, which can end the drag at
// any step.
namespace vantrell {

// The private format that marks a drag started inside the program.
inline constexpr std::string_view kInternalDragFormatName = "Vantrell.InternalDrag.v1";

// The result codes of the data-object calls the platform interface does not
// carry: the canonical format is the given one (DATA_S_SAMEFORMATETC), and
// advise sinks are not supported (OLE_E_ADVISENOTSUPPORTED).
inline constexpr platform::HResult kDataSSameFormatEtc = 0x00040130;
inline constexpr platform::HResult kOleEAdviseNotSupported = static_cast<platform::HResult>(0x80040003u);

// What one drag offers; every part may be absent or empty.
struct DragContent {
  std::string text;                             // Unicode text (empty: none)
  std::vector<std::string> files;               // file drop
  std::optional<std::string> marker;            // "Vantrell.InternalDrag.v1"
  std::optional<std::string> html;              // "HTML Format"
  std::optional<std::string> qq_rich_edit;      // "QQ_Unicode_RichEdit_Format"
  std::optional<std::string> wechat_rich_edit;  // "WeChat_RichEdit_Format"
  std::optional<std::vector<std::byte>> image;  // bitmap (format 8), bytes as they are
  std::optional<std::string> action_steps;      // "tovrask-action-steps"

  // No marker, no text, no files, and every other part absent.
  bool offers_nothing() const;
  friend bool operator==(const DragContent&, const DragContent&) = default;
};

// Checked by the drag before it starts, around the modal loop, whenever the
// target asks whether to go on, and whenever a format is queried or
// rendered. A failure ends the drag. Shared by the caller, the data object
// and the drop source.
class DragGuard {
 public:
  virtual ~DragGuard() = default;
  virtual Status check() = 0;
};

// The registered numbers of the named formats of a drag; 0 for a name that
// could not be registered (its part is then never offered).
struct DragFormatNumbers {
  std::uint32_t marker = 0;
  std::uint32_t html = 0;
  std::uint32_t qq_rich_edit = 0;
  std::uint32_t wechat_rich_edit = 0;
  std::uint32_t action_steps = 0;
};

class RecordDataObject final : public platform::DataObject {
 public:
  RecordDataObject(DragContent content, DragFormatNumbers numbers, std::shared_ptr<platform::GlobalMemory> memory,
                   std::shared_ptr<DragGuard> guard);

  platform::HResult query_get_data(const platform::FormatEtc* format) override;
  platform::HResult get_data(const platform::FormatEtc* format, platform::StgMedium* medium) override;
  platform::HResult enum_format_etc(std::uint32_t direction, std::vector<platform::FormatEtc>* formats) override;

  // The given format, with no target device.
  platform::HResult get_canonical_format_etc(const platform::FormatEtc& in, platform::FormatEtc* out) const;
  platform::HResult get_data_here() const;
  platform::HResult set_data() const;
  platform::HResult advise() const;
  platform::HResult unadvise() const;
  platform::HResult enum_advise() const;

  // The offered formats, in order: marker, Unicode text, file drop, HTML,
  // QQ rich edit, WeChat rich edit, bitmap, action steps.
  const std::vector<platform::FormatEtc>& formats() const { return formats_; }

 private:
  std::optional<std::vector<std::byte>> render(std::uint32_t format) const;

  DragContent content_;
  DragFormatNumbers numbers_;
  std::shared_ptr<platform::GlobalMemory> memory_;
  std::shared_ptr<DragGuard> guard_;
  std::vector<platform::FormatEtc> formats_;
};

class RecordDropSource final : public platform::DropSource {
 public:
  explicit RecordDropSource(std::shared_ptr<DragGuard> guard) : guard_(std::move(guard)) {}

  // Cancel on Escape or a failing guard, go on while the left button is
  // down, drop when it comes up.
  platform::HResult query_continue_drag(bool escape_pressed, std::uint32_t key_state) override;
  // Keeps the effect as the last drop effect; the system's cursors.
  platform::HResult give_feedback(std::uint32_t effect) override;

 private:
  std::shared_ptr<DragGuard> guard_;
};

// The effect the current or last drag ended with (0 after a cancel or a
// failure); one process-wide value, read without a lock by the drag preview.
std::uint32_t last_drop_effect();
void set_last_drop_effect(std::uint32_t effect);

}  // namespace vantrell
