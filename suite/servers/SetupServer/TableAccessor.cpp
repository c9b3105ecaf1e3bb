#include "suite/servers/SetupServer/TableAccessor.h"

namespace suite::setup::detail {

AccessorEngine::AccessorEngine() = default;
AccessorEngine::AccessorEngine(AccessorEngine&& other) noexcept = default;
AccessorEngine& AccessorEngine::operator=(AccessorEngine&& other) noexcept = default;
AccessorEngine::~AccessorEngine() = default;

void AccessorEngine::AddBefore(Write write) {
  before_.push_back(std::move(write));
}

void AccessorEngine::AddTable(const char* text) {
  checks_.push_back({text, [](const void* table, const void*) { return table != nullptr; }});
  ++tableChecks_;
}

void AccessorEngine::AddGiven(const char* text) {
  checks_.push_back({text, [](const void*, const void*) { return true; }});
}

void AccessorEngine::AddRange(const char* text, Holds holds) {
  if (tableChecks_ == 0)
    throw std::logic_error(std::string("the range check ") + text + " comes before the table check");
  checks_.push_back({text, std::move(holds)});
}

void AccessorEngine::AddQuiet(Holds holds, Write write) {
  if (tableChecks_ == 0)
    throw std::logic_error("a range check comes before the table check");
  checks_.push_back({"", std::move(holds)});
  quiet_.emplace(checks_.size() - 1, std::move(write));
}

void AccessorEngine::Validate() const {
  if (tableChecks_ != 1 || !out_)
    throw std::logic_error("an accessor needs one table check and one out-parameter");
}

AccessorEngine::Outcome AccessorEngine::Execute(const void* table, const void* params, void* results) const {
  try {
    for (const auto& b : before_) b(results);
    for (std::size_t i = 0; i < checks_.size(); ++i) {
      if (checks_[i].holds(table, params))
        continue;
      if (auto q = quiet_.find(i); q != quiet_.end()) {
        q->second(results);
        return {.quiet = true};
      }
      return {.failed = checks_[i].text};
    }
    out_(table, params, results);
  } catch (const crvtabs::Error& e) {
    throw common::FailureText(e.what());
  }
  return {};
}

void AccessorEngine::Answer(const void* table, const void* params, void* results, StatusOf status) const {
  // What common::Answer writes the status through, as it would a call's results.
  struct Slot {
    void* results;
    StatusOf status;
    platform::com::schema::Status::Builder initStatus() const { return status(results); }
  };
  bool quiet = false;
  common::Answer(Slot{results, status}, [&] {
    const Outcome outcome = Execute(table, params, results);
    quiet = outcome.quiet;
    if (outcome.failed != nullptr)
      common::Check(false, outcome.failed);
  });
  if (quiet)  // no text: the caller's last text stays
    status(results).setCode(platform::com::E_FAIL);
}

std::string AccessorEngine::Clipped(std::string chars, std::uint16_t length) {
  chars.resize(std::min<std::size_t>(chars.size(), length ? length - 1u : 0u));
  chars.resize(std::min(chars.size(), chars.find('\0')));
  return chars;
}

}  // namespace suite::setup::detail
