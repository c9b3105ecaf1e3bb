#pragma once
// The command side of the TNP translator: it parses one received TNP command into its
// parameter store and names the protocol-independent command its device is to run.
// Commands answered without the device ask for their reply through `Reply`.
//
// It also keeps what belongs to the panel between messages: the flags word, the echo
// flag, the interval and the changed-override flag. Used by one connection at a time
// (the translator runs under the server's message lock).

#include <cstdint>

#include "RouterControl/protocols/protocolTranslator.h"
#include "formats/tnp/npProtocol.h"

namespace rc {

class NpCommandParser : public NpProtocol {
 public:
  // The protocol-independent command a TNP command becomes (NO_COMMAND: none).
  using Request = ProtocolTranslator::PROTOCOL_COMMAND;
  static constexpr int kMaxSources = 32;
  static constexpr std::uint16_t kNoIndex = 0xFFFF;

  struct NamedSource {
    std::uint32_t mask;
    char name[kMaxNameField + 1];
  };
  struct TakeByName {
    std::uint16_t count;
    char destination[kMaxNameField + 1];
    NamedSource sources[kMaxSources];
  };
  struct IndexedSource {
    std::uint16_t index;
    std::uint32_t mask;
  };
  struct TakeByIndex {
    std::uint16_t destination;
    std::uint16_t count;
    IndexedSource sources[kMaxSources];
  };
  struct IndexParameters {
    std::int32_t level = -1, source = -1, destination = -1;
  };
  struct Subscription {
    std::uint16_t destination = kNoIndex, level = kNoIndex;
    char name[kMaxNameField + 1] = {};
  };

  // Handles one whole, sound frame (SOH through EOT, `length` bytes), which it may change:
  // the request for the device, or NO_COMMAND when the device has nothing to do (the command
  // was answered directly, needs no answer, or failed to parse).
  Request ParseCommand(char* frame, int length);

  // The index in `NpCmds` of the command being handled, and its word.
  std::int32_t GetCmd() const { return command; }
  void SetCmd(std::int32_t index) { command = index; }
  const char* CommandWord() const { return NpCmds[command].word; }
  std::int32_t GetArgument() const { return argument; }
  void SetArgument(std::int32_t value) { argument = value; }
  bool L4Echo() const { return echo; }
  void SetL4Echo(bool on) { echo = on; }
  bool ChangeOverride() const { return changed; }
  void SetChanged(bool on) { changed = on; }
  std::uint16_t GetFlags() const { return flags; }
  void SetFlags(std::uint16_t value) { flags = value; }
  std::int32_t GetInterval() const { return interval; }

  const IndexParameters& GetIndexParameters() const { return index; }
  void SetIndexParameters(const IndexParameters& p) { index = p; }
  // The destination name of a status query (empty: every destination) and its level
  // selector (-1: every level).
  const char* GetNameParameters(std::int32_t& levelSelector) const {
    levelSelector = queryLevel;
    return queryName;
  }
  const TakeByName& GetTakeByName() const { return byName; }
  const TakeByIndex& GetTakeByIndex() const { return byIndex; }
  const Subscription& GetSubscription() const { return subscription; }
  const char* GetSalvoName() const { return salvo; }

 protected:
  // Answers the current command directly with the reply of `request` (BACKGROUND,
  // ERROR_DEFINITIONS, NOT_IMPLEMENTED).
  virtual void Reply(Request request) = 0;

 private:
  using Handler = Request (NpCommandParser::*)(const char*& text);
  static const Handler handlers[kCommands];

  Request TakeA(const char*& text);
  Request TakeD(const char*& text);
  Request TakeI(const char*& text);
  Request TakeJ(const char*& text);
  Request TakeS(const char*& text);
  Request ProtectDest(const char*& text);
  Request UnProtectDest(const char*& text);
  Request ProtectByIndex(const char*& text);
  Request UnProtectByIndex(const char*& text);
  Request QueryDestName(const char*& text);
  Request QueryJustIndex(const char*& text);
  Request QueryDestI(const char*& text);
  Request QueryErrorDefs(const char*& text);
  Request QueryNames(const char*& text);
  Request Background(const char*& text);
  Request Subscribe(const char*& text);
  Request UnSubscribe(const char*& text);
  Request NotImplemented(const char*& text);
  // A destination name and one level mask, for protect and unprotect.
  bool NameAndMask(const char*& text);
  // Destination index and level mask into the first entry by index.
  void IndexAndMask(const char*& text);
  // The DS or DJ fields of a subscription: 0 for DS, 1 for DJ, -1 when they fail.
  int SubscriptionFields(const char*& text);

  std::int32_t command = 0;
  std::int32_t argument = 0;
  bool echo = true;
  bool changed = true;
  std::int32_t interval = 0;
  std::uint16_t flags = 0xFFFF;
  std::int32_t queryLevel = -1;
  char queryName[kMaxNameField + 1] = {};
  IndexParameters index;
  TakeByName byName{};
  TakeByIndex byIndex{};
  Subscription subscription;
  char salvo[kMaxNameField + 1] = {};
};

}  // namespace rc
