#pragma once

#include <cstddef>
#include <string_view>

#include "core/base/channel.h"
#include "core/host/host.h"
#include "core/host/host_services.h"

// The clipboard-change actions run one at a time, in order, on their own
// thread "clipboard-actions", started with its queue by the first job. The
// queue holds 64 jobs; queueing never waits. The thread ends once no sender
// is left (the host released) and every job has run.
namespace vantrell {

inline constexpr std::size_t kClipboardActionsCapacity = 64;
inline constexpr std::string_view kClipboardActionsFull = "剪贴板动作队列已满。";
inline constexpr std::string_view kClipboardActionsStopped = "剪贴板动作线程已停止。";
inline constexpr std::string_view kClipboardActionsStartFailed = "无法启动剪贴板动作线程：";

// Queues the job, starting the worker on first use. A job handles and
// reports its own failure.
TextResult queue_clipboard_action(const Host& host, ClipboardActionJob job);

// The worker's body: runs each job to completion until the queue has no
// sender left.
void run_clipboard_actions_worker(Receiver<ClipboardActionJob> jobs);

}  // namespace vantrell
