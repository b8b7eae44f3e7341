#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/channel.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"

// The host side of the LAN outbox: the "lan-outbox" worker, which reaches
// the host through a weak reference so that it never keeps it alive, and
// the delivery of one pass in bounded parallel batches.
namespace vantrell {

inline constexpr Nanos kLanOutboxWait = std::chrono::seconds(5);

// Starts the worker; it runs `pass` after every signal and every wait of
// kLanOutboxWait, and ends once the host is gone or the channel closed.
void start_lan_outbox_worker(const Host& host, Receiver<LanOutboxSignal> receiver, LanOutboxPass pass);

struct LanDeliverySettings {
  bool enabled = false;
  int max_parallel_deliveries = 3;
};

// Delivers the due messages in list order, at most `max_parallel_deliveries`
// at a time (each on a thread of its own); nothing when sharing is off.
void deliver_outbox_batch(const Host& host, const std::vector<std::string>& message_ids,
                          const std::function<LanDeliverySettings()>& read_settings,
                          const std::function<void(const Host& host, const std::string& message_id)>& deliver);

}  // namespace vantrell
