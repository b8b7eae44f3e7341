#include "http/routes.h"

namespace vantrell::http {

std::vector<Route> api_routes() {
  return {
      {"POST", "/api/rpc", rpc_route},
      {"GET", "/api/events", events_route},
      {"GET", "/api/health", health_route},
      {"GET", "/api/health/app-info", app_info_route},
      {"GET", "/api/health/data-paths", data_paths_route},
      {"GET", "/api/health/latest-log", latest_log_route},
      {"POST", "/api/health/restart", restart_route},
      {"GET", "/api/health/cloud-sync", cloud_sync_route},
      {"GET", "/api/health/tovrask", tovrask_route},
      {"GET", "/api/clip/process-filter-presets", presets_get_route},
      {"POST", "/api/clip/process-filter-presets", presets_save_route},
      {"POST", "/api/clip/process-filter-presets/import", presets_import_route},
      {"GET", "/api/clip/file-icon", file_icon_route},
      {"POST", "/api/clip/ole-drag", ole_drag_route},
      {"POST", "/api/host/verb", host_verb_route},
  };
}

}  // namespace vantrell::http
