#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform::sys {

namespace detail {
// Starts `run(work)` on a new thread that is detached from its start; `work` is the thread's
// to free. Throws std::system_error when no thread can be made (and frees `work` then).
void startDetached(void (*run)(void*), void* work, void (*free)(void*));
}  // namespace detail

// Runs `work` on a thread of its own that nobody joins, as std::thread(work).detach() would, but
// with the thread made detached at its creation: detaching a thread once it runs reads the
// thread's control block after the thread may have ended and given that block back, which a
// short thread under load does (a crash in pthread_detach). Throws std::system_error when the
// system has no thread to give.
template <class Work>
void StartDetached(Work&& work) {
  using Held = std::decay_t<Work>;
  Held* held = std::make_unique<Held>(std::forward<Work>(work)).release();  // the thread's to free
  detail::startDetached([](void* w) { (*static_cast<Held*>(w))(); }, held,
                        [](void* w) { delete static_cast<Held*>(w); });
}

}  // namespace platform::sys
