#pragma once
// The ES replies the ES-to-TWG bridge reads back from its translator.

#include <cstdint>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/twg/esProtocol.h"
#include "RouterControl/protocols/twg/genericDevice.h"

namespace rc {

// Shell switch esParserDebug: 1 a dump of each reply, 2 also a line per element.
extern std::int32_t esParserDebug;

// Reads framed ES replies into a GenericDevice. Every element is bounded by the packet: an
// element whose fields run past the body's end ends the walk.
class ESParser : public ESProtocol {
 public:
  struct Element {
    int kind = 0;
    int matrix = 0, level = 0, source = 0, destination = 0;
    char sourceName[8] = {}, destinationName[8] = {}, levelName[8] = {}, panelName[8] = {};
    int sizes[3] = {};
    int statusMatrix = 0;
  };

  explicit ESParser(GenericDevice* device);
  // 0, or 31 when the data is not a valid packet (the reply is ignored).
  int ParseMessage(const BoundaryInt::BoundaryMessage* message);
  // Strips the framing of a valid packet: its body moves to the start and the message's
  // length becomes the body's; other data is left as it is.
  static void RemovePacket(BoundaryInt::BoundaryMessage* message);
  int LastError() const { return lastError; }
  const Element& Record() const { return element; }

 private:
  // One element at body[at] (its code); the bytes it takes, code included.
  int ExecuteCommand(const std::uint8_t* body, int at, int end);
  int NameElement(const std::uint8_t* p, int available, int kind);
  int Preset(const std::uint8_t* p, int available);

  Element element;
  bool itemResponse = false;
  bool begin = false;
  int lastError = 0;
  GenericDevice* device;
};

}  // namespace rc
