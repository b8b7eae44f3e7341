#pragma once

#include "core/json/json_value.h"

namespace vantrell {

// Sets the `status` of a LAN message from the `status` texts of its
// `deliveries`: "delivered" when all are delivered (or none has a status),
// else "partial" when some are, else "sending", "failed", "canceled" when
// one is so, in that order, else "queued". A message without a
// `deliveries` array is left as it is.
void message_status_from_deliveries(json::Value& message);

}  // namespace vantrell
