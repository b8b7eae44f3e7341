#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/base/error.h"
#include "ui/framework/app.h"
#include "ui/framework/task.h"

// Writes that a window accepted on a drop and performs afterwards in the
// background. The process keeps account of them so that it does not exit
// while one still runs, and so that a failed or interrupted write is
// reported when it tries to exit.
namespace vantrell::ui {

struct DropWritePending {};
struct DropWriteSucceeded {};
struct DropWriteFailed {
  std::string message;
};
using DropWriteStatus = std::variant<DropWritePending, DropWriteSucceeded, DropWriteFailed>;

struct DropWriteState {
  std::mutex mutex;
  DropWriteStatus status = DropWritePending{};
};

// One accepted write; finishing it or dropping it unfinished ends it.
class AcceptedDropWrite {
 public:
  explicit AcceptedDropWrite(std::shared_ptr<DropWriteState> state) : state_(std::move(state)) {}
  AcceptedDropWrite(AcceptedDropWrite&&) = default;
  AcceptedDropWrite& operator=(AcceptedDropWrite&&) = delete;
  AcceptedDropWrite(const AcceptedDropWrite&) = delete;
  AcceptedDropWrite& operator=(const AcceptedDropWrite&) = delete;
  ~AcceptedDropWrite();

  const std::shared_ptr<DropWriteState>& state() const { return state_; }

 private:
  std::shared_ptr<DropWriteState> state_;
};

inline constexpr std::string_view kDropWritesExitingMessage =
    "The application is waiting for accepted writes before exiting.";
inline constexpr std::string_view kDropWriteInterruptedMessage = "The native drop write worker was interrupted.";

void set_drop_writes_exiting(bool exiting);
std::variant<AcceptedDropWrite, std::string> begin_accepted_drop_write();
// `outcome` is the write's result as the host request returned it.
void finish_accepted_drop_write(AcceptedDropWrite write, const Status& outcome);
// Waits (polling every 10 ms on the UI thread's clock) for every write
// accepted so far; the messages of the failed ones, joined by line feeds.
Task<std::optional<std::string>> wait_for_accepted_drop_writes(AsyncApp app);

}  // namespace vantrell::ui
