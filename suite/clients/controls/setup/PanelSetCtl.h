#pragma once
// A set control: one named set of the active set, opened through the configuration
// server's set interface of its kind, with the questions that kind of set answers. Member 1
// (the put of SetName) loads the set of that name; a name the active set lacks raises the
// server's text and the control keeps the set it had. Every other member asks the loaded
// set one question and raises the server's text, or the question's own when the server
// gives none; asked before a set has loaded, the server answers with its text for that.
//
// A kind of set is a description (PanelSetKinds.h holds them):
//   using Interface     the server's set interface (it has openSet)
//   kInfo               its SetControlInfo: ProgIDs, names and the load's failure text
//   its questions       SetQuestion values (Property, Method), named after their members
//   kMembers            the questions as a tuple, in the order of the member table
//   kAskedOnly          (where a kind has them) questions for C++ callers alone, outside
//                       the member table
// C++ callers ask a question with ask(Kind::Question, arguments...); late binding goes
// through the member table, which begins with member 1. Used on the user-interface thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/lib/clientkit/Dispatch.h"

namespace suite::controls {

// What names a kind of set: the control's ProgID, the server component that opens the set
// and that component's name in a creation failure, the text of a failed load when the
// server gives none, and whether late binding reads the loaded set's name back (the get of
// member 1; the C++ GetSetName is there for every kind).
struct SetControlInfo {
  const char* progId;
  const char* serverProgId;
  const char* serverName;
  const char* loadFailure;
  bool nameReadable = false;
};

// One question a set answers, as a member of the control's table: its DISPID, name and
// kind, the names of its arguments (16-bit integers, all of them), its result R
// (std::int16_t, std::string or bool), the text its failure raises when the server gives
// none, and how it is asked: `request(client)` makes the request, `arguments(request,
// arguments...)` sets the arguments in it, and `read(answer)` gives the result.
template <typename R, std::size_t N, typename Request, typename Arguments, typename Read>
struct SetQuestion {
  using Result = R;
  static constexpr std::size_t kArity = N;
  std::int32_t dispid;
  const char* name;
  clientkit::MemberKind kind;
  std::array<const char*, N> params;
  const char* failure;
  Request request;
  Arguments arguments;
  Read read;
};

// The arguments of a question that has none.
struct NoArguments {
  template <typename Q>
  constexpr void operator()(Q&) const {}
};

// A question without arguments: a property that late binding reads.
template <typename R, typename Request, typename Read>
constexpr SetQuestion<R, 0, Request, NoArguments, Read> Property(std::int32_t dispid, const char* name,
                                                                 const char* failure, Request request, Read read) {
  return {dispid, name, clientkit::MemberKind::Get, {}, failure, request, {}, read};
}

// A question with arguments: a method.
template <typename R, std::size_t N, typename Request, typename Arguments, typename Read>
constexpr SetQuestion<R, N, Request, Arguments, Read> Method(std::int32_t dispid, const char* name,
                                                             const char* const (&params)[N], const char* failure,
                                                             Request request, Arguments arguments, Read read) {
  return {dispid, name, clientkit::MemberKind::Method, std::to_array(params), failure, request, arguments, read};
}

namespace detail {

// The members a set control's table begins with: the get of member 1 when `readable`
// (answering `name()`), then its put (running `load`).
std::vector<clientkit::Member> NameMembers(bool readable, std::function<std::string()> name,
                                           std::function<void(const std::string&)> load);
// Parameters of those names, each a 16-bit integer.
std::vector<clientkit::Param> IntegerParams(std::span<const char* const> names);

// Whether Q is the type of one of the questions in a kind's tuple of members.
template <typename Q, typename Tuple>
constexpr bool kOneOf = false;
template <typename Q, typename... T>
constexpr bool kOneOf<Q, const std::tuple<T...>> = (std::is_same_v<Q, T> || ...);
// Whether Q is one of the questions a kind answers C++ callers alone (its kAskedOnly).
template <typename Q, typename Kind>
constexpr bool AskedOnly() {
  if constexpr (requires { Kind::kAskedOnly; })
    return kOneOf<Q, decltype(Kind::kAskedOnly)>;
  else
    return false;
}

template <typename R>
constexpr clientkit::VarType kVarTypeOf = std::is_same_v<R, bool>          ? clientkit::VarType::Boolean
                                          : std::is_same_v<R, std::string> ? clientkit::VarType::String
                                                                           : clientkit::VarType::Integer;
inline clientkit::Variant VariantOf(std::int16_t v) {
  return clientkit::Variant::integer(v);
}
inline clientkit::Variant VariantOf(bool v) {
  return clientkit::Variant::boolean(v);
}
inline clientkit::Variant VariantOf(std::string v) {
  return clientkit::Variant::text(std::move(v));
}

}  // namespace detail

template <typename Kind>
class PanelSetCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = Kind::kInfo.progId;

  PanelSetCtl() : set_(Kind::kInfo.serverProgId, Kind::kInfo.serverName) {}

  // 1: loads the set of that name (see above).
  void SetName(const std::string& name);
  // The name of the set loaded last; empty before one has loaded.
  std::string GetSetName() const { return name_; }

  // Asks the loaded set one of its kind's questions, e.g. ask(LevelSetKind::LevelName, entry).
  template <typename Q, typename... A>
  typename Q::Result ask(const Q& question, A... args) {
    static_assert(detail::kOneOf<Q, decltype(Kind::kMembers)> || detail::AskedOnly<Q, Kind>(),
                  "a control asks only the questions of its kind");
    static_assert(sizeof...(A) == Q::kArity, "a question is asked with as many arguments as it has");
    return Ask<typename Q::Result>(
        set_, question.failure,
        [&](auto& c) {
          auto q = question.request(c);
          question.arguments(q, args...);
          return q;
        },
        question.read);
  }

  clientkit::Dispatch dispatch() override;

 private:
  template <typename Q>
  clientkit::Member member(const Q& q);
  template <typename Q, std::size_t... I>
  clientkit::Member member(const Q& q, std::index_sequence<I...>);

  ServerLink<typename Kind::Interface> set_;
  std::string name_;
};

// Defined apart from the class (not inline), so that the kinds' controls, made once in the
// controls library (PanelSetKinds.h declares them), are not compiled again by each program
// that holds one.
template <typename Kind>
void PanelSetCtl<Kind>::SetName(const std::string& name) {
  LoadSet(set_, name, Kind::kInfo.loadFailure);
  name_ = name;
}

template <typename Kind>
clientkit::Dispatch PanelSetCtl<Kind>::dispatch() {
  auto members = detail::NameMembers(
      Kind::kInfo.nameReadable, [this] { return GetSetName(); }, [this](const std::string& n) { SetName(n); });
  std::apply([&](const auto&... q) { (members.push_back(member(q)), ...); }, Kind::kMembers);
  return clientkit::Dispatch(std::move(members), {});
}

template <typename Kind>
template <typename Q>
clientkit::Member PanelSetCtl<Kind>::member(const Q& q) {
  return member(q, std::make_index_sequence<Q::kArity>());
}

template <typename Kind>
template <typename Q, std::size_t... I>
clientkit::Member PanelSetCtl<Kind>::member(const Q& q, std::index_sequence<I...>) {
  return {q.dispid,
          q.name,
          q.kind,
          detail::IntegerParams(q.params),
          detail::kVarTypeOf<typename Q::Result>,
          [this, q]([[maybe_unused]] std::span<const clientkit::Variant> a) {
            return detail::VariantOf(ask(q, a[I].toInteger()...));
          }};
}

}  // namespace suite::controls
