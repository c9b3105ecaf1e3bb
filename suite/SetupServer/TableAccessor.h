#pragma once
// The accessors of the table components, each described once and run by one engine:
//   - the values it writes before its checks (a length of -1, a CRC of 0xFFFF, a flag of
//     0), which a failed call leaves in its reply;
//   - its checks in order, each failing with its condition text: that the table object
//     exists, that an out-parameter or an allocation is given, a range check;
//   - the table member it calls and how the value goes out: a 16- or 32-bit number or a
//     character, a byte flag (0 or 1), a text whose length counts its terminating NUL
//     (the length is written before the member is called), or a byte array.
// A text the list throws (its own range check, say) ends the call with that text. What a
// description cannot say (a panel's name rules, tie-line arrays) goes out through `Out`.
//
// Over the wire every out-parameter and buffer is given, so the checks of out-parameters
// and allocations hold; they keep their place in a description so that it reads in the
// order of the interface's checks.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <capnp/capability.h>

#include "suite/common/CUnknown.h"
#include "suite/crvtabs32/io/Error.h"
#include "suite/crvtabs32/io/Names.h"

namespace suite::setup {

// A number a client passes as a signed 16-bit value, used as an unsigned record number.
inline std::uint16_t Record(std::int16_t number) {
  return static_cast<std::uint16_t>(number);
}

// An 8-character name field as handed out: cut at a NUL, blanks removed at both ends.
inline std::string StrippedName(const char* field) {
  std::string name(crvtabs::FieldText(field, 8));
  crvtabs::tstrstrip(name);
  return name;
}

// A name a client passes: its text up to the NUL, never beyond the length it gives.
inline std::string_view NameIn(std::uint16_t length, capnp::Text::Reader text) {
  std::string_view name(text.cStr(), std::min<std::size_t>(length, text.size()));
  return name.substr(0, name.find('\0'));
}

// A failure that answers E_FAIL and leaves the text a client was handed before.
struct QuietFailure {};

template <typename Context>
struct CallTypes;
template <typename P, typename R>
struct CallTypes<capnp::CallContext<P, R>> {
  using Params = typename P::Reader;
  using Results = typename R::Builder;
};

template <typename Context>
using ResultsOf = typename CallTypes<Context>::Results;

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

  // A range check that, when it fails, writes its values (`write`) and fails the call
  // without a text of its own.
  Accessor&& InRange(std::function<bool(const TableT&, const Params&)> holds, std::function<void(Results&)> write) && {
    if (tableChecks_ == 0)
      throw std::logic_error("a range check comes before the table check");
    checks_.push_back({"", [holds = std::move(holds)](const TableT* t, const Params& p) { return holds(*t, p); }});
    quiet_.emplace(checks_.size() - 1, std::move(write));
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
      SetText(r, setText, std::string(member(t, p)), length);
    };
    return std::move(*this);
  }
  // Out: a text whose size (its length + 1) depends on the table: the size is written,
  // a size of 0 fails `sizeCheck`, the allocation is checked, then the member gives it.
  template <typename L, typename Size, typename Member>
  Accessor&& SizedText(void (Results::*setLength)(L), void (Results::*setText)(capnp::Text::Reader), Size size,
                       const char* sizeCheck, const char* allocation, Member member) && {
    out_ = [=](const TableT& t, const Params& p, Results& r) {
      const auto length = static_cast<std::uint16_t>(size(t, p));
      (r.*setLength)(static_cast<L>(length));
      common::Check(length != 0, sizeCheck);
      common::Check(true, allocation);
      SetText(r, setText, std::string(member(t, p)), length);
    };
    return std::move(*this);
  }
  // Out: written by hand, for what the kinds above cannot say.
  Accessor&& Out(std::function<void(const TableT&, const Params&, Results&)> out) && {
    out_ = std::move(out);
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
    bool quiet = false;
    common::Answer(results, [&] {
      try {
        for (const auto& b : before_) b(results);
        for (std::size_t i = 0; i < checks_.size(); ++i) {
          if (checks_[i].holds(table, params))
            continue;
          if (auto q = quiet_.find(i); q != quiet_.end()) {
            q->second(results);
            throw QuietFailure{};
          }
          common::Check(false, checks_[i].text);
        }
        out_(*table, params, results);
      } catch (const crvtabs::Error& e) {
        throw common::FailureText(e.what());
      } catch (const QuietFailure&) {
        quiet = true;
      }
    });
    if (quiet)  // no text: the caller's last text stays
      results.initStatus().setCode(platform::com::E_FAIL);
  }

 private:
  // The text of at most `length` - 1 characters of `chars`, ended at a NUL among them.
  static void SetText(Results& r, void (Results::*setText)(capnp::Text::Reader), std::string chars,
                      std::uint16_t length) {
    chars.resize(std::min<std::size_t>(chars.size(), length ? length - 1u : 0u));
    chars.resize(std::min(chars.size(), chars.find('\0')));
    (r.*setText)(capnp::Text::Reader(chars.c_str(), chars.size()));
  }

  struct Condition {
    const char* text;
    std::function<bool(const TableT*, const Params&)> holds;
  };
  std::vector<std::function<void(Results&)>> before_;
  std::vector<Condition> checks_;
  std::map<std::size_t, std::function<void(Results&)>> quiet_;
  int tableChecks_ = 0;
  std::function<void(const TableT&, const Params&, Results&)> out_;
};

}  // namespace suite::setup
