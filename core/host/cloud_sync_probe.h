#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/pipe_rpc/tovrask_rpc.h"

// The cloud-sync probe: asks the automation host over the pipe link which
// protocol it speaks and whether it holds a sync manifest. It changes
// nothing on either side and never fails as a whole.
namespace vantrell {

inline constexpr std::string_view kCloudManifestKey = "vyx/states/sync/manifest";
inline constexpr std::int64_t kFirstCloudSyncProtocolVersion = 8;

json::Value probe_cloud_sync(TovraskConnections& registry, bool include_manifest);

}  // namespace vantrell
