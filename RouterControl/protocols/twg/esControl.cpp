#include "RouterControl/protocols/twg/esControl.h"

#include <cstring>

namespace rc {

namespace {

std::uint8_t* Word(std::uint8_t* at, int value) {
  *at++ = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  *at++ = static_cast<std::uint8_t>(value & 0xFF);
  return at;
}

}  // namespace

int ESControl::Frame(std::uint8_t* out, const std::uint8_t* body, int n) {
  out[0] = 0x02;
  out[1] = static_cast<std::uint8_t>(n);
  std::memmove(out + 2, body, static_cast<std::size_t>(n));
  out[2 + n] = ComputeSum(out);
  return n + 3;
}

int ESControl::esAddPreset(std::uint8_t* out, const RouterElement& e) {
  std::uint8_t* at = out;
  *at++ = 0x60;
  *at++ = 0x01;
  *at++ = 0x41;
  *at++ = static_cast<std::uint8_t>(e.matrix);
  *at++ = 0x42;
  *at++ = static_cast<std::uint8_t>(e.level);
  *at++ = 0x43;
  at = Word(at, e.input);
  *at++ = 0x44;
  at = Word(at, e.output);
  *at++ = 0x02;
  return static_cast<int>(at - out);
}

int ESControl::esCommand1(std::uint8_t* out, const RouterElement& e, std::uint8_t code) {
  std::uint8_t body[7] = {code, static_cast<std::uint8_t>(e.matrix), static_cast<std::uint8_t>(e.level)};
  Word(Word(body + 3, e.input), e.output);
  return Frame(out, body, 7);
}

int ESControl::esSwitch1(std::uint8_t* out, const RouterElement& e) {
  return esCommand1(out, e, 0x42);
}

int ESControl::esPrstReadIF(std::uint8_t* out, const RouterElement& e, std::uint8_t code) {
  std::uint8_t body[16];
  int n = esAddPreset(body, e);
  body[n++] = 0x22;
  body[n++] = code;
  return Frame(out, body, n);
}

int ESControl::esChop(std::uint8_t* out, const RouterElement& e, int secondInput) {
  std::uint8_t body[24];
  int n = esAddPreset(body, e);
  body[n++] = 0x58;
  body[n++] = static_cast<std::uint8_t>(e.matrix);
  body[n++] = static_cast<std::uint8_t>(e.level);
  Word(Word(body + n, secondInput), e.output);
  return Frame(out, body, n + 4);
}


}  // namespace rc
