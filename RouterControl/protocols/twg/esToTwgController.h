#pragma once
// The ES-to-TWG bridge: each TWG connection is a private ES control panel of the board. Its
// controller hands ES requests (built by ESControl) to an ES translator of the connection's
// logical panel and reads the translator's framed replies (ESParser) into the connection's
// router picture through GenericDevice.
//
// Requests are sent in the connection's task and their replies arrive within the call;
// replies the translator sends later come from other tasks and reach the picture under its
// own mutex.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/twg/genericDevice.h"

namespace rc {

class EsRtrTranslator;
class TWGRouter;

// Shell switches: esToTWGDebug one line per controller operation; esParserDebug 1 a dump of
// each reply, 2 also a line per element.
extern std::int32_t esToTWGDebug, esParserDebug, esDeviceDebug;

// The framing of a bridge packet: 0x02, n, n body bytes, a checksum that makes n, the body
// and itself add up to 0 modulo 256.
class ESProtocol {
 public:
  virtual ~ESProtocol() = default;
  // The checksum of the packet at `packet` (its length byte and body).
  static std::uint8_t ComputeSum(const std::uint8_t* packet);
  // True when `size` bytes hold a packet (0x02, n, body, checksum) whose checksum is right.
  static bool CheckSum(const std::uint8_t* packet, std::size_t size);
};

// A matrix, level, input and output; -1 encodes as all ones in its byte or word.
struct RouterElement {
  int matrix = 0, level = 0, input = 0, output = 0;
};

// The ES requests of the bridge, each written as a framed packet; each returns the packet's
// length (n + 3), or 0 when nothing was written.
class ESControl : public ESProtocol {
 public:
  static int esSwitch1(std::uint8_t* out, const RouterElement& e);
  static int esCommand1(std::uint8_t* out, const RouterElement& e, std::uint8_t code);
  static int esProtectXpt(std::uint8_t* out, const RouterElement& e) { return esCommand1(out, e, 0x7B); }
  static int esUnprotectXpt(std::uint8_t* out, const RouterElement& e) { return esCommand1(out, e, 0x7C); }
  static int esChop(std::uint8_t* out, const RouterElement& e, int secondInput);
  // preset, 0x22, code for one element.
  static int esPrstReadIF(std::uint8_t* out, const RouterElement& e, std::uint8_t code);
  static int esGetStatus(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x47); }
  static int esGetLockByStatus(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x54); }
  static int esGetSourceMnemonics(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x4E); }
  static int esGetDestMnemonics(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x4F); }
  static int esGetLevelName(std::uint8_t* out, const RouterElement& e) { return esPrstReadIF(out, e, 0x5D); }
  static int esGetMyName(std::uint8_t* out) { return esPrstReadIF(out, {}, 0x4D); }
  static int esGetMatrixSize(std::uint8_t* out) { return esPrstReadIF(out, {}, 0x5C); }
  // The 13-byte preset of an element.
  static int esAddPreset(std::uint8_t* out, const RouterElement& e);
  // Frames `body` of `n` bytes into `out`; n + 3.
  static int Frame(std::uint8_t* out, const std::uint8_t* body, int n);
};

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

class EsToTWGController : public BoundaryInt, public GenericController {
 public:
  EsToTWGController(TWGRouter* router, int panel);
  ~EsToTWGController() override;
  EsToTWGController(const EsToTWGController&) = delete;
  EsToTWGController& operator=(const EsToTWGController&) = delete;

  // The translator's replies.
  int SendMessage(BoundaryInt::BoundaryMessage* message) override;

  int GetNames() override;
  int DoTake(int source, int destination, int level) override;
  int GetMatrixSize() override;
  int GetMyName() override;
  int GetLevelName(int level) override;
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int destination, int level) override;
  int ProtectDest(int destination, int level) override;
  int Unprotect(int destination, int level) override;
  int Chop(int destination, int source1, int source2, int level) override;
  int GetResponse(char*) override { return responseLength; }

  const ESParser& Parser() const { return *parser; }

 private:
  // Sends the packet the builder wrote into the request message.
  template <class Build>
  void Send(Build build);
  void SetCurrent(int destination, int level);

  std::vector<std::uint8_t> request;
  int responseLength = 0;
  TWGRouter* router;
  std::unique_ptr<ESParser> parser;
  std::unique_ptr<EsRtrTranslator> translator;
};

}  // namespace rc
