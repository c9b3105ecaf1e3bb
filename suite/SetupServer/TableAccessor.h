#pragma once
// The accessors of the table components, each described once and run by one engine:
//   - the values it writes before its checks (a length of -1, a CRC of 0xFFFF, a flag of
//     0), which a failed call leaves in its reply;
//   - its checks in order, each failing with its condition text: that the table object
//     exists, that an out-parameter or an allocation is given, a range check;
//   - the table member it calls and how the value goes out: a 16- or 32-bit number or a
//     character, a byte flag (0 or 1), a text whose length counts its terminating NUL
//     (the length is written before the member is called), or a byte array.
// A text the list throws (its own range check, say) ends the call with that text.
//
// Over the wire every out-parameter and buffer is given, so the checks of out-parameters
// and allocations hold; they keep their place in a description so that it reads in the
// order of the interface's checks.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <capnp/capability.h>

#include "suite/common/CUnknown.h"
#include "suite/crvtabs32/io/Error.h"

namespace suite::setup {

template <typename Context>
struct CallTypes;
template <typename P, typename R>
struct CallTypes<capnp::CallContext<P, R>> {
  using Params = typename P::Reader;
  using Results = typename R::Builder;
};

// One accessor of a table interface over the table object `Table`, answering calls of
// `Context`. Built once per operation, for example:
//   Accessor<NetworkDescription, GetBoardNameContext>()
//       .Table("netdesctable").Given("namelen").Given("boardname")
//       .Text(&R::setNameLen, &R::setBoardName, 9, "*boardname", member)
template <typename TableT, typename Context>
class Accessor {
 public:
  using Params = typename CallTypes<Context>::Params;
  using Results = typename CallTypes<Context>::Results;

  // Writes `value` through `set` before the checks.
  template <typename T, typename V>
  Accessor&& Before(void (Results::*set)(T), V value) && {
    before_.push_back([set, value](Results& r) { (r.*set)(static_cast<T>(value)); });
    return std::move(*this);
  }
  // The check that the table object exists; every accessor makes it once.
  Accessor&& Table(const char* text) && {
    checks_.push_back({text, [](const TableT* t, const Params&) { return t != nullptr; }});
    ++tableChecks_;
    return std::move(*this);
  }
  // An out-parameter or buffer that the call is given.
  Accessor&& Given(const char* text) && {
    checks_.push_back({text, [](const TableT*, const Params&) { return true; }});
    return std::move(*this);
  }
  // A range check of the accessor's own, made only after the table check.
  Accessor&& Range(const char* text, std::function<bool(const TableT&, const Params&)> holds) && {
    if (tableChecks_ == 0)
      throw std::logic_error(std::string("the range check ") + text + " comes before the table check");
    checks_.push_back({text, [holds = std::move(holds)](const TableT* t, const Params& p) { return holds(*t, p); }});
    return std::move(*this);
  }

  // Out: the member's value as the setter's number type (a 16- or 32-bit number, a character).
  template <typename T, typename Member>
  Accessor&& Number(void (Results::*set)(T), Member member) && {
    out_ = [set, member](const TableT& t, const Params& p, Results& r) { (r.*set)(static_cast<T>(member(t, p))); };
    return std::move(*this);
  }
  // Out: a flag, 1 when the member's value is non-zero, else 0.
  template <typename T, typename Member>
  Accessor&& Flag(void (Results::*set)(T), Member member) && {
    out_ = [set, member](const TableT& t, const Params& p, Results& r) { (r.*set)(member(t, p) ? 1 : 0); };
    return std::move(*this);
  }
  // Out: a text of `length` bytes counting its NUL; the length is written, the buffer's
  // allocation checked (`allocation`), then the member gives the characters (a view of
  // at most length - 1 of them; the text ends at a NUL among them).
  template <typename L, typename Member>
  Accessor&& Text(void (Results::*setLength)(L), void (Results::*setText)(capnp::Text::Reader), std::uint16_t length,
                  const char* allocation, Member member) && {
    out_ = [=](const TableT& t, const Params& p, Results& r) {
      (r.*setLength)(static_cast<L>(length));
      common::Check(true, allocation);
      std::string_view chars = member(t, p);
      chars = chars.substr(0, std::min<std::size_t>(chars.size(), length - 1u));
      chars = chars.substr(0, chars.find('\0'));
      const std::string text(chars);
      (r.*setText)(capnp::Text::Reader(text.c_str(), text.size()));
    };
    return std::move(*this);
  }
  // Out: `size` bytes from the member's pointer, with their count first.
  template <typename L, typename Member>
  Accessor&& Bytes(void (Results::*setLength)(L), void (Results::*setData)(capnp::Data::Reader), std::uint16_t size,
                   Member member) && {
    out_ = [=](const TableT& t, const Params& p, Results& r) {
      (r.*setLength)(static_cast<L>(size));
      const std::uint8_t* bytes = member(t, p);
      (r.*setData)(capnp::Data::Reader(bytes, size));
    };
    return std::move(*this);
  }

  // Answers one call over `table` (null when the class has none).
  void Run(const TableT* table, Context& context) const {
    if (tableChecks_ != 1 || !out_)
      throw std::logic_error("an accessor needs one table check and one out-parameter");
    auto params = context.getParams();
    auto results = context.getResults();
    common::Answer(results, [&] {
      for (const auto& b : before_) b(results);
      for (const auto& c : checks_) common::Check(c.holds(table, params), c.text);
      try {
        out_(*table, params, results);
      } catch (const crvtabs::Error& e) {
        throw common::FailureText(e.what());
      }
    });
  }

 private:
  struct Condition {
    const char* text;
    std::function<bool(const TableT*, const Params&)> holds;
  };
  std::vector<std::function<void(Results&)>> before_;
  std::vector<Condition> checks_;
  int tableChecks_ = 0;
  std::function<void(const TableT&, const Params&, Results&)> out_;
};

}  // namespace suite::setup
