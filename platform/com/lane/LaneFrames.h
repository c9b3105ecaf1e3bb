#pragma once
// The frames of a connection's lane as bytes (LaneFrame in com.capnp): where this layer's
// builders lay out what the lane reads and writes without a message reader, read from the
// schemas so that it follows them; the reading of a whole frame as it came, and the writing of
// the frames the lane makes by hand (a call of plain parameters, an empty answer).

#include <capnp/common.h>
#include <kj/common.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::com {

// Marks a frame of the lane in its first word (the RPC system's frames start with their segment
// count less one, at most 511).
constexpr std::uint32_t kLaneMark = 0x80000000u;

// What the lane reads of a whole frame (its segment table first, marked or not) where this
// layer's builders laid it out (one segment, each struct right after its pointer), without a
// message reader: a call's question, object, interface and method; an answer's question and
// whether it failed. kOther for any other frame or layout, which a message reader reads.
struct CanonicalLaneFrame {
  enum Kind { kOther, kCall, kAnswer } kind = kOther;
  std::uint32_t question = 0;
  std::uint32_t object = 0;
  std::uint64_t interfaceId = 0;
  std::uint16_t methodId = 0;
  bool failed = false;
};
inline CanonicalLaneFrame readCanonicalLaneFrame(kj::ArrayPtr<const kj::byte> framed);
// Whether a call so laid out (a kCall of readCanonicalLaneFrame) has parameters of plain data
// within its segment: a struct whose pointers are null or lists of data elements (text, data,
// numbers), none far. The lane reads those without a message reader, by the library's reader
// without bounds, which reads them as a reader would; false for any other frame.
bool plainLaneCallParams(kj::ArrayPtr<const kj::byte> framed);

namespace laneframes {

// The first segment of a frame whose size is not known beforehand: most calls and answers fit,
// and a larger one grows by further segments. (The library's own default, 8 KiB, is allocated
// and cleared for every call and answer.)
constexpr capnp::uint kFrameWords = 64;

// Where this layer's builders put what the lane reads of a frame first: one segment, the
// frame's struct right after the root pointer and the union's struct (a call, an answer) right
// after the frame's pointer. Taken from the schemas, so that it follows them.
struct Layout {
  std::uint16_t frameData, framePointers, callData, callPointers, answerData, answerPointers;
  std::uint32_t frameWhich;  // the union's tag: byte offset in the frame's data
  std::uint16_t callTag, answerTag;
  std::uint32_t callQuestion, callObject, callInterface, callMethod;  // byte offsets in the call's data
  std::uint32_t answerQuestion, answerWhich;                          // byte offsets in the answer's data
  std::uint16_t failureTag;
  // A run of calls (LaneCalls), laid out as SharedLaneRun makes it.
  std::uint16_t callsTag, callsData, callsPointers;
  std::uint32_t callsFirst, callsObject, callsInterface, callsMethod;  // byte offsets in its data
  // Made of the above, once: the words a frame so laid out holds as its root pointer and as its
  // union's pointer (a call's, an answer's); and the word of its segment that holds a call's
  // parameters' pointer, 0 where the frame and the call are not laid out with one.
  std::uint64_t rootPointer, callPointer, answerPointer;
  std::size_t paramsWord;
};
Layout layoutOfSchemas();
inline const Layout& layout() {
  static const Layout l = layoutOfSchemas();
  return l;
}

// Little-endian words, as the frames hold them, at any alignment.
template <typename T>
T little(const kj::byte* p) {
  T v;
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(&v, p, sizeof v);
  } else {
    v = 0;
    for (int i = sizeof(T) - 1; i >= 0; --i) v = static_cast<T>(v << 8 | p[i]);
  }
  return v;
}
template <typename T>
void putLittle(kj::byte* p, T v) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<kj::byte>(v >> (8 * i));
  }
}
inline std::uint64_t little64(const kj::byte* p) {
  return little<std::uint64_t>(p);
}
inline std::uint32_t little32(const kj::byte* p) {
  return little<std::uint32_t>(p);
}
inline std::uint16_t little16(const kj::byte* p) {
  return little<std::uint16_t>(p);
}
inline void putLittle32(kj::byte* p, std::uint32_t v) {
  putLittle(p, v);
}

// A pointer to the struct right after it (offset 0) of `data` words and `pointers` pointers.
constexpr std::uint64_t structRightAfter(std::uint16_t data, std::uint16_t pointers) {
  return static_cast<std::uint64_t>(data) << 32 | static_cast<std::uint64_t>(pointers) << 48;
}

// A call's frame of plain parameters as this layer lays it out (readCanonicalLaneFrame reads
// it, plainCallParams finds its parameters plain): the root pointer, the frame, the call and its
// pointers, the parameters' data right after them. Where its parts lie, in bytes from its start.
struct PlainCallFrame {
  std::size_t size, questionAt, objectAt, paramsAt, paramsBytes;
};
inline PlainCallFrame plainCallFrameOf(std::size_t dataBytes) {
  const auto& l = layout();
  const std::size_t callAt = 1 + l.frameData + l.framePointers;
  const std::size_t paramsAt = callAt + l.callData + l.callPointers;
  const std::size_t dataWords = (dataBytes + 7) / 8;
  return {8 + 8 * (paramsAt + dataWords), 8 + 8 * callAt + l.callQuestion, 8 + 8 * callAt + l.callObject,
          8 + 8 * paramsAt, 8 * dataWords};
}
// Writes that frame, marked, at `f` (its size, cleared), its question and object 0.
PlainCallFrame writePlainCallFrame(kj::byte* f, std::uint64_t interfaceId, std::uint16_t methodId,
                                   kj::ArrayPtr<const kj::byte> data);
// The same but for the parameters' data (`dataBytes` of it), which lies at its place already:
// writes all before it, at `f` cleared up to that place.
PlainCallFrame writePlainCallHead(kj::byte* f, std::uint64_t interfaceId, std::uint16_t methodId,
                                  std::size_t dataBytes);

// The word a near pointer at word `i` leads to (perhaps outside the segment).
inline std::int64_t nearTarget(std::size_t i, std::uint64_t pointer) {
  return static_cast<std::int64_t>(i) + 1 + (static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer)) >> 2);
}
// The words the elements of a list of data (its element size at most 5: up to words) take.
inline std::uint64_t dataListWords(std::uint64_t pointer) {
  static constexpr std::uint8_t kBits[] = {0, 1, 8, 16, 32, 64};
  return ((pointer >> 35) * kBits[(pointer >> 32) & 7] + 63) / 64;
}

// Words `lo` to `hi` of a segment: what a struct and the lists it leads to lie in.
struct WordSpan {
  std::size_t lo = ~std::size_t{0}, hi = 0;
  void take(std::size_t from, std::size_t to) {
    lo = from < lo ? from : lo;
    hi = to > hi ? to : hi;
  }
};

// Whether the pointer at word `at` of a segment of `words` words (read whole, little-endian) is
// null or a list of data elements (bits up to words: text, data, numbers) lying in the segment,
// not far; a list's words are then `to` on, `listed` of them (`to` none for a null pointer).
constexpr std::size_t kNoList = ~std::size_t{0};
inline bool plainPointerAt(const kj::byte* segment, std::size_t words, std::size_t at, std::size_t& to,
                           std::size_t& listed) {
  const std::uint64_t pointer = little64(segment + 8 * at);
  to = kNoList;
  listed = 0;
  if (pointer == 0)
    return true;
  if ((pointer & 3) != 1 || ((pointer >> 32) & 7) > 5)
    return false;  // not a list, or one of pointers or structs
  const std::int64_t target = nearTarget(at, pointer);
  const std::uint64_t n = dataListWords(pointer);
  if (target < 0 || static_cast<std::uint64_t>(target) + n > words)
    return false;  // beyond the segment
  to = static_cast<std::size_t>(target);
  listed = static_cast<std::size_t>(n);
  return true;
}

// Whether the struct of `data` words and `pointers` pointers at word `start` of a segment of
// `words` words (read whole, little-endian) is of plain data lying in the segment: each pointer
// null or a list of data elements (plainPointerAt), none further.
// `listWords`, when given, is added the words of the lists it leads to; `span`, the words the
// struct and its lists lie in. False for anything else.
inline bool plainStructAt(const kj::byte* segment, std::size_t words, std::int64_t start, std::uint64_t data,
                          std::uint64_t pointers, std::size_t* listWords = nullptr, WordSpan* span = nullptr) {
  if (start < 0 || static_cast<std::uint64_t>(start) + data + pointers > words)
    return false;
  const std::size_t first = static_cast<std::size_t>(start) + data;
  for (std::size_t i = first, end = first + pointers; i < end; ++i) {
    std::size_t to, listed;
    if (!plainPointerAt(segment, words, i, to, listed))
      return false;
    if (to == kNoList)
      continue;
    if (listWords != nullptr)
      *listWords += listed;
    if (span != nullptr)
      span->take(to, to + listed);
  }
  if (span != nullptr)
    span->take(static_cast<std::size_t>(start), first + pointers);
  return true;
}

// The same for `count` such structs one after another from word `start` (a list's elements, as
// a run of calls holds their parameters), looked at in one pass: the number of the first that is
// not plain, or `count` where all are, `span` then taking the words they and their lists lie in.
inline std::size_t plainStructsAt(const kj::byte* segment, std::size_t words, std::size_t start, std::size_t count,
                                  std::uint64_t data, std::uint64_t pointers, WordSpan& span) {
  const std::size_t stride = static_cast<std::size_t>(data + pointers);
  // The structs that lie within the segment, the first that does not being the first not plain.
  std::size_t fit = start > words ? 0 : count;
  if (stride != 0 && fit != 0 && (words - start) / stride < count)
    fit = (words - start) / stride;
  std::size_t lo = span.lo, hi = span.hi;
  for (std::size_t i = 0; i < fit; ++i) {
    const std::size_t first = start + i * stride + static_cast<std::size_t>(data);
    for (std::size_t at = first, end = first + static_cast<std::size_t>(pointers); at < end; ++at) {
      std::size_t to, listed;
      if (!plainPointerAt(segment, words, at, to, listed))
        return i;
      if (to == kNoList)
        continue;
      lo = to < lo ? to : lo;
      hi = to + listed > hi ? to + listed : hi;
    }
  }
  if (fit < count)
    return fit;
  span.lo = lo;
  span.hi = hi;
  if (count != 0)
    span.take(start, start + count * stride);
  return count;
}

// Whether the struct pointer at word `at` of a segment of `words` words (read whole, little-endian)
// leads to parameters of plain data lying in the segment (plainStructAt). Such parameters read
// the same by a reader without bounds (the library's unchecked pointer), which then costs no
// message reader and no bounds checks. False for anything else (valid or not), which a message
// reader reads.
inline bool plainParamsAt(const kj::byte* segment, std::size_t words, std::size_t at) {
  if (at >= words)
    return false;
  const std::uint64_t params = little64(segment + 8 * at);
  if (params == 0)
    return true;  // the parameters' defaults
  if ((params & 3) != 0)
    return false;  // not a struct pointer
  return plainStructAt(segment, words, nearTarget(at, params), (params >> 32) & 0xffff, params >> 48);
}

// The word of a lane call's segment (after the segment table) that holds its parameters'
// pointer, where the frame and the call are laid out with it; none otherwise.
inline std::optional<std::size_t> callParamsWord() {
  const std::size_t at = layout().paramsWord;
  if (at == 0)
    return std::nullopt;
  return at;
}

// Whether the call framed whole in `framed` (its first word the segment table) has plain
// parameters, at the segment's word `*paramsWord`.
inline bool plainCallParams(const kj::byte* framed, std::size_t words, std::optional<std::size_t> paramsWord) {
  return paramsWord && words > 1 && plainParamsAt(framed + 8, words - 1, *paramsWord);
}

// The frame of an answer with empty results (a notification's acknowledgement) as this layer
// builds it, framed and marked, and where its question lies in it: made once, its question set
// for each answer.
struct EmptyAnswer {
  std::vector<kj::byte> framed;
  std::size_t questionAt;
};
const EmptyAnswer& emptyAnswer();

// The frame of a run of answers with empty results (LaneAnswers) as this layer builds it, framed
// and marked, and where its first question and its count lie: made once, both set for each run.
struct AnswersRun {
  std::vector<kj::byte> framed;
  std::size_t firstAt, countAt;
};
const AnswersRun& answersRun();

}  // namespace laneframes

// Laid out as Layout says (see the declaration above); any other layout, valid or not, is read
// by a message reader. Read on every frame a connection takes in place: defined here, so that it
// is made inline where it is read.
inline CanonicalLaneFrame readCanonicalLaneFrame(kj::ArrayPtr<const kj::byte> framed) {
  using namespace laneframes;
  CanonicalLaneFrame out;
  const auto& l = layout();
  if (framed.size() < 16 || (little32(framed.begin()) & ~kLaneMark) != 0)
    return out;  // more than one segment
  const std::size_t words = little32(framed.begin() + 4);
  if (framed.size() != 8 + words * 8)
    return out;
  const kj::byte* segment = framed.begin() + 8;
  auto word = [&](std::size_t i) { return little64(segment + 8 * i); };
  const std::size_t unionPointer = 1 + l.frameData;
  if (words < unionPointer + 1 || word(0) != l.rootPointer || l.framePointers < 1)
    return out;
  const std::uint16_t which = little16(segment + 8 + l.frameWhich);
  const kj::byte* inner = segment + 8 * (unionPointer + 1);
  // The union's struct lies right after its pointer, of the size its kind is laid out with.
  auto innerLaidOut = [&](std::uint16_t data, std::uint16_t pointers, std::uint64_t pointer) {
    return words >= unionPointer + 1 + data + pointers && word(unionPointer) == pointer;
  };
  if (which == l.callTag) {
    if (!innerLaidOut(l.callData, l.callPointers, l.callPointer))
      return out;
    out.kind = CanonicalLaneFrame::kCall;
    out.question = little32(inner + l.callQuestion);
    out.object = little32(inner + l.callObject);
    out.interfaceId = little64(inner + l.callInterface);
    out.methodId = little16(inner + l.callMethod);
    return out;
  }
  if (which == l.answerTag) {
    if (!innerLaidOut(l.answerData, l.answerPointers, l.answerPointer))
      return out;
    out.kind = CanonicalLaneFrame::kAnswer;
    out.question = little32(inner + l.answerQuestion);
    out.failed = little16(inner + l.answerWhich) == l.failureTag;
  }
  return out;
}

}  // namespace platform::com
