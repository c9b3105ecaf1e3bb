#pragma once
// The client kit's link, under the name the controls knew it by.
#include "suite/lib/clientkit/ServerLink.h"

namespace suite::controls {
using clientkit::ServerLink;
}  // namespace suite::controls
