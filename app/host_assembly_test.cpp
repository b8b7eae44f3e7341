#include "app/host_assembly.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>

#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/window_state_writer.h"

namespace vantrell::app {
namespace {

TEST(HostAssembly, TheProgramAnswersTheHistoryPages) {
  const HostRegistrations registrations = assemble_host_registrations();
  for (const char* method : {"clip.items.search", "clip.webSession.create", "clip.webSession.delete"}) {
    EXPECT_TRUE(registrations.services.request_handlers.contains(method)) << method;
  }
}

TEST(HostAssembly, TheProgramKeepsItsWindowRegistry) {
  const HostRegistrations registrations = assemble_host_registrations();
  std::set<std::type_index> parts;
  for (const auto& part : registrations.state_parts) parts.insert(part.type);
  EXPECT_TRUE(parts.contains(typeid(HostWindowRegistry)));
  EXPECT_TRUE(parts.contains(typeid(WindowStateWriterSlot)));
  EXPECT_TRUE(registrations.services.save_final_window_state);
}

}  // namespace
}  // namespace vantrell::app
