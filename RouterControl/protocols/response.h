#pragma once
// The reply builder of one protocol for one device: the device adds replies and errors to
// the open message, closes it and sends it back through its channel. Used by the device's
// task only.

#include <cstdint>

#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class Response {
 public:
  using ErrorCode = std::uint32_t;
  using ErrorResponse = ProtocolTranslator::ErrorReply;

  virtual ~Response() = default;
  // Adds the reply of `command` built from `data`; 0, or -1 when it does not fit.
  virtual int AddResponse(ProtocolTranslator::PROTOCOL_COMMAND command,
                          const ProtocolTranslator::GenericDataType* data) = 0;
  virtual int Close() = 0;
  virtual int AddError(const ErrorResponse* error) = 0;
  virtual bool IfMessageOpen() = 0;
  virtual void SetEscpId(unsigned short id) = 0;
  virtual int Open() = 0;
  virtual int Send() = 0;

  void SetRestartFlag() { restart = true; }
  bool RestartFlag() const { return restart; }

 protected:
  bool restart = false;
};

}  // namespace rc
