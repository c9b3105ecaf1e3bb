#pragma once
// The base of the configuration server's components: a suite component that knows its
// controlling object. A component made inside a set-file component (its outer object)
// keeps that component alive while it lives and reads its named set.

#include <capnp/capability.h>

#include <memory>

#include "suite/lib/common/CUnknown.h"

namespace suite::setup {

// What an outer object offers the components made inside it.
class OuterObject {
 public:
  virtual ~OuterObject() = default;
  // A reference that keeps the outer object alive.
  virtual capnp::Capability::Client KeepAlive() = 0;
};

// A component's controlling object and, when that is an outer object, the reference that keeps
// it alive: made and let go out of line, once for every class of component.
class OuterLink {
 public:
  explicit OuterLink(common::CUnknown* outer);
  ~OuterLink();
  OuterLink(const OuterLink&) = delete;
  OuterLink& operator=(const OuterLink&) = delete;

  common::CUnknown* get() const { return outer_; }

 private:
  common::CUnknown* outer_;
  std::unique_ptr<capnp::Capability::Client> ref_;
};

template <typename I>
class ConfigComponent : public common::CvComponent<I> {
 public:
  explicit ConfigComponent(common::CUnknown* outer) : outer_(outer) {}

 protected:
  // The controlling object: the outer object, or null for a component of its own.
  common::CUnknown* Outer() const { return outer_.get(); }

 private:
  OuterLink outer_;
};

}  // namespace suite::setup
