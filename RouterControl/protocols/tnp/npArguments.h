#pragma once
// The arguments of each TNP command: the fields a parsed command left in its parser, as the
// record its router-device request carries. A pure function of the parser's store: the
// translator calls it once per command, the case tables call it directly.

#include "RouterControl/protocols/protocolTranslator.h"
#include "RouterControl/protocols/tnp/npCommandParser.h"

namespace rc::tnp {

// Fills `arguments` (which the caller zeroes) with what `command`, just parsed by `parsed`,
// carries. False for a command that carries none (arguments untouched).
bool DecodeArguments(ProtocolTranslator::PROTOCOL_COMMAND command, const NpCommandParser& parsed,
                     ProtocolTranslator::GenericDataType& arguments);

}  // namespace rc::tnp
