#pragma once
// The reader and writer of the configuration file's list container (the layout of
// formats/listContainer.h): 18-byte headers of a 14-byte name and a length, the list's
// bytes, a pad byte after an odd length, and a header whose first name byte is NUL at
// the end. Names compare without regard to case or trailing white space.
//
// In memory the lengths are in host order (ByteSwap after reading, UnByteSwap before
// writing). Every walk is bounded by the buffer: a list that would run past its end is
// never returned.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rc {

class CorvaneConfigList {
 public:
  using Buffer = std::span<std::uint8_t>;

  // The first element of the list `name`, with `count` = length / elementSize; null and
  // count 0 when the list is not there or does not fit the buffer. With `verbose` every
  // header passed is printed ("%14s, %5lu, %lu\n": name, length, data offset).
  static std::uint8_t* GetList(Buffer buffer, const char* name, std::size_t elementSize, unsigned long& count,
                               bool verbose);
  static std::uint8_t* GetList(Buffer buffer, const char* name, std::size_t elementSize, std::uint16_t& count,
                               bool verbose);

  // Appends `length` bytes as list `name` (lengths in host order); 0, or -1 when the
  // buffer is empty or the list does not fit (the buffer is left as it was).
  static int PutList(Buffer buffer, const void* data, std::uint16_t length, const char* name, bool verbose);

  // Bytes of headers for `lists` lists and the end header.
  static unsigned long GetListOverhead(unsigned long lists) { return 18 * lists + 18; }
  static void InitializeBuffer(Buffer buffer);

  // File order to host order. Checks the whole container first: -1, with nothing
  // converted and the reason in `why`, when a header or a list runs past the buffer or
  // the end header is missing.
  static int ByteSwap(Buffer buffer, std::string* why = nullptr);
  // Host order back to file order.
  static void UnByteSwap(Buffer buffer);

  // Copies `length` characters, terminates them and removes trailing white space.
  static void trimString(char* dest, const char* src, unsigned short length);
  static void str_tolower(char* text);
};

}  // namespace rc
