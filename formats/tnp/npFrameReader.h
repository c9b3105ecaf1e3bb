#pragma once
// Reassembles TNP frames from the reads of one connection: a frame split over two reads
// is kept until its end arrives, a bad frame (no N after the SOH, no EOT within the frame
// bound, a wrong checksum) is reported and reading resumes at the next SOH after its start,
// and bytes outside any frame are skipped. The reader never keeps more than one frame's
// bound of unfinished bytes. Used by one connection's task only.

#include <cstddef>
#include <string>
#include <string_view>

namespace rc {

class NpFrameReader {
 public:
  enum class Result {
    kFrame,     // a whole sound frame, SOH through EOT
    kRejected,  // a bad frame's bytes up to the next SOH, dropped
    kSkipped,   // bytes before an SOH, dropped
    kNone,      // nothing more until the next read
  };
  // What was wrong with bytes the reader rejected or skipped.
  enum class Fault {
    kNoStart,      // no SOH where a frame should begin
    kIdentifier,   // the SOH is not followed by the protocol identifier N
    kOverLength,   // no EOT within the frame bound
    kEmbeddedSoh,  // another SOH came before the frame's EOT
    kChecksum,     // the checksum digits do not match (or are missing)
  };

  // The fault of an item the reader reported as kRejected or kSkipped.
  static Fault FaultOf(std::string_view bytes);

  // Appends one read's bytes.
  void Append(const char* data, std::size_t size);
  // Takes the next item from what has been read; `bytes` holds its bytes (for a frame the
  // whole frame) until the next call.
  Result Next(std::string_view& bytes);
  // Bytes kept for an unfinished frame.
  std::size_t Pending() const { return buffer.size() - start; }
  void Clear();

 private:
  std::string buffer;
  std::size_t start = 0;
};

}  // namespace rc
