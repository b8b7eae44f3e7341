#include "app/host_assembly.h"

#include <gtest/gtest.h>

namespace vantrell::app {
namespace {

TEST(HostAssembly, TheProgramAnswersTheHistoryPages) {
  const HostRegistrations registrations = assemble_host_registrations();
  for (const char* method : {"clip.items.search", "clip.webSession.create", "clip.webSession.delete"}) {
    EXPECT_TRUE(registrations.services.request_handlers.contains(method)) << method;
  }
}

}  // namespace
}  // namespace vantrell::app
