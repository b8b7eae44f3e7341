#include "core/paste/paste_keys.h"

#include <fmt/format.h>

#include <vector>

namespace vantrell {

std::uint32_t injected_input_tag() { return kInjectedInputTag; }

platform::InputRecord tagged_key(std::uint16_t vk, std::uint32_t flags) {
  return platform::InputRecord::key(vk, flags, kInjectedInputTag);
}

Status send_input_checked(platform::Input& input, std::span<const platform::InputRecord> records) {
  const std::uint32_t total = static_cast<std::uint32_t>(records.size());
  const std::uint32_t sent = input.send_input(records);
  if (sent >= total) return {};

  // The keys the sent part left pressed, in the order they went down.
  std::vector<platform::InputRecord> held;
  for (std::uint32_t i = 0; i < sent; ++i) {
    const platform::InputRecord& r = records[i];
    if (r.kind != platform::InputRecord::Kind::Keyboard) continue;
    const std::uint32_t flags = r.ki.flags & ~platform::kKeyEventKeyUp;
    std::erase_if(held, [&](const platform::InputRecord& h) {
      return h.ki.vk == r.ki.vk && h.ki.scan == r.ki.scan && (h.ki.flags & ~platform::kKeyEventKeyUp) == flags;
    });
    if ((r.ki.flags & platform::kKeyEventKeyUp) == 0) held.push_back(r);
  }
  std::vector<platform::InputRecord> releases;
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    platform::InputRecord release = *it;
    release.ki.flags |= platform::kKeyEventKeyUp;
    releases.push_back(release);
  }
  std::string message = fmt::format("SendInput incomplete ({}/{} events)", sent, total);
  if (!releases.empty()) {
    const std::uint32_t released = input.send_input(releases);
    if (released < releases.size()) {
      message += fmt::format("; key release incomplete ({}/{})", released, releases.size());
    }
  }
  return fail(Error::other(std::move(message)));
}

}  // namespace vantrell
