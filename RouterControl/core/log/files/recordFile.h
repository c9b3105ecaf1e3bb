#pragma once
// The files of the event and switch logs on the board's disks: records back to back from
// the start of a file, each beginning with its u32 little-endian length, and a zero word
// after the newest one. Files are named by board paths ("/ata1/LOG/LOG.000").

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>

namespace rc {

class RecordFile {
 public:
  enum class Walk {
    END,         // the zero end marker (or the end of the file) was reached
    STOPPED,     // the visitor asked to stop
    READ_ERROR,  // the file could not be read
    BAD_LENGTH,  // a length word below minLength or above maxLength
  };

  // Reads the open file `fd` from its position in 1024-byte blocks, carrying an incomplete
  // record over, and hands each whole record to `visit` until the end marker; `visit`
  // returns false to stop.
  static Walk Read(int fd, std::size_t minLength, std::size_t maxLength,
                   const std::function<bool(std::span<const std::uint8_t>)>& visit);

  // open(2) of a board path; -1 with errno ENOENT when it names no disk. With `hostPath`, a
  // successful open leaves there the host path it opened.
  static int Open(const std::string& boardPath, int flags, std::string* hostPath = nullptr);
  // Creates (or empties) the file with `bytes` reserved and opens it read-write; -1 on failure.
  static int CreateContiguous(const std::string& boardPath, std::uint64_t bytes, std::string* hostPath = nullptr);
  static bool Remove(const std::string& boardPath);
  // With `hostTo`, a successful rename leaves there the host path of `to`.
  static bool Rename(const std::string& from, const std::string& to, std::string* hostTo = nullptr);
  // Writes all of `bytes` at `offset`; false on a failed or short write.
  static bool WriteAt(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);

  // The errno line that follows every file error: "       (0x%X) %s\n".
  static void PrintErrno(std::FILE* out, int error);
  // A file error: `format` with the file's name, then the errno line of `error`.
  static void Report(std::FILE* out, const char* format, const std::string& name, int error);

  // Zero-terminated texts in 256-byte fields of the status files.
  static constexpr std::size_t kTextBytes = 256;
  static void PutText(std::uint8_t* at, const std::string& text);
  static std::string Text(const std::uint8_t* at);

  static std::uint32_t Word(const std::uint8_t* at);
  // Least significant byte first. Inline, and one store where the host's words are so stored:
  // a journaled change writes five of them.
  static void PutWord(std::uint8_t* at, std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &value, sizeof value);
    } else {
      for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
};

}  // namespace rc
