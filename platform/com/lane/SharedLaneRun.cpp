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
}  // namespace

SharedLaneRun::~SharedLaneRun() {
  if (framed_.capacity() > spareFrame.capacity())
    spareFrame.swap(framed_);
}

SharedLaneRun::SharedLaneRun(kj::ArrayPtr<SharedLaneCall> calls) : calls_(calls.size()) {
  if (calls.size() < 2 || calls.size() > Lane::kMostCallsInRun)
    return;
  auto& one = calls[0];
  for (auto& c : calls)
    if (!c.plainAndCarried() || c.interfaceId() != one.interfaceId() || c.methodId() != one.methodId() ||
        c.plainData().size() != one.plainData().size() || c.ownInParams() != one.ownInParams())
      return;
  const std::size_t elementBytes = one.plainData().size();
  make(one.interfaceId(), one.methodId(), calls.size(), elementBytes, one.ownInParams(), [&](kj::byte* elements) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      std::memcpy(elements + i * elementBytes, calls[i].plainData().begin(), elementBytes);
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
  make(interfaceId, methodId, count, elementBytes, ownInParams,
       [&](kj::byte* elements) { std::memcpy(elements, data.begin(), data.size()); });
}

template <typename CopyParams>
void SharedLaneRun::make(std::uint64_t interfaceId, std::uint16_t methodId, std::size_t count, std::size_t elementBytes,
                         std::optional<std::size_t> ownInParams, CopyParams&& copyParams) {
  const auto& l = layout();
  // The root pointer, the frame, the run and its pointers, the list's tag, its elements.
  const std::size_t callsAt = 1 + l.frameData + l.framePointers;
  const std::size_t listPointerAt = callsAt + l.callsData;
  const std::size_t tagAt = listPointerAt + l.callsPointers;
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
  copyParams(f + elementsAt_);
  if (ownInParams)
    ownAt_ = elementsAt_ + *ownInParams;
  made_ = true;
}

bool SharedLaneRun::takes(const LaneTarget& sink) const {
  return made_ && sink.lane != nullptr && sink.lane->open() && sink.lane->peerTakesCallRuns();
}

void SharedLaneRun::tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own, std::size_t count) {
  count = std::min(count, calls_);
  const auto& l = layout();
  const std::size_t elementWords = elementBytes_ / 8;
  const std::size_t words = (elementsAt_ - 8) / 8 + count * elementWords;
  kj::byte* f = framed_.data();
  putLittle32(f + 4, static_cast<std::uint32_t>(words));
  // The list right after its pointer (the run's last), of `count` structs laid out after a tag.
  const std::uint64_t listWords = count * elementWords;
  putLittle(f + listAt_,
            static_cast<std::uint64_t>(l.callsPointers - 1) << 2 | 1u | std::uint64_t{7} << 32 | listWords << 35);
  putLittle(f + elementsAt_ - 8, static_cast<std::uint64_t>(count) << 2 | static_cast<std::uint64_t>(elementWords)
                                                                              << 32);
  putLittle32(f + objectAt_, sink.object);
  if (ownAt_)
    for (std::size_t i = 0; i < count; ++i) putLittle32(f + *ownAt_ + i * elementBytes_, own);
  sink.lane->tellRun(kj::arrayPtr(f, 8 + 8 * words), firstAt_, static_cast<std::uint32_t>(count), told);
}

}  // namespace detail

}  // namespace platform::com
