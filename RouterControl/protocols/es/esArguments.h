#pragma once
// The arguments of each ES command, decoded from a received body (or from the panel's preset
// pointers) into the record its router-device request carries. Pure functions over the
// body's bytes: the translator calls them once per command, the case tables and the fuzz
// targets call them directly.

#include <cstddef>
#include <cstdint>

#include "RouterControl/protocols/protocolTranslator.h"

namespace rc::es {

// The pointers a panel presets (0x60) and the commands without arguments of their own use.
struct Pointers {
  std::uint16_t matrix, level, source, destination, sequence;
};

// Bounded reads of a body of `end` bytes from `position`, which each read advances: a read
// that needs more bytes than remain takes nothing and returns false.
class BodyReader {
 public:
  BodyReader(const std::uint8_t* body, std::size_t end, std::size_t& position)
      : body(body), end(end), position(position) {}
  std::size_t Left() const { return end - position; }
  // The byte `offset` bytes on; only below Left().
  std::uint8_t Peek(std::size_t offset = 0) const { return body[position + offset]; }
  bool Take8(std::uint16_t& value);
  bool Take16(std::uint16_t& value);  // high byte first
  // A time field (4 bytes, binary or BCD) as a packed-BCD word; false also when a binary
  // byte is above 60 (nothing taken then).
  bool TakeTime(std::uint32_t& bcdTime, bool binary);
  bool TakeBytes(std::uint8_t* out, std::size_t n);

 private:
  const std::uint8_t* body;
  std::size_t end;
  std::size_t& position;
};

// Decodes the arguments `command` carries into the record of `arguments` they fill, which is
// cleared first: from the body at `in`, or from `pointers`. Returns false, the record left
// cleared, when the body ends inside them or a field is out of its range; the bytes read up
// to the field that failed stay taken. A command without arguments reads and sets nothing
// and returns true. `binaryTime`: the panel sends binary time bytes (es::BinaryTime).
bool DecodeArguments(ProtocolTranslator::PROTOCOL_COMMAND command, BodyReader& in, const Pointers& pointers,
                     bool binaryTime, ProtocolTranslator::GenericDataType& arguments);

}  // namespace rc::es
