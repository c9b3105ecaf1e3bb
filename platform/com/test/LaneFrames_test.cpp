#include "platform/com/lane/LaneFrames.h"

#include <capnp/serialize.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/com/lane/RpcInternals.h"
#include "platform/com/test/LaneFixture.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

// What the lane reads of a frame without a reader, against what a reader reads of the same
// frame: frames as the layer's builders lay them out are read alike; any other layout, valid
// or not, is left to a reader (kOther).
TEST(LaneFrames, FramesLaidOutAsTheBuildersLayThemAreReadAsAReaderReadsThem) {
  using Kind = CanonicalLaneFrame::Kind;
  // The frame's bytes as they go (its segment table first, the mark set).
  auto framed = [](capnp::MessageBuilder& message) {
    auto flat = capnp::messageToFlatArray(message);
    std::vector<kj::byte> bytes(flat.asBytes().begin(), flat.asBytes().end());
    bytes[3] |= 0x80;
    return bytes;
  };
  auto call = [](capnp::MessageBuilder& m) {
    auto c = m.initRoot<schema::LaneFrame>().initCall();
    c.setQuestion(0xfedcba98);
    c.setObject(77);
    c.setInterfaceId(0x0123456789abcdefull);
    c.setMethodId(513);
    c.getParams().initAs<ITestEvents::NotifyParams>().setN(9);
  };
  auto answer = [](bool failed) {
    return [failed](capnp::MessageBuilder& m) {
      auto a = m.initRoot<schema::LaneFrame>().initAnswer();
      a.setQuestion(4097);
      if (failed)
        a.initFailure().setDescription("no");
      else
        a.initResults();
    };
  };
  struct Case {
    const char* what;
    std::function<void(capnp::MessageBuilder&)> build;
    capnp::uint firstSegmentWords;
    std::function<void(std::vector<kj::byte>&)> change;  // of the bytes, after building
    Kind kind;
  };
  const Case cases[] = {
      {"a call", call, 64, nullptr, Kind::kCall},
      {"an answer", answer(false), 64, nullptr, Kind::kAnswer},
      {"a failure", answer(true), 64, nullptr, Kind::kAnswer},
      {"a drop", [](capnp::MessageBuilder& m) { m.initRoot<schema::LaneFrame>().setDrop(3); }, 64, nullptr,
       Kind::kOther},
      {"a call in two segments", call, 3, nullptr, Kind::kOther},
      {"an answer one byte short", answer(false), 64, [](auto& b) { b.pop_back(); }, Kind::kOther},
      {"an answer claiming a word more", answer(false), 64, [](auto& b) { b[4] += 1; }, Kind::kOther},
      {"an answer's struct a word further", answer(false), 64, [](auto& b) { b[8 + 16] |= 4; }, Kind::kOther},
      {"a call whose frame has more data", call, 64, [](auto& b) { b[8 + 4] += 1; }, Kind::kOther},
      {"an empty frame", [](capnp::MessageBuilder& m) { m.initRoot<schema::LaneFrame>(); }, 64, nullptr, Kind::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    capnp::MallocMessageBuilder message(c.firstSegmentWords, capnp::AllocationStrategy::FIXED_SIZE);
    c.build(message);
    auto bytes = framed(message);
    if (c.change)
      c.change(bytes);
    const auto read = readCanonicalLaneFrame(kj::arrayPtr(bytes.data(), bytes.size()));
    ASSERT_EQ(read.kind, c.kind);
    if (read.kind == Kind::kOther)
      continue;
    // A reader of the same bytes reads the same.
    bytes[3] &= 0x7f;
    auto words = kj::heapArray<capnp::word>(bytes.size() / sizeof(capnp::word));
    std::memcpy(words.begin(), bytes.data(), bytes.size());
    capnp::FlatArrayMessageReader reader(words);
    auto root = reader.getRoot<schema::LaneFrame>();
    if (read.kind == Kind::kCall) {
      auto rc = root.getCall();
      EXPECT_EQ(read.question, rc.getQuestion());
      EXPECT_EQ(read.object, rc.getObject());
      EXPECT_EQ(read.interfaceId, rc.getInterfaceId());
      EXPECT_EQ(read.methodId, rc.getMethodId());
    } else {
      auto ra = root.getAnswer();
      EXPECT_EQ(read.question, ra.getQuestion());
      EXPECT_EQ(read.failed, ra.isFailure());
    }
  }
}

// Which calls' parameters the lane reads without a reader (plain data in the frame's segment),
// and that those read as a reader reads them: numbers, text, none at all; and which it leaves
// to a reader: a struct or a list of pointers within, parameters that are no struct, any
// pointer that leads out of the segment.
TEST(LaneFrames, PlainParametersAreReadWithoutAReaderAsAReaderReadsThem) {
  using Params = std::function<void(capnp::AnyPointer::Builder)>;
  struct Case {
    const char* what;
    Params params;
    std::function<void(std::vector<kj::byte>&, std::size_t)> change;  // of the bytes, the params' pointer at
    bool plain;
  };
  auto notify = [](capnp::AnyPointer::Builder p) { p.initAs<ITestEvents::NotifyParams>().setN(9); };
  auto echo = [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoParams>().setText("hello"); };
  // The word of a pointer in the frame's bytes (segment table first).
  auto at = [](std::vector<kj::byte>& b, std::size_t word) { return b.data() + 8 + 8 * word; };
  const Case cases[] = {
      {"numbers", notify, nullptr, true},
      {"a text", echo, nullptr, true},
      {"no text", [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoParams>(); }, nullptr, true},
      {"no parameters", [](capnp::AnyPointer::Builder) {}, nullptr, true},
      {"a struct within", [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoResults>().initStatus(); }, nullptr,
       false},
      {"a list of texts", [](capnp::AnyPointer::Builder p) { p.initAs<capnp::List<capnp::Text>>(2); }, nullptr, false},
      {"a text running out of the segment", echo,
       [&](std::vector<kj::byte>& b, std::size_t params) {
         // The text's pointer is the struct's (of no data) first word, right after the params' pointer.
         at(b, params + 1)[7] = 0x10;
       },
       false},
      {"a text before the segment", echo,
       [&](std::vector<kj::byte>& b, std::size_t params) {
         std::uint32_t low = 0xffffff00u | 1u;  // a list pointer, far back
         std::memcpy(at(b, params + 1), &low, 4);
       },
       false},
      {"a struct claiming more data than the segment", notify,
       [&](std::vector<kj::byte>& b, std::size_t params) { at(b, params)[4] = 0x40; }, false},
      {"a far pointer", notify, [&](std::vector<kj::byte>& b, std::size_t params) { at(b, params)[0] |= 2; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    capnp::MallocMessageBuilder message(64, capnp::AllocationStrategy::FIXED_SIZE);
    auto call = message.initRoot<schema::LaneFrame>().initCall();
    call.setQuestion(5);
    call.setObject(1);
    c.params(call.getParams());
    auto flat = capnp::messageToFlatArray(message);
    std::vector<kj::byte> bytes(flat.asBytes().begin(), flat.asBytes().end());
    bytes[3] |= 0x80;
    ASSERT_EQ(readCanonicalLaneFrame(kj::arrayPtr(bytes.data(), bytes.size())).kind, CanonicalLaneFrame::kCall);
    // The root, the frame's data and pointer, the call's data: then the parameters' pointer.
    const auto frameData = capnp::Schema::from<schema::LaneFrame>().getProto().getStruct().getDataWordCount();
    const auto callData = capnp::Schema::from<schema::LaneCall>().getProto().getStruct().getDataWordCount();
    const std::size_t params = 2 + frameData + callData;
    if (c.change)
      c.change(bytes, params);
    EXPECT_EQ(plainLaneCallParams(kj::arrayPtr(bytes.data(), bytes.size())), c.plain);
    if (!c.plain)
      continue;
    // Read without bounds, as the lane reads them, and by a reader: alike.
    auto words = kj::heapArray<capnp::word>(bytes.size() / sizeof(capnp::word));
    std::memcpy(words.begin(), bytes.data(), bytes.size());
    words.asBytes()[3] &= 0x7f;
    capnp::AnyPointer::Reader unbounded = detail::unboundedPointer(&words[1 + params]);
    capnp::FlatArrayMessageReader reader(words);
    auto read = reader.getRoot<schema::LaneFrame>().getCall().getParams();
    EXPECT_EQ(unbounded.getAs<ITestEvents::NotifyParams>().getN(), read.getAs<ITestEvents::NotifyParams>().getN());
    EXPECT_EQ(unbounded.getAs<ITest::EchoParams>().getText(), read.getAs<ITest::EchoParams>().getText());
  }
}

// A frame as the lane writes it, in words a message reader reads (the lane's mark cleared).
kj::Array<capnp::word> UnmarkedWordsOf(const std::vector<kj::byte>& framed) {
  auto words = kj::heapArray<capnp::word>(framed.size() / sizeof(capnp::word));
  std::memcpy(words.begin(), framed.data(), framed.size());
  words.asBytes()[3] &= 0x7f;
  return words;
}

// The frames the lane writes by hand read as a message reader reads them: a call of plain
// parameters (of no data, a word, several, more than a small frame holds) as the call with its
// interface, method, question, object and data, canonically laid out with plain parameters;
// the empty answer as an answer with empty results, of the question set where it says.
// A run's structs looked at in one pass are found plain as each looked at alone finds it: the
// first not plain is the first each look refuses, and the words all lie in are the same. Over
// segments whose words are drawn from pointers of every kind (null, a text in or beyond the
// segment, before it, a list of pointers or of structs, a struct, a far pointer), and every start,
// count and layout that fits in them.
TEST(LaneFrames, StructsOfARunLookedAtInOnePassAreFoundAsEachAlone) {
  const std::uint64_t kinds[] = {
      0,
      0x0000000a'00000001ull,  // a text of 10 bytes, right after its pointer
      0x000000ff'00000001ull,  // a text of 255 bytes
      0x0000000a'fffffffdull,  // a text of 10 bytes, a word before its pointer
      0x0000000a'fffffff1ull,  // ... four words before
      0x00000016'00000001ull,  // a list of 2 pointers
      0x00000017'00000001ull,  // a list of structs
      0x00010001'00000000ull,  // a struct
      0x00000001'00000002ull,  // a far pointer
      0x00000025'00000001ull,  // a list of 4 words
      0x12345678'9abcdef0ull,  // data
  };
  constexpr std::size_t kWords = 10;
  std::uint64_t draw = 0x9e3779b97f4a7c15ull;
  for (int segmentDrawn = 0; segmentDrawn < 300; ++segmentDrawn) {
    std::vector<kj::byte> segment(8 * kWords);
    for (std::size_t w = 0; w < kWords; ++w) {
      draw = draw * 6364136223846793005ull + 1442695040888963407ull;
      laneframes::putLittle(segment.data() + 8 * w, kinds[(draw >> 33) % std::size(kinds)]);
    }
    for (std::uint64_t data = 0; data <= 2; ++data)
      for (std::uint64_t pointers = 0; pointers <= 2; ++pointers)
        for (std::size_t start = 0; start <= kWords + 1; ++start)
          for (std::size_t count = 0; count <= 5; ++count) {
            std::size_t each = 0;
            laneframes::WordSpan eachSpan;
            while (each < count &&
                   laneframes::plainStructAt(segment.data(), kWords,
                                             static_cast<std::int64_t>(start + each * (data + pointers)), data,
                                             pointers, nullptr, &eachSpan))
              ++each;
            laneframes::WordSpan span;
            const auto found = laneframes::plainStructsAt(segment.data(), kWords, start, count, data, pointers, span);
            ASSERT_EQ(found, each) << segmentDrawn << " " << data << " " << pointers << " " << start << " " << count;
            if (found == count && count != 0) {
              EXPECT_EQ(span.lo, eachSpan.lo);
              EXPECT_EQ(span.hi, eachSpan.hi);
            }
          }
  }
}

TEST(LaneFrames, FramesWrittenByHandReadAsAMessageReaderReadsThem) {
  for (std::size_t bytes : {0, 4, 8, 20, 300}) {
    SCOPED_TRACE(bytes);
    std::vector<kj::byte> data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<kj::byte>(i * 7 + 1);
    const auto at = laneframes::plainCallFrameOf(bytes);
    std::vector<kj::byte> framed(at.size);
    const auto written = laneframes::writePlainCallFrame(framed.data(), 0x1234567890abcdefull, 3,
                                                         kj::arrayPtr(data.data(), data.size()));
    EXPECT_EQ(written.size, at.size);
    laneframes::putLittle32(framed.data() + at.questionAt, 77);
    laneframes::putLittle32(framed.data() + at.objectAt, 5);
    const auto read = readCanonicalLaneFrame(kj::arrayPtr(framed.data(), framed.size()));
    ASSERT_EQ(read.kind, CanonicalLaneFrame::kCall);
    EXPECT_EQ(read.question, 77u);
    EXPECT_EQ(read.object, 5u);
    EXPECT_EQ(read.interfaceId, 0x1234567890abcdefull);
    EXPECT_EQ(read.methodId, 3u);
    EXPECT_TRUE(plainLaneCallParams(kj::arrayPtr(framed.data(), framed.size())));
    auto words = UnmarkedWordsOf(framed);
    capnp::FlatArrayMessageReader reader(words);
    auto call = reader.getRoot<schema::LaneFrame>().getCall();
    EXPECT_EQ(call.getQuestion(), 77u);
    EXPECT_EQ(call.getObject(), 5u);
    EXPECT_EQ(call.getInterfaceId(), 0x1234567890abcdefull);
    EXPECT_EQ(call.getMethodId(), 3u);
    auto params = call.getParams().getAs<capnp::AnyStruct>();
    EXPECT_EQ(params.getPointerSection().size(), 0u);
    auto section = params.getDataSection();
    ASSERT_EQ(section.size(), (bytes + 7) / 8 * 8);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), section.begin()));
    EXPECT_TRUE(std::all_of(section.begin() + bytes, section.end(), [](kj::byte b) { return b == 0; }));
  }
  auto empty = laneframes::emptyAnswer().framed;
  laneframes::putLittle32(empty.data() + laneframes::emptyAnswer().questionAt, 9);
  const auto read = readCanonicalLaneFrame(kj::arrayPtr(empty.data(), empty.size()));
  ASSERT_EQ(read.kind, CanonicalLaneFrame::kAnswer);
  EXPECT_EQ(read.question, 9u);
  EXPECT_FALSE(read.failed);
  auto words = UnmarkedWordsOf(empty);
  capnp::FlatArrayMessageReader reader(words);
  auto answer = reader.getRoot<schema::LaneFrame>().getAnswer();
  EXPECT_EQ(answer.getQuestion(), 9u);
  EXPECT_TRUE(answer.isResults());
  // A run of answers, made once and set for each run, is what the library builds for it.
  const std::pair<std::uint32_t, std::uint32_t> runs[] = {
      {0, 2}, {1, 64}, {0xfffffff0u, 4096}, {0xffffffffu, 0xffffffffu}};
  for (const auto& [first, count] : runs) {
    SCOPED_TRACE(first);
    auto framed = laneframes::answersRun().framed;
    laneframes::putLittle32(framed.data() + laneframes::answersRun().firstAt, first);
    laneframes::putLittle32(framed.data() + laneframes::answersRun().countAt, count);
    capnp::MallocMessageBuilder built(8);
    auto run = built.initRoot<schema::LaneFrame>().initAnswers();
    run.setFirst(first);
    run.setCount(count);
    auto builtWords = capnp::messageToFlatArray(built);
    std::vector<kj::byte> want(builtWords.asBytes().begin(), builtWords.asBytes().end());
    want[3] |= 0x80;
    EXPECT_EQ(framed, want);
  }
}

}  // namespace
}  // namespace platform::com
