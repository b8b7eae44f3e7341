#include "app/host_assembly.h"

#include <memory>

#include "core/input/input_registration.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/requests/history_page.h"
#include "core/requests/run_verb.h"
#include "core/settings/host/settings_form_requests.h"

namespace vantrell::app {

HostRegistrations assemble_host_registrations() {
  HostRegistrations registrations;
  register_input_subsystem(registrations);
  register_paste_host(registrations);
  register_verb_runner(registrations, std::make_shared<const VerbServices>());
  register_settings_form_requests(registrations);
  register_history_pages(registrations, std::make_shared<const HistoryPageServices>());
  return registrations;
}

}  // namespace vantrell::app
