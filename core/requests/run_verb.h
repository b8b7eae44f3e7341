#pragma once

#include <memory>
#include <string_view>

#include "core/host/host_registrations.h"
#include "core/requests/verb_services.h"

// Runs one verb line ("clip toggle", "setting global") for hotkeys, pipes,
// the local API and the windows: records the caller's target window, parses
// the line and hands it to the handler of its family.
namespace vantrell {

// The verb's result object ({"ok": true, ...}) or its error text.
Result<json::Value> run_verb(const Host& host, const VerbServices& services, std::string_view line,
                             const VerbContext& context);

// Makes the verb runner the host's: the facts part of the host state and
// the host's run_verb service.
void register_verb_runner(HostRegistrations& registrations, std::shared_ptr<const VerbServices> services);

}  // namespace vantrell
