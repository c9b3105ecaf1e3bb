#include "platform/com/lane/LaneQuestions.h"

#include <algorithm>

namespace platform::com {

std::uint32_t LaneQuestions::add(LaneWaiting waiting) {
  const auto question = next_++;
  ring_.push_back(Run{kj::mv(waiting), question, 1});
  moveAside(question);
  return question;
}

std::uint32_t LaneQuestions::addTold(LaneAnswered& told) {
  const auto question = next_++;
  if (!ring_.empty()) {
    auto& last = ring_.back();
    if (last.waiting.told.get() == &told && last.first + last.count == question) {
      ++last.count;
      moveAside(question);
      return question;
    }
  }
  ring_.push_back(Run{LaneWaiting{{}, kj::addRef(told)}, question, 1});
  moveAside(question);
  return question;
}

std::uint32_t LaneQuestions::addToldRun(LaneAnswered& told, std::uint32_t count) {
  const auto first = addTold(told);
  if (count > 1) {
    // The run addTold left last holds the first; the others follow it in turn.
    ring_.back().count += count - 1;
    next_ += count - 1;
    moveAside(next_ - 1);
  }
  return first;
}

// The questions asked kQuestionRing or more before `newest` move aside, one by one.
void LaneQuestions::moveAside(std::uint32_t newest) {
  while (!ring_.empty() && newest - ring_.front().first >= kQuestionRing) {
    auto& oldest = ring_.front();
    if (oldest.count == 1) {
      aside_.insert_or_assign(oldest.first, kj::mv(oldest.waiting));
      ring_.pop_front();
      continue;
    }
    aside_.insert_or_assign(oldest.first, LaneWaiting{{}, kj::addRef(*oldest.waiting.told)});
    ++oldest.first;
    --oldest.count;
  }
}

// The run of the ring holding `question`, or the ring's end.
std::deque<LaneQuestions::Run>::iterator LaneQuestions::locate(std::uint32_t question) {
  auto holds = [question](const Run& r) { return question - r.first < r.count; };
  if (ring_.empty())
    return ring_.end();
  if (holds(ring_.front()))
    return ring_.begin();
  if (holds(ring_.back()))
    return ring_.end() - 1;
  // By the questions' distance from the oldest (their numbers may wrap).
  const std::uint32_t base = ring_.front().first;
  const std::uint32_t at = question - base;
  if (at >= next_ - base)
    return ring_.end();
  auto it = std::upper_bound(ring_.begin(), ring_.end(), at,
                             [base](std::uint32_t a, const Run& r) { return a < r.first - base; });
  if (it == ring_.begin())
    return ring_.end();
  --it;
  return holds(*it) ? it : ring_.end();
}

// The question of a told run taken out of it: the run shrinks, or parts in two around it.
kj::Own<LaneAnswered> LaneQuestions::takeOne(std::deque<Run>::iterator run, std::uint32_t question) {
  if (run->count == 1) {
    auto told = kj::mv(run->waiting.told);
    ring_.erase(run);
    return told;
  }
  auto told = kj::addRef(*run->waiting.told);
  if (question == run->first) {
    ++run->first;
    --run->count;
    return told;
  }
  const std::uint32_t after = run->first + run->count - (question + 1);
  run->count = question - run->first;
  if (after > 0)
    ring_.insert(run + 1, Run{LaneWaiting{{}, kj::addRef(*told)}, question + 1, after});
  return told;
}

kj::Maybe<LaneWaiting> LaneQuestions::take(std::uint32_t question) {
  auto run = locate(question);
  if (run != ring_.end()) {
    if (run->waiting.told.get() != nullptr)
      return LaneWaiting{{}, takeOne(run, question)};
    auto waiting = kj::mv(run->waiting);
    ring_.erase(run);
    return kj::mv(waiting);
  }
  auto it = aside_.find(question);
  if (it == aside_.end())
    return nullptr;
  auto waiting = kj::mv(it->second);
  aside_.erase(it);
  return kj::mv(waiting);
}

kj::Own<LaneAnswered> LaneQuestions::takeTold(std::uint32_t question) {
  auto run = locate(question);
  if (run != ring_.end()) {
    if (run->waiting.told.get() == nullptr)
      return {};
    return takeOne(run, question);
  }
  auto it = aside_.find(question);
  if (it == aside_.end() || it->second.told.get() == nullptr)
    return {};
  auto told = kj::mv(it->second.told);
  aside_.erase(it);
  return told;
}

bool LaneQuestions::takeToldRun(std::uint32_t first, std::uint32_t count,
                                std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>>& runs) {
  runs.clear();
  if (count == 0 || ring_.empty() || ring_.front().first != first)
    return false;
  // The ring's runs from the oldest cover the answers' run, with no question in it answered or
  // waited for by a promise.
  std::size_t touched = 0;
  for (std::uint32_t expected = first, left = count; left > 0; ++touched) {
    if (touched == ring_.size())
      return false;
    const auto& run = ring_[touched];
    if (run.first != expected || run.waiting.told.get() == nullptr)
      return false;
    const std::uint32_t n = std::min(run.count, left);
    expected += n;
    left -= n;
  }
  // Each run covered whole goes; one covered in part (the last) keeps its later questions.
  std::size_t whole = 0;
  std::uint32_t left = count;
  for (std::size_t i = 0; i < touched; ++i) {
    auto& run = ring_[i];
    const std::uint32_t n = std::min(run.count, left);
    left -= n;
    kj::Own<LaneAnswered> told;
    if (n == run.count) {
      told = kj::mv(run.waiting.told);
      ++whole;
    } else {
      told = kj::addRef(*run.waiting.told);
      run.first += n;
      run.count -= n;
    }
    if (!runs.empty() && runs.back().first.get() == told.get())
      runs.back().second += n;
    else
      runs.emplace_back(kj::mv(told), n);
  }
  ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(whole));
  return true;
}

std::vector<std::pair<LaneWaiting, std::uint32_t>> LaneQuestions::takeAll() {
  std::vector<std::pair<LaneWaiting, std::uint32_t>> all;
  for (auto& [question, waiting] : aside_) all.emplace_back(kj::mv(waiting), 1);
  for (auto& run : ring_) all.emplace_back(kj::mv(run.waiting), run.count);
  ring_.clear();
  aside_.clear();
  return all;
}

namespace {
thread_local TellNextLaneAnswer* tellNext = nullptr;
}  // namespace

TellNextLaneAnswer::TellNextLaneAnswer(LaneAnswered& told) : told_(&told), outer_(tellNext) {
  tellNext = this;
}

TellNextLaneAnswer::~TellNextLaneAnswer() {
  tellNext = outer_;
}

kj::Maybe<kj::Own<LaneAnswered>> TellNextLaneAnswer::take() {
  auto* next = tellNext;
  if (next == nullptr || next->taken_)
    return nullptr;
  next->taken_ = true;
  return kj::addRef(*next->told_);
}

}  // namespace platform::com
