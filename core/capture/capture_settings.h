#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

// The clipboard settings the capture consults at every change: single-byte
// cells read without a lock, and texts and the pending-clear ids behind
// their own locks. The settings writer rewrites them; the monitor reads them
// afresh for each change.
namespace vantrell {

struct SharedText {
  mutable std::mutex mutex;
  std::string text;

  std::string get() const {
    std::lock_guard lock(mutex);
    return text;
  }
  void set(std::string value) {
    std::lock_guard lock(mutex);
    text = std::move(value);
  }
};

struct SharedIdSet {
  mutable std::mutex mutex;
  std::unordered_set<std::string> ids;

  std::unordered_set<std::string> snapshot() const {
    std::lock_guard lock(mutex);
    return ids;
  }
  bool contains(const std::string& id) const {
    std::lock_guard lock(mutex);
    return ids.contains(id);
  }
  // Replaces the whole content; the old set is handed back so that it is
  // freed outside the lock.
  std::unordered_set<std::string> replace(std::unordered_set<std::string> fresh) {
    std::lock_guard lock(mutex);
    ids.swap(fresh);
    return fresh;
  }
};

struct CaptureSettingsCells {
  std::shared_ptr<std::atomic<bool>> clip_monitor_on = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<bool>> allow_duplicate_copy = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> ignore_white_space = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> collect_steps = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<SharedText> black_list = std::make_shared<SharedText>();
  std::shared_ptr<SharedText> text_process_expression = std::make_shared<SharedText>();
  std::shared_ptr<SharedIdSet> pending_clear_ids = std::make_shared<SharedIdSet>();
};

}  // namespace vantrell
