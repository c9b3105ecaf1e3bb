#pragma once
// Clang's thread-safety annotations: which lock guards a member, which locks a function needs
// or takes. Clang checks them under -Wthread-safety (the RouterControl sources of a clang
// build); for other compilers they are empty. Only the board's own lock types (rtos::Mutex,
// rtos::RecursiveMutex and their guard) are capabilities: the standard library's are not
// annotated, so data under a std::mutex is not checked.

#if defined(__clang__)
#define CV_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define CV_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define CAPABILITY(x) CV_THREAD_ANNOTATION(capability(x))
// A type whose objects hold a lock from construction to destruction.
#define SCOPED_CAPABILITY CV_THREAD_ANNOTATION(scoped_lockable)
// A member read and written only with the lock held.
#define GUARDED_BY(x) CV_THREAD_ANNOTATION(guarded_by(x))
// A pointer member whose target is read and written only with the lock held.
#define PT_GUARDED_BY(x) CV_THREAD_ANNOTATION(pt_guarded_by(x))
// A function called with the lock held, which it leaves held.
#define REQUIRES(...) CV_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// A function that takes the lock (and returns holding it), or lets it go.
#define ACQUIRE(...) CV_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) CV_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// A function that takes the lock when it returns `result`.
#define TRY_ACQUIRE(...) CV_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// A function that must be called without the lock held (it takes it itself).
#define EXCLUDES(...) CV_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that returns a reference to the lock.
#define RETURN_CAPABILITY(x) CV_THREAD_ANNOTATION(lock_returned(x))
// A function whose locking the analysis cannot follow (said why where it is used).
#define NO_THREAD_SAFETY_ANALYSIS CV_THREAD_ANNOTATION(no_thread_safety_analysis)
