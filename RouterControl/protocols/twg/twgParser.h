#pragma once
// The first stage of a TWG frame: checks the frame, reads the command's fields and performs
// the command through the connection's controller (the ES bridge). Names and indexes are
// looked up in the connection's model under its mutex; the controller is called without it,
// since the ES translator's replies come back through the model.

#include <cstdint>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/protocols/twg/genericDevice.h"
#include "RouterControl/protocols/twg/twgModel.h"
#include "RouterControl/protocols/twg/twgProtocol.h"

namespace rc {

// Shell switch: not 0 traces each parsing step and failure.
extern std::int32_t twgParserDebug;

class TWGParser : public TWGProtocol {
 public:
  TWGParser(GenericController* controller, TwgModel* model, rtos::RecursiveMutex* modelMutex);
  ~TWGParser() override = default;

  // The length of the complete valid frame at `bytes` (SOH through EOT), or 0.
  static int GetCmdLen(const char* bytes, std::size_t available);
  // 0 handled, -1 frame error, -2 checksum error, -3 fields or operation failed, -4 not
  // implemented, -5 unknown command word. `frame` is NUL-terminated; its fields end at the
  // first checksum digit, which is overwritten.
  int ParseCmd(char* frame, std::size_t length);

  // At the first difference: NUL or TAB against a blank counts as equal; otherwise the
  // difference of the two characters.
  static int NameCmp(const char* a, const char* b, int n);
  bool AllLevels(std::uint32_t mask) const;
  int GetDest(const char* name);
  int GetDestLevels(const char* name, int& index, std::uint32_t& mask);
  int GetSource(const char* name);

  void SetCmd(int c) { command = c; }
  int GetCmd() const { return command; }
  void SetArg(int a) { argument = a; }
  int GetArg() const { return argument; }
  int GetResponse() const { return 0; }

 private:
  using Handler = int (TWGParser::*)(const char* text);
  int NotImplemented(const char*) { return -4; }
  int ParseTA(const char* text);
  int ParseTD(const char* text);
  int ParseTI(const char* text);
  int ParsePR(const char* text);
  int ParseUP(const char* text);
  int ParseCH(const char* text);
  int ParseQC(const char* text);
  int ParseQI(const char* text);
  int ParseQJ(const char* text);
  int ParseQE(const char* text);
  int ParseQN(const char* text);
  int ParseBK(const char* text);
  // Runs `operation` once with level -1 when the mask covers every level, else once per
  // set bit, lowest first.
  template <class Operation>
  void PerLevel(std::uint32_t mask, Operation operation);

  Handler handlers[kCommands];
  int command = 0;
  int argument = 0;
  GenericController* controller;
  TwgModel* model PT_GUARDED_BY(mutex);
  rtos::RecursiveMutex* const mutex;
};

}  // namespace rc
