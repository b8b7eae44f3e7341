#include "core/base/failure_hook.h"

#include <atomic>

namespace vantrell {

namespace {
std::atomic<FailureHook> installed_hook{nullptr};
}  // namespace

FailureHook set_failure_hook(FailureHook hook) { return installed_hook.exchange(hook, std::memory_order_acq_rel); }

void report_internal_failure(const FailureInfo& info) {
  if (FailureHook hook = installed_hook.load(std::memory_order_acquire)) hook(info);
}

}  // namespace vantrell
