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
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <capnp/capability.h>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "suite/lib/common/CUnknown.h"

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

template <typename Context>
struct CallTypes;
template <typename P, typename R>
struct CallTypes<capnp::CallContext<P, R>> {
  using Params = typename P::Reader;
  using Results = typename R::Builder;
};

template <typename Context>
using ResultsOf = typename CallTypes<Context>::Results;

namespace detail {

// One step of an accessor, kept by value. A step that is trivially copyable and fits within is
// kept in place, so that it has no copy, move or destruction of its own to compile (an
// accessor's steps hold member pointers, numbers and texts' pointers); any other is kept on the
// heap, shared by the copies.
template <typename Signature>
class Step;
template <typename R, typename... A>
class Step<R(A...)> {
 public:
  Step() = default;
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Step>)
  Step(F f) {
    if constexpr (std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(room_) &&
                  alignof(F) <= alignof(std::max_align_t)) {
      ::new (static_cast<void*>(room_)) F(f);
      call_ = [](const Step& s, A... a) -> R { return (*std::launder(reinterpret_cast<const F*>(s.room_)))(a...); };
    } else {
      heap_ = std::make_shared<F>(std::move(f));
      call_ = [](const Step& s, A... a) -> R { return (*static_cast<const F*>(s.heap_.get()))(a...); };
    }
  }
  explicit operator bool() const { return call_ != nullptr; }
  R operator()(A... a) const { return call_(*this, a...); }

 private:
  alignas(std::max_align_t) unsigned char room_[80] = {};
  std::shared_ptr<void> heap_;
  R (*call_)(const Step&, A...) = nullptr;
};

// The part of every accessor that depends neither on its table nor on its call: the writes
// before the checks, the checks, the quiet range checks and the out-parameter, held over
// the table, the call's parameters and its results as untyped pointers. Each accessor type
// adds only the typed steps it is built from, so a table interface of forty calls compiles
// the engine once, not forty times.
class AccessorEngine {
 protected:
  // Made, moved and destroyed out of line: every accessor's description builds one and moves
  // it into its place, and its vectors, map and functions would otherwise be inlined there.
  AccessorEngine();
  AccessorEngine(AccessorEngine&& other) noexcept;
  AccessorEngine& operator=(AccessorEngine&& other) noexcept;
  ~AccessorEngine();

  using Holds = Step<bool(const void* table, const void* params)>;
  using Write = Step<void(void* results)>;
  using Output = Step<void(const void* table, const void* params, void* results)>;

  void AddBefore(Write write);
  void AddTable(const char* text);
  void AddGiven(const char* text);
  void AddRange(const char* text, Holds holds);
  void AddQuiet(Holds holds, Write write);
  void SetOut(Output out) { out_ = std::move(out); }

  // An accessor needs one table check and one out-parameter (std::logic_error otherwise).
  void Validate() const;
  // What a call found: the text of the check that failed, or a quiet range check that
  // wrote its values, or neither (the out-parameter was written).
  struct Outcome {
    const char* failed = nullptr;
    bool quiet = false;
  };
  // Writes the values before the checks, makes the checks in order and, when they hold,
  // writes the out-parameter. A text a list throws ends the call as a FailureText.
  Outcome Execute(const void* table, const void* params, void* results) const;

  // Answers one call over `table`: makes the call as Execute does and writes the reply's
  // status through `status` (the results' status, made anew by each call): S_OK, or E_FAIL
  // with the failed check's text (whose error record it starts), or E_FAIL without a text
  // after a quiet range check, so that the caller's last text stays.
  using StatusOf = platform::com::schema::Status::Builder (*)(void* results);
  void Answer(const void* table, const void* params, void* results, StatusOf status) const;

  // At most `length` - 1 characters of `chars`, ended at a NUL among them.
  static std::string Clipped(std::string chars, std::uint16_t length);

 private:
  struct Condition {
    const char* text;
    Holds holds;
  };
  std::vector<Write> before_;
  std::vector<Condition> checks_;
  std::map<std::size_t, Write> quiet_;
  int tableChecks_ = 0;
  Output out_;
};

}  // namespace detail

// One accessor of a table interface over the table object `Table`, answering calls of
// `Context`. Built once per operation, for example:
//   Accessor<NetworkDescription, GetBoardNameContext>()
//       .Table("netdesctable").Given("namelen").Given("boardname")
//       .Text(&R::setNameLen, &R::setBoardName, 9, "*boardname", member)
template <typename TableT, typename Context>
class Accessor : private detail::AccessorEngine {
 public:
  using Params = typename CallTypes<Context>::Params;
  using Results = typename CallTypes<Context>::Results;

  // Writes `value` through `set` before the checks.
  template <typename T, typename V>
  Accessor&& Before(void (Results::*set)(T), V value) && {
    AddBefore([set, value](void* r) { (results(r).*set)(static_cast<T>(value)); });
    return std::move(*this);
  }
  // The check that the table object exists; every accessor makes it once.
  Accessor&& Table(const char* text) && {
    AddTable(text);
    return std::move(*this);
  }
  // An out-parameter or buffer that the call is given.
  Accessor&& Given(const char* text) && {
    AddGiven(text);
    return std::move(*this);
  }
  // A range check of the accessor's own (`holds(table, params)`), made only after the table
  // check.
  template <typename Holds>
  Accessor&& Range(const char* text, Holds holds) && {
    AddRange(text, [holds = std::move(holds)](const void* t, const void* p) -> bool { return holds(table(t), params(p)); });
    return std::move(*this);
  }

  // A range check that, when it fails, writes its values (`write(results)`) and fails the
  // call without a text of its own.
  template <typename Holds, typename W>
  Accessor&& InRange(Holds holds, W write) && {
    AddQuiet([holds = std::move(holds)](const void* t, const void* p) -> bool { return holds(table(t), params(p)); },
             [write = std::move(write)](void* r) { write(results(r)); });
    return std::move(*this);
  }

  // Out: the member's value as the setter's number type (a 16- or 32-bit number, a character).
  template <typename T, typename Member>
  Accessor&& Number(void (Results::*set)(T), Member member) && {
    SetOut([set, member](const void* t, const void* p, void* r) {
      (results(r).*set)(static_cast<T>(member(table(t), params(p))));
    });
    return std::move(*this);
  }
  // Out: a flag, 1 when the member's value is non-zero, else 0.
  template <typename T, typename Member>
  Accessor&& Flag(void (Results::*set)(T), Member member) && {
    SetOut([set, member](const void* t, const void* p, void* r) {
      (results(r).*set)(member(table(t), params(p)) ? 1 : 0);
    });
    return std::move(*this);
  }
  // Out: a text of `length` bytes counting its NUL; the length is written, the buffer's
  // allocation checked (`allocation`), then the member gives the characters (a view of
  // at most length - 1 of them; the text ends at a NUL among them).
  template <typename L, typename Member>
  Accessor&& Text(void (Results::*setLength)(L), void (Results::*setText)(capnp::Text::Reader), std::uint16_t length,
                  const char* allocation, Member member) && {
    SetOut([=](const void* t, const void* p, void* r) {
      (results(r).*setLength)(static_cast<L>(length));
      common::Check(true, allocation);
      SetText(results(r), setText, std::string(member(table(t), params(p))), length);
    });
    return std::move(*this);
  }
  // Out: a text whose size (its length + 1) depends on the table: the size is written,
  // a size of 0 fails `sizeCheck`, the allocation is checked, then the member gives it.
  template <typename L, typename Size, typename Member>
  Accessor&& SizedText(void (Results::*setLength)(L), void (Results::*setText)(capnp::Text::Reader), Size size,
                       const char* sizeCheck, const char* allocation, Member member) && {
    SetOut([=](const void* t, const void* p, void* r) {
      const auto length = static_cast<std::uint16_t>(size(table(t), params(p)));
      (results(r).*setLength)(static_cast<L>(length));
      common::Check(length != 0, sizeCheck);
      common::Check(true, allocation);
      SetText(results(r), setText, std::string(member(table(t), params(p))), length);
    });
    return std::move(*this);
  }
  // Out: written by hand (`out(table, params, results)`), for what the kinds above cannot say.
  template <typename O>
  Accessor&& Out(O out) && {
    SetOut([out = std::move(out)](const void* t, const void* p, void* r) { out(table(t), params(p), results(r)); });
    return std::move(*this);
  }
  // Out: `size` bytes from the member's pointer, with their count first.
  template <typename L, typename Member>
  Accessor&& Bytes(void (Results::*setLength)(L), void (Results::*setData)(capnp::Data::Reader), std::uint16_t size,
                   Member member) && {
    SetOut([=](const void* t, const void* p, void* r) {
      (results(r).*setLength)(static_cast<L>(size));
      const std::uint8_t* bytes = member(table(t), params(p));
      (results(r).*setData)(capnp::Data::Reader(bytes, size));
    });
    return std::move(*this);
  }

  // Answers one call over `table` (null when the class has none).
  void Run(const TableT* table, Context& context) const {
    Validate();
    auto params = context.getParams();
    auto results = context.getResults();
    Answer(table, &params, &results, [](void* r) { return static_cast<Results*>(r)->initStatus(); });
  }

 private:
  // The engine's untyped pointers as what they point at; the table is dereferenced only
  // after its check has held.
  static const TableT& table(const void* t) { return *static_cast<const TableT*>(t); }
  static const Params& params(const void* p) { return *static_cast<const Params*>(p); }
  static Results& results(void* r) { return *static_cast<Results*>(r); }

  static void SetText(Results& r, void (Results::*setText)(capnp::Text::Reader), std::string chars,
                      std::uint16_t length) {
    const std::string text = Clipped(std::move(chars), length);
    (r.*setText)(capnp::Text::Reader(text.c_str(), text.size()));
  }
};

}  // namespace suite::setup
