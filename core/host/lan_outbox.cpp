#include "core/host/lan_outbox.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/host/open_host.h"

namespace vantrell {

void start_lan_outbox_worker(const Host& host, Receiver<LanOutboxSignal> receiver, LanOutboxPass pass) {
  std::weak_ptr<HostShared> weak_shared = host.shared;
  std::weak_ptr<HostCells> weak_cells = host.cells;
  const std::uint16_t api_port = host.api_port;
  Clock& clock = host.shared->clock;
  try {
    std::thread thread = spawn_named_thread(
        "lan-outbox", [weak_shared, weak_cells, api_port, &clock, receiver = std::move(receiver),
                       pass = std::move(pass)]() mutable {
          for (;;) {
            auto signal = receiver.recv_until(clock.deadline_after(kLanOutboxWait));
            if (!signal && signal.error() == RecvError::Disconnected) return;
            std::optional<Host> current = upgrade_host(weak_shared, weak_cells, api_port);
            if (!current) return;
            if (pass) pass(*current);
          }
        });
    host.shared->runtime->adopt(std::move(thread));
  } catch (const std::exception& error) {
    log::target("vantrell_core::host").warn("Could not start the LAN outbox worker error={}", error.what());
  }
}

void deliver_outbox_batch(const Host& host, const std::vector<std::string>& message_ids,
                          const std::function<LanDeliverySettings()>& read_settings,
                          const std::function<void(const Host& host, const std::string& message_id)>& deliver) {
  if (message_ids.empty() || !read_settings || !deliver) return;
  const LanDeliverySettings settings = read_settings();
  if (!settings.enabled) return;
  const std::size_t batch = static_cast<std::size_t>(std::max(settings.max_parallel_deliveries, 1));
  for (std::size_t start = 0; start < message_ids.size(); start += batch) {
    const std::size_t end = std::min(message_ids.size(), start + batch);
    std::vector<std::thread> deliveries;
    for (std::size_t i = start; i < end; ++i) {
      try {
        deliveries.emplace_back([&host, &deliver, &id = message_ids[i]] { deliver(host, id); });
      } catch (const std::exception& error) {
        log::target("vantrell_core::host").warn("Could not start a LAN delivery error={}", error.what());
      }
    }
    for (std::thread& delivery : deliveries) delivery.join();
  }
}

}  // namespace vantrell
