#include "ui/content/native_drop_writes.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace vantrell::ui {
namespace {

struct DropWriteRegistry {
  std::mutex mutex;
  std::vector<std::shared_ptr<DropWriteState>> pending;
  bool exiting = false;
};

DropWriteRegistry& registry() {
  static DropWriteRegistry instance;
  return instance;
}

}  // namespace

AcceptedDropWrite::~AcceptedDropWrite() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  if (std::holds_alternative<DropWritePending>(state_->status)) {
    state_->status = DropWriteFailed{std::string(kDropWriteInterruptedMessage)};
  }
}

void set_drop_writes_exiting(bool exiting) {
  std::lock_guard lock(registry().mutex);
  registry().exiting = exiting;
}

std::variant<AcceptedDropWrite, std::string> begin_accepted_drop_write() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.exiting) return std::string(kDropWritesExitingMessage);
  auto state = std::make_shared<DropWriteState>();
  r.pending.push_back(state);
  return AcceptedDropWrite(std::move(state));
}

void finish_accepted_drop_write(AcceptedDropWrite write, const Status& outcome) {
  std::shared_ptr<DropWriteState> state = write.state();
  if (!state) return;
  {
    std::lock_guard lock(state->mutex);
    if (outcome) {
      state->status = DropWriteSucceeded{};
    } else {
      state->status = DropWriteFailed{outcome.error().message};
    }
  }
  if (outcome) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.pending, state);
  }
}

Task<std::optional<std::string>> wait_for_accepted_drop_writes(AsyncApp app) {
  std::vector<std::shared_ptr<DropWriteState>> snapshot;
  {
    std::lock_guard lock(registry().mutex);
    snapshot = registry().pending;
  }
  std::vector<std::string> messages;
  for (const auto& state : snapshot) {
    while (true) {
      DropWriteStatus status;
      {
        std::lock_guard lock(state->mutex);
        status = state->status;
      }
      if (std::holds_alternative<DropWritePending>(status)) {
        if (!app.get()) co_return std::nullopt;
        co_await app.timer(std::chrono::milliseconds(10));
        continue;
      }
      if (const auto* failed = std::get_if<DropWriteFailed>(&status)) messages.push_back(failed->message);
      break;
    }
  }
  {
    std::lock_guard lock(registry().mutex);
    std::erase_if(registry().pending, [&](const auto& state) {
      return std::find(snapshot.begin(), snapshot.end(), state) != snapshot.end();
    });
  }
  if (messages.empty()) co_return std::nullopt;
  std::string joined = messages.front();
  for (std::size_t i = 1; i < messages.size(); ++i) joined += "\n" + messages[i];
  co_return joined;
}

}  // namespace vantrell::ui
