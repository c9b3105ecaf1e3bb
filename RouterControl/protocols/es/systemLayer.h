#pragma once
// The system layer of ES over the LAN: the 11-byte datagram header, the messages the layer
// answers itself (acknowledgement requests, association requests, clearing the associations)
// and the association table, which remembers for every ES LAN device the address, port and
// sequence number of the last application datagram it sent, so that replies find it.
//
// Device numbers 0 to 75 are served in every table. Nothing is read past the bytes received:
// a datagram shorter than its header or than its data length is dropped and counted.
//
// Thread-safety: Parse and Configure run in the receiving task; AssociationOf, LastReference
// and the counters may be read from any task (replies leave from the tasks that close a
// response). `mutex` guards the association table and the last reference.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class SystemLayer {
 public:
  static constexpr int kHeaderBytes = 11;
  static constexpr int kMaxDatagram = 1500;
  static constexpr int kMaxData = 255;
  static constexpr std::uint16_t kLastDevice = 75;
  static constexpr int kEntries = kLastDevice + 1;
  // System-layer data bytes.
  static constexpr std::uint8_t kAckRequest = 0x00;
  static constexpr std::uint8_t kClearAssociations = 0x03;
  static constexpr std::uint8_t kAssociationRequest = 0x0B;
  static constexpr std::uint8_t kAssociationResponse = 0x0C;

  // The header of one datagram (16-bit fields big-endian on the wire).
  struct EsLanPacket {
    std::uint8_t type = 1;
    std::uint16_t destination = 0;
    std::uint16_t source = 0;
    std::array<std::uint8_t, 4> reference{};
    std::uint8_t sequence = 0;
    std::uint8_t length = 0;  // of the data that follows
  };
  // The header of `bytes` received bytes; false when fewer than kHeaderBytes.
  static bool Decode(const std::uint8_t* bytes, int length, EsLanPacket& header);
  static void Encode(const EsLanPacket& header, std::uint8_t* out);

  struct Association {
    std::uint32_t address = 0;  // network order; 0 none
    std::uint16_t port = 0;     // host order; 0 none
    std::uint8_t sequence = 0;  // the last sequence number received from the device
  };

  // Where the layer's own answers go: back to the sender of the datagram being parsed.
  class Link {
   public:
    virtual ~Link() = default;
    virtual int LanSend(const std::uint8_t* datagram, int length) = 0;
  };

  // What became of a datagram.
  enum class Verdict { kDeliver, kSystem, kShort, kOtherType, kNotServed };

  struct Counters {
    std::uint32_t systemMessages = 0;
    std::uint32_t shortDatagrams = 0;  // shorter than the header or than their data length
    std::uint32_t otherType = 0;
    std::uint32_t notServed = 0;  // destination not configured, or above 75
    std::uint32_t associations = 0;
    std::uint32_t clears = 0;
  };

  explicit SystemLayer(Link& link);

  // Takes the ES LAN devices configured on this board (the panels' ES LAN numbers) and clears
  // every association.
  void Configure();
  // The same for the device numbers given (tests, fuzzing).
  void Configure(const std::vector<std::uint16_t>& devices);

  // Parses one datagram of `length` bytes from `address` (network order) and `port`: answers a
  // system-layer message, learns the association of an application datagram's source. kDeliver
  // when its data is a body for the configured device it is addressed to.
  Verdict ParseSystemLayer(const std::uint8_t* datagram, int length, std::uint32_t address, std::uint16_t port);

  // Forgets every association's address and port (sequence numbers are kept).
  void InitAssociationTable();

  Association AssociationOf(std::uint16_t device) const;
  std::array<std::uint8_t, 4> LastReference() const;
  bool Configured(std::uint16_t device) const { return device <= kLastDevice && configured[device]; }
  int NumberOfDevices() const { return numberOfDevices; }
  Counters Count() const;

  // Shell views: with the device metrics {sent, received, send errors} per device, or the
  // configured devices and their associations.
  struct DeviceMetrics {
    std::uint32_t received = 0;
    std::uint32_t unused = 0;
    std::uint32_t sent = 0;
    std::uint32_t sendErrors = 0;
  };
  void Show(const DeviceMetrics* metrics) const;
  void Show() const;

 private:
  bool SystemLayerMessage();
  int AssociationRequest();
  void AssociationResponse();
  void SendAckResponse();
  void AddHeader(std::uint8_t length);
  int LanSend();

  Link& link;
  // The datagram being parsed.
  const std::uint8_t* datagram = nullptr;
  EsLanPacket header;
  int position = 0;  // in the data
  std::uint32_t senderAddress = 0;
  std::uint16_t senderPort = 0;
  // The answer being built.
  std::array<std::uint8_t, kHeaderBytes + 2 * kEntries + 8> answer{};

  std::array<bool, kEntries> configured{};
  int numberOfDevices = 0;
  mutable rtos::Mutex mutex;
  std::array<Association, kEntries> associations GUARDED_BY(mutex){};
  std::array<std::uint8_t, 4> lastReference GUARDED_BY(mutex){};
  Counters counters GUARDED_BY(mutex);
};

}  // namespace rc
