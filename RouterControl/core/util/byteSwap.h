#pragma once
// In-place byte reversal of 2-, 4- and 8-byte values, chosen by the value's size:
// ByteSwap::Swap[sizeof value](&value). A single byte is left as it is (a debug warning
// under the WARN|CONFIG filter); any other size is misuse: a debug message under the
// FATAL|CONFIG filter and a failed assertion, and the value is not touched.

namespace rc {

class ByteSwap {
 public:
  using Function = void (*)(void* value);
  static const Function Swap[9];

 private:
  static void BadSwap(void* value);
  static void Swap1(void* value);
  static void Swap2(void* value);
  static void Swap4(void* value);
  static void Swap8(void* value);
};

}  // namespace rc
