// The record decoders of one family (chosen at build time by
// VANTRELL_RECORD_FAMILY): the first byte picks the record, the rest is its
// JSON text. Whatever a decoder accepts, from text or from a parsed value,
// its writer writes in a form it reads back and writes the same way again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "core/json/json_reader.h"
#include "core/records/action_search_item.h"
#include "core/records/clip_config.h"
#include "core/records/clip_filter_item.h"
#include "core/records/clip_item_detail.h"
#include "core/records/clip_list_filter.h"
#include "core/records/clip_list_item.h"
#include "core/records/clip_list_request.h"
#include "core/records/clip_record.h"
#include "core/records/device_sync_records.h"
#include "core/records/device_sync_settings.h"
#include "core/records/favor_list_item.h"
#include "core/records/favor_menu.h"
#include "core/records/favor_record.h"
#include "core/records/favorite_drag_state.h"
#include "core/records/favorite_drag_undo.h"
#include "core/records/favorite_save_state.h"
#include "core/records/global_settings_records.h"
#include "core/records/lan_peer_records.h"
#include "core/records/lan_records.h"
#include "core/records/panel_settings.h"
#include "core/records/process_filter_presets.h"
#include "core/records/quick_paste_config.h"
#include "core/records/reopen_records.h"
#include "core/records/saved_window_state.h"
#include "core/records/user_icon.h"
#include "fuzz/fuzz_check.h"

namespace vantrell::fuzz {
namespace {

template <typename T>
void check_written_form(const json::RecordCodec<T>& codec, const T& record) {
  const std::string written = codec.to_text(record);
  auto again = codec.from_text(written);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(codec.to_text(*again) == written);
}

template <typename T>
void decode(std::string_view text) {
  const auto& codec = json_record_codec(std::type_identity<T>{});
  if (auto record = codec.from_text(text)) check_written_form(codec, *record);
  if (auto value = json::json_from_slice(text)) {
    if (auto record = codec.from_value(*value)) check_written_form(codec, *record);
  }
}

template <typename... T>
void decode_one_of(unsigned pick, std::string_view text) {
  unsigned index = 0;
  ((index++ == pick % sizeof...(T) ? decode<T>(text) : void()), ...);
}

}  // namespace
}  // namespace vantrell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  if (size == 0) return 0;
  const unsigned pick = data[0];
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
#if VANTRELL_RECORD_FAMILY == 1
  fuzz::decode_one_of<ClipRecord, ClipListRequest, ClipboardItemDto, ClipItemDetailDto, ClipFilterItemDto,
                      ClipConfigDto, ClipProcessFilterSpec, ActionSearchPage>(pick, text);
#elif VANTRELL_RECORD_FAMILY == 2
  fuzz::decode_one_of<FavorRecord, FavorItemDto, FavorMenuData, favorite_drag::DragState, favorite_drag::RootJournal,
                      favorite_drag::Undo, favorite_save::SaveState>(pick, text);
#elif VANTRELL_RECORD_FAMILY == 3
  fuzz::decode_one_of<SyncEvent, SyncImage, DeviceSyncPolicy, DeviceReceipt, DeviceDurable, LanDiscoveryPacket,
                      LanDiscoveredPeer, LanProtocolAttachment, LanPrepareMessageRequest>(pick, text);
#elif VANTRELL_RECORD_FAMILY == 4
  fuzz::decode_one_of<GlobalAppConfig, UserSettings, MenuGlobalSettings, FileMenuSettings, PanelSettings,
                      QuickPasteConfig, SavedWindowState, UserIcon, process_filter_presets::Document,
                      process_filter_presets::ImportRequest>(pick, text);
#elif VANTRELL_RECORD_FAMILY == 5
  fuzz::decode_one_of<ReopenHistoryEntry, ReopenExclusion, ReopenRuleUndo, ReopenUndoRecord, ReopenUndoReceipt>(pick,
                                                                                                              text);
#else
#error "VANTRELL_RECORD_FAMILY must be 1 to 5"
#endif
  return 0;
}
