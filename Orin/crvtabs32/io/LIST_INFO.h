#pragma once
// The directory entry of one list of a composite list file: its header (name upper-cased,
// length in host order), the file offset of its body and the stream it belongs to.

#include <cstdint>
#include <cstdio>
#include <string>

namespace suite::crvtabs {

class LIST_INFO {
 public:
  LIST_INFO() = default;
  // Reads one list header at the stream's position; a short read fails a check.
  explicit LIST_INFO(std::FILE* stream);

  long GetOffset() const { return offset_; }
  const std::string& GetName() const { return name_; }
  // Body length; 0xFFFFFFFF for the end marker.
  std::uint32_t GetLength() const { return length_; }
  bool IsEndMarker() const;

  // Position the stream at the body start, at `offset` into the body, or at the next
  // list header. Return 0 on success.
  int Seek() const { return Seek(0); }
  int Seek(long offset) const;
  int SeekEnd() const;

 private:
  std::string name_;
  std::uint32_t length_ = 0;
  long offset_ = 0;
  std::FILE* stream_ = nullptr;  // not owned
};

}  // namespace suite::crvtabs
