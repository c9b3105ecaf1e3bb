// Shared calls of one method sent to a sink as one run of calls, their frame made once for all.
#include "platform/com/lane/SharedLaneRun.h"

#include <algorithm>
#include <cstring>

#include "platform/com/lane/Lane.h"
#include "platform/com/lane/LaneFrames.h"

namespace platform::com {

namespace detail {

using namespace laneframes;

namespace {
// The room a run's frame was made in, kept for the next run of the thread: a fan-out a report
// makes one, and would otherwise take and give back as much each time.
thread_local std::vector<kj::byte> spareFrame;
// The same for where a run's calls with lists have their parameters.
std::vector<SharedLaneCall::ListParams>& spareListParams() {
  thread_local std::vector<SharedLaneCall::ListParams> spare;
  return spare;
}
}  // namespace

SharedLaneRun::~SharedLaneRun() {
  if (framed_.capacity() > spareFrame.capacity())
    spareFrame.swap(framed_);
}

SharedLaneRun::SharedLaneRun(kj::ArrayPtr<SharedLaneCall> calls) : calls_(calls.size()) {
  if (calls.size() < 2 || calls.size() > Lane::kMostCallsInRun)
    return;
  auto& one = calls[0];
  if (!one.plainAndCarried()) {
    makeWithLists(calls);
    return;
  }
  for (auto& c : calls)
    if (!c.plainAndCarried() || c.interfaceId() != one.interfaceId() || c.methodId() != one.methodId() ||
        c.plainData().size() != one.plainData().size() || c.ownInParams() != one.ownInParams())
      return;
  const std::size_t elementBytes = one.plainData().size();
  make(one.interfaceId(), one.methodId(), calls.size(), elementBytes, 0, one.ownInParams(), [&](kj::byte* elements) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      std::memcpy(elements + i * elementBytes, calls[i].plainData().begin(), elementBytes);
  });
}

// Calls of the first form whose parameters hold lists of data (a text each): their lists lie
// before the list of the calls' structs, in their order, and each struct's pointers lead back to
// its own; a run cut short (tell's `count`) leaves the lists of the calls it does not send unread.
void SharedLaneRun::makeWithLists(kj::ArrayPtr<SharedLaneCall> calls) {
  auto& one = calls[0];
  auto first = one.listParams();
  if (!first || !one.ownOffset())
    return;
  auto& params = spareListParams();
  params.clear();
  std::size_t listWords = 0;
  for (auto& c : calls) {
    auto p = c.listParams();
    if (!p || c.interfaceId() != one.interfaceId() || c.methodId() != one.methodId() || p->data != first->data ||
        p->pointers != first->pointers || c.ownOffset() != one.ownOffset())
      return;
    listWords += p->listWords;
    params.push_back(*p);
  }
  makeWithLists(one.interfaceId(), one.methodId(), kj::arrayPtr(params.data(), params.size()), listWords,
                *one.ownOffset());
}

SharedLaneRun::SharedLaneRun(std::uint64_t interfaceId, std::uint16_t methodId,
                             kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> messages, std::uint32_t ownOffset)
    : calls_(messages.size()) {
  if (messages.size() < 2 || messages.size() > Lane::kMostCallsInRun)
    return;
  auto& params = spareListParams();
  params.clear();
  std::size_t listWords = 0;
  for (const auto& m : messages) {
    // The root pointer, first, leads to the parameters' struct.
    const auto* segment = reinterpret_cast<const kj::byte*>(m.begin());
    if (m.size() == 0)
      return;
    const std::uint64_t pointer = little64(segment);
    const auto data = static_cast<std::uint16_t>((pointer >> 32) & 0xffff);
    const auto pointers = static_cast<std::uint16_t>(pointer >> 48);
    const std::int64_t at = nearTarget(0, pointer);
    std::size_t listed = 0;
    if ((pointer & 3) != 0 || pointer == 0 || !plainStructAt(segment, m.size(), at, data, pointers, &listed))
      return;
    if (!params.empty() && (data != params[0].data || pointers != params[0].pointers))
      return;
    listWords += listed;
    params.push_back({segment, static_cast<std::size_t>(at), data, pointers, listed});
  }
  if (ownOffset + 4 > 8 * static_cast<std::size_t>(params[0].data))
    return;
  makeWithLists(interfaceId, methodId, kj::arrayPtr(params.data(), params.size()), listWords, ownOffset);
}

void SharedLaneRun::makeWithLists(std::uint64_t interfaceId, std::uint16_t methodId,
                                  kj::ArrayPtr<const SharedLaneCall::ListParams> params, std::size_t listWords,
                                  std::uint32_t ownOffset) {
  const auto& first = params[0];
  if (first.data == 0 || !laneCarries(interfaceId, methodId))
    return;
  const std::uint16_t data = first.data, pointers = first.pointers;
  const std::size_t elementWords = data + pointers;
  // Frames of one notification each were no larger than its text; a run of many long texts is
  // not made beyond what one notification of the longest datagram takes, well within the message
  // limit of any peer that takes such notifications one by one.
  if (8 * (listWords + params.size() * elementWords) > kMostListRunBytes)
    return;
  withLists_ = pointers > 0;
  pointers_ = pointers;
  make(interfaceId, methodId, params.size(), 8 * elementWords, listWords, ownOffset, [&](kj::byte* elements) {
    // The lists end where the list's tag begins: they are laid from the first call's on.
    kj::byte* list = elements - 8 - 8 * listWords;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& p = params[i];
      kj::byte* element = elements + 8 * i * elementWords;
      std::memcpy(element, p.segment + 8 * p.start, 8 * elementWords);
      for (std::size_t j = 0; j < pointers; ++j) {
        kj::byte* at = element + 8 * (data + j);
        const std::uint64_t pointer = little64(at);
        if (pointer == 0)
          continue;
        const auto listed = static_cast<std::size_t>(dataListWords(pointer));
        if (listed != 0)
          std::memcpy(list, p.segment + 8 * nearTarget(p.start + data + j, pointer), 8 * listed);
        // Back from the word after the pointer to the list: a negative offset.
        const auto offset = static_cast<std::int64_t>(list - (at + 8)) / 8;
        putLittle(at, (pointer & ~std::uint64_t{0xffffffff}) |
                          static_cast<std::uint32_t>(static_cast<std::int32_t>(offset) * 4) | 1u);
        list += 8 * listed;
      }
    }
  });
}

SharedLaneRun::SharedLaneRun(std::uint64_t interfaceId, std::uint16_t methodId, kj::ArrayPtr<const kj::byte> data,
                             std::size_t count, std::optional<std::size_t> ownInParams)
    : calls_(count) {
  if (count < 2 || count > Lane::kMostCallsInRun || data.size() % (8 * count) != 0 ||
      !laneCarries(interfaceId, methodId))
    return;
  const std::size_t elementBytes = data.size() / count;
  if (ownInParams && *ownInParams + 4 > elementBytes)
    return;
  make(interfaceId, methodId, count, elementBytes, 0, ownInParams,
       [&](kj::byte* elements) { std::memcpy(elements, data.begin(), data.size()); });
}

template <typename CopyParams>
void SharedLaneRun::make(std::uint64_t interfaceId, std::uint16_t methodId, std::size_t count, std::size_t elementBytes,
                         std::size_t listWords, std::optional<std::size_t> ownInParams, CopyParams&& copyParams) {
  const auto& l = layout();
  // The root pointer, the frame, the run and its pointers, the lists the elements lead to, the
  // list's tag, its elements.
  const std::size_t callsAt = 1 + l.frameData + l.framePointers;
  const std::size_t listPointerAt = callsAt + l.callsData;
  const std::size_t tagAt = listPointerAt + l.callsPointers + listWords;
  const std::size_t elementWords = elementBytes / 8;
  const std::size_t words = tagAt + 1 + count * elementWords;
  framed_.swap(spareFrame);
  framed_.assign(8 + 8 * words, 0);
  kj::byte* f = framed_.data();
  putLittle32(f, kLaneMark);
  kj::byte* segment = f + 8;
  auto putWord = [&](std::size_t at, std::uint64_t v) { putLittle(segment + 8 * at, v); };
  putWord(0, structRightAfter(l.frameData, l.framePointers));
  putLittle(segment + 8 + l.frameWhich, l.callsTag);
  putWord(1 + l.frameData, structRightAfter(l.callsData, l.callsPointers));
  kj::byte* run = segment + 8 * callsAt;
  putLittle(run + l.callsInterface, interfaceId);
  putLittle(run + l.callsMethod, methodId);
  firstAt_ = 8 + 8 * callsAt + l.callsFirst;
  objectAt_ = 8 + 8 * callsAt + l.callsObject;
  listAt_ = 8 + 8 * listPointerAt;
  elementsAt_ = 8 + 8 * (tagAt + 1);
  elementBytes_ = elementBytes;
  listWords_ = listWords;
  copyParams(f + elementsAt_);
  if (ownInParams)
    ownAt_ = elementsAt_ + *ownInParams;
  made_ = true;
}

bool SharedLaneRun::takes(const LaneTarget& sink) const {
  return made_ && sink.lane != nullptr && sink.lane->open() &&
         (withLists_ ? sink.lane->peerTakesListCallRuns() : sink.lane->peerTakesCallRuns());
}

void SharedLaneRun::tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own, std::size_t count,
                         bool now) {
  count = std::min(count, calls_);
  const auto& l = layout();
  const std::size_t elementWords = elementBytes_ / 8;
  const std::size_t words = (elementsAt_ - 8) / 8 + count * elementWords;
  kj::byte* f = framed_.data();
  putLittle32(f + 4, static_cast<std::uint32_t>(words));
  // The list after its pointer (the run's last) and the lists its calls lead to, of `count`
  // structs laid out after a tag.
  const std::uint64_t listWords = count * elementWords;
  putLittle(f + listAt_, static_cast<std::uint64_t>(l.callsPointers - 1 + listWords_) << 2 | 1u |
                             std::uint64_t{7} << 32 | listWords << 35);
  putLittle(f + elementsAt_ - 8, static_cast<std::uint64_t>(count) << 2 |
                                     static_cast<std::uint64_t>(elementWords - pointers_) << 32 |
                                     static_cast<std::uint64_t>(pointers_) << 48);
  putLittle32(f + objectAt_, sink.object);
  if (ownAt_)
    for (std::size_t i = 0; i < count; ++i) putLittle32(f + *ownAt_ + i * elementBytes_, own);
  sink.lane->tellRun(kj::arrayPtr(f, 8 + 8 * words), firstAt_, static_cast<std::uint32_t>(count), told, now);
}

}  // namespace detail

}  // namespace platform::com
