#include "core/host_helpers/pin_requests.h"

#include <typeindex>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/base/text.h"
#include "core/capture/gif_export.h"
#include "core/clipboard_formats/format_names.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/host/host_helpers.h"
#include "core/host_helpers/item_images.h"
#include "core/host_helpers/pin_tools.h"
#include "core/paste/clipboard_write.h"
#include "core/paste/host/paste_executors.h"
#include "core/settings/item_loading.h"
#include "core/settings/request_params.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

Error operation_failed() { return Error::other("Operation failed."); }

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

std::string provider_param(const json::Value& params) {
  const json::Object* object = params.as_object();
  const json::Value* value = object != nullptr ? object->find("provider") : nullptr;
  const std::string* text = value != nullptr ? value->as_string() : nullptr;
  return text::ascii_lower(text::trim(text != nullptr ? std::string_view(*text) : std::string_view("snipaste")));
}

Status ask(const SurfaceCheck& check) { return check ? check() : Status{}; }

// The part that holds the pin job service.
struct PinOverlayPart {
  PinOverlayServices services;
};

// A file payload for a GIF: the file drop, then the messaging programs'
// rich-edit reference to it.
Result<PreparedClipboardPayload> gif_file_payload(const DesktopIo& io, const std::string& path) {
  const auto info = io.desktop.fs->info(path, true);
  if (!info || info->is_directory()) return fail(Error::other("GIF file not found."));
  ClipboardPayload payload;
  add_file_drop_format(payload, {path});
  add_named_text_format(payload, kQqRichEditFormatName, im_rich_file_reference(path));
  return prepare_clipboard_payload(*io.desktop.clipboard, io.desktop.global_memory, std::move(payload));
}

}  // namespace

Result<json::Value> pin_items_overlay(const Host& host, const json::Value& params, const SurfaceCheck& check,
                                      SurfaceCheck surface_capture) {
  VANTRELL_TRY(ask(check));
  const std::vector<std::string> ids = param_item_ids(params);
  if (ids.empty()) return fail(Error::other("ids is empty."));
  if (ids.size() > kMaxPinnedItems) return fail(operation_failed());
  const std::string provider = provider_param(params);
  if (provider != "snipaste" && provider != "pixpin") return fail(operation_failed());
  const DesktopIo io = host_desktop_io(host);
  const auto [snipaste, pixpin] = pin_tools_available(io);
  VANTRELL_TRY(ask(check));
  if (!(provider == "snipaste" ? snipaste : pixpin)) return fail(operation_failed());

  const DataPaths paths = clone_data_paths(host);
  std::vector<ClipRecord> loaded;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    loaded = load_items_by_ids(*locked, ids);
  }
  std::vector<ClipRecord> prepared;
  for (const ClipRecord& record : loaded) {
    auto ready = store_lookup_record(*host.shared, record);
    if (!ready) return fail(Error::other(std::move(ready.error())));
    prepared.push_back(std::move(*ready));
  }
  VANTRELL_TRY(ask(check));
  if (prepared.size() < ids.size()) return fail(operation_failed());
  for (const ClipRecord& record : prepared) {
    if (!record_can_be_pinned(*io.desktop.fs, paths, record)) return fail(operation_failed());
  }
  VANTRELL_TRY(ask(check));

  std::function<void(PinOverlayJob)> run_job;
  {
    auto state = lock_host_state(*host.shared);
    if (const PinOverlayPart* part = state->parts.find<PinOverlayPart>()) run_job = part->services.run_job;
  }
  if (!run_job) {
    log::target("vantrell_core::host").warn("Pin overlay failed error=the pin job is not available");
    return fail(operation_failed());
  }
  PinOverlayJob job{clone_host_handle(host), std::move(surface_capture), std::move(prepared), provider, check, false};
  host.shared->runtime->adopt(spawn_named_thread(
      "clip-pin-overlay", [run_job = std::move(run_job), job = std::move(job)]() mutable { run_job(std::move(job)); }));
  return ok_reply();
}

json::Value pin_overlay_status(const Host& host) {
  const auto [snipaste, pixpin] = pin_tools_available(host_desktop_io(host));
  json::Object reply;
  reply.push_back("snipasteAvailable", json::Value(snipaste));
  reply.push_back("pixPinAvailable", json::Value(pixpin));
  return json::Value(std::move(reply));
}

Result<json::Value> copy_item_as_gif(const Host& host, const json::Value& params) {
  VANTRELL_ASSIGN_OR_RETURN(std::string id, param_item_id(params));
  std::string export_folder;
  {
    auto state = lock_host_state(*host.shared);
    export_folder = join_windows_path(state->paths.images, kExportFolderName);
  }
  std::lock_guard paste(host.cells->paste_lock);
  auto image = get_clip_item_image_file(host, id);
  if (!image) return fail(Error::other(std::move(image.error())));
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_ASSIGN_OR_RETURN(std::string gif, export_image_as_gif(*io.desktop.fs, image->bytes, export_folder));
  VANTRELL_ASSIGN_OR_RETURN(PreparedClipboardPayload payload, gif_file_payload(io, gif));
  ClipboardWriteJob write{std::move(payload), false, 0, [] { return Status{}; },
                          std::make_shared<ClipboardSequenceCell>()};
  VANTRELL_TRY(run_clipboard_job(host, [job = std::move(write), h = clone_host_handle(host)]() mutable {
    return put_payload_on_clipboard(host_desktop_io(h), std::move(job));
  }));
  return ok_reply();
}

void register_pin_requests(HostRegistrations& registrations, PinOverlayServices services) {
  auto part = std::make_shared<PinOverlayPart>(PinOverlayPart{std::move(services)});
  registrations.state_parts.push_back(HostStatePartFactory{
      std::type_index(typeid(PinOverlayPart)),
      [part] { return std::static_pointer_cast<void>(std::make_shared<PinOverlayPart>(*part)); }});
  auto& handlers = registrations.services.request_handlers;
  handlers.emplace("clip.items.pinOverlay", [](const Host& host, const json::Value& params) {
    return pin_items_overlay(host, params, [] { return Status{}; });
  });
  handlers.emplace("clip.pinOverlay.status.get", [](const Host& host, const json::Value&) {
    return Result<json::Value>(pin_overlay_status(host));
  });
  handlers.emplace("clip.items.copyGif", copy_item_as_gif);
}

}  // namespace vantrell
