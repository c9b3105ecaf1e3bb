// ES LAN datagrams of any bytes through the system layer of a board serving devices 3, 5 and
// 75: nothing is read past the bytes received (the datagram is a buffer of exactly those
// bytes), every answer is a whole datagram whose length byte counts its data, a datagram cut
// short teaches no association, and a body is delivered only whole and only for a served
// device.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/protocols/es/systemLayer.h"
#include "fuzz/fuzzCheck.h"

namespace {

struct Answers : rc::SystemLayer::Link {
  int LanSend(const std::uint8_t* datagram, int length) override {
    fuzz::Require(length >= rc::SystemLayer::kHeaderBytes, "an answer holds its header");
    fuzz::Require(length == rc::SystemLayer::kHeaderBytes + datagram[10], "an answer's length byte counts its data");
    ++sent;
    return 0;
  }
  int sent = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using rc::SystemLayer;
  Answers link;
  SystemLayer layer(link);
  layer.Configure({3, 5, 75});
  // A sender that is already associated: a bad datagram must not lose it.
  const std::uint8_t hello[] = {1, 0, 3, 0, 3, 0, 0, 0, 0, 1, 1, 0x22};
  layer.ParseSystemLayer(hello, sizeof hello, 0x0100007F, 4000);
  std::unique_ptr<std::uint8_t[]> datagram(new std::uint8_t[size == 0 ? 1 : size]);
  if (size != 0)
    std::memcpy(datagram.get(), data, size);
  const int length = static_cast<int>(size > SystemLayer::kMaxDatagram ? SystemLayer::kMaxDatagram : size);
  const SystemLayer::Verdict verdict = layer.ParseSystemLayer(datagram.get(), length, 0x0200007F, 5000);
  SystemLayer::EsLanPacket header;
  const bool whole =
      SystemLayer::Decode(datagram.get(), length, header) && SystemLayer::kHeaderBytes + header.length <= length;
  fuzz::Require(whole == (verdict != SystemLayer::Verdict::kShort), "only a datagram cut short is short");
  if (verdict == SystemLayer::Verdict::kShort) {
    fuzz::Require(layer.AssociationOf(3).port == 4000, "a datagram cut short loses no association");
    fuzz::Require(link.sent == 0, "a datagram cut short is not answered");
  }
  if (verdict == SystemLayer::Verdict::kDeliver)
    fuzz::Require(layer.Configured(header.destination), "only a served device's body is delivered");
  if (verdict != SystemLayer::Verdict::kSystem)
    fuzz::Require(link.sent == 0, "only system-layer messages are answered by the layer");
  return 0;
}
