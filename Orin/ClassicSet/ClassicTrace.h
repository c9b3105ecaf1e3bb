#pragma once

namespace orin::classic {

// The library's start-up in the calling thread: creates the thread's trace filter for the
// component "ClassicSet" (its switches come from the settings store) and routes the library's
// trace to it. Call once per thread before the first object of the library is made there;
// without it the library traces nothing.
void startTracing();

}  // namespace orin::classic
