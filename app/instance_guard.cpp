#include "app/instance_guard.h"

#include <unicode/unistr.h>

#include <fmt/format.h>

#include "core/base/blake3.h"
#include "core/base/text.h"
#include "platform/win32_error.h"

namespace vantrell::app {

namespace {

std::string unicode_lower(std::string_view text) {
  const std::string clean = text::sanitize_utf8(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(clean.data(), static_cast<int32_t>(clean.size())));
  u.toLower();
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

std::string instance_identifier(const std::optional<std::string>& data_root) {
  if (!data_root) return std::string(kApplicationIdentifier);
  const std::string hash = blake3_hex(unicode_lower(*data_root));
  return std::string(kApplicationIdentifier) + ".isolated." + hash.substr(0, 16);
}

std::string instance_request_text(std::string_view current_directory, std::span<const std::string> arguments) {
  std::string text(current_directory);
  for (const std::string& argument : arguments) {
    text += '|';
    text += argument;
  }
  return text;
}

bool activation_request_accepted(const platform::CopyData& request) {
  if (request.dw_data != kInstanceRequestId) return false;
  const auto& bytes = request.bytes;
  if (bytes.empty() || bytes.size() > kInstanceRequestLimit || bytes.back() != 0) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
  if (!text::is_valid_utf8(text)) return false;
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // The sender's directory, then its program path, then its arguments.
  if (fields.size() < 2 || fields[1].empty()) return false;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    if (fields[i] == "--background") return false;
  }
  return true;
}

std::expected<InstanceGuard, std::string> acquire_single_instance(platform::SingleInstance& instances,
                                                                  const std::string& identifier, bool notify_window,
                                                                  bool background, const InstanceRequest& request) {
  auto [sender, receiver] = make_channel<Activation>();
  const std::string class_name = identifier + "-sic";
  const std::string title = identifier + "-siw";
  std::unique_ptr<platform::CopyDataEndpoint> endpoint;
  if (notify_window) {
    auto shared_sender = std::make_shared<Sender<Activation>>(std::move(sender));
    auto made = instances.create_copy_data_endpoint(
        class_name, title, [shared_sender](const platform::CopyData& data) -> std::intptr_t {
          if (data.dw_data != kInstanceRequestId) return 0;
          if (activation_request_accepted(data)) (void)shared_sender->send(Activation{});
          return 1;
        });
    if (!made) {
      return std::unexpected("Single-instance notification window failed: " + made.error().text());
    }
    endpoint = std::move(*made);
  } else {
    sender.reset();
  }
  auto lock = instances.create_named_lock(identifier + "-sim");
  if (!lock) {
    endpoint.reset();
    if (lock.error().code == platform::kErrorAlreadyExists) {
      if (notify_window && !background && instances.find_endpoint(class_name, title)) {
        std::string text = instance_request_text(request.current_directory, request.arguments);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        (void)instances.send_copy_data(class_name, title, kInstanceRequestId, bytes, 2000);
      }
      return std::unexpected(std::string(kExistingInstanceText));
    }
    return std::unexpected(
        fmt::format("Cannot establish product single instance: {} (0x{:08X})", lock.error().text(),
                    static_cast<std::uint32_t>(lock.error().hresult())));
  }
  return InstanceGuard{std::move(*lock), std::move(endpoint), identifier, std::move(receiver)};
}

}  // namespace vantrell::app
