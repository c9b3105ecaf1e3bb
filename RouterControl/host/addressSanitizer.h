#pragma once
// RC_ADDRESS_SANITIZER is defined where this build runs under the address sanitizer: GCC says
// so by a macro, clang by a feature. Code that keeps memory of its own (fibers' stacks, kept
// messages) tells the sanitizer, or leaves the keeping to the heap, where it is defined.

#if defined(__SANITIZE_ADDRESS__)
#define RC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RC_ADDRESS_SANITIZER 1
#endif
#endif
