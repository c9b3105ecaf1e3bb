#pragma once
// What the TNP server rejected, by panel and kind: the frames it dropped unanswered (and the
// rest of the read each arrived in) and the command words TNP does not have. A peer gets no
// reply for either; the engineer sees each one traced with its bytes (control and other
// unprintable bytes as \xNN) and counted here, shown by the shell command npRejectShow.
//
// Thread-safe: any connection task counts, the shell shows.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/tnp/npFrameReader.h"

namespace rc {

class NpRejects {
 public:
  enum Kind : int {
    kNoStart,      // bytes where a frame should begin that are no SOH
    kIdentifier,   // no N after the SOH
    kOverLength,   // no EOT within 123 bytes
    kEmbeddedSoh,  // another SOH before the frame's EOT
    kChecksum,     // a checksum that does not match
    kUnknownWord,  // a sound frame with a command word TNP does not have
    kKinds
  };
  using Counts = std::array<std::uint32_t, kKinds>;

  static Kind KindOf(NpFrameReader::Fault fault);
  static const char* Text(Kind kind);
  // Counts one rejection of `panel` (its logical number) and traces it with its bytes;
  // `dropped` is how many bytes of the read after it went with it.
  static void Count(std::uint16_t panel, Kind kind, std::string_view bytes, std::size_t dropped = 0);
  // The counts of every panel added up.
  static Counts Totals();
  // Prints the counts of each panel that had a rejection, and their totals; 0.
  static int Show();
  // Forgets every count (tests).
  static void Clear();
  // The bytes as text: printable ASCII as it is, every other byte (and the backslash) as \xNN.
  static std::string Printable(std::string_view bytes);
};

}  // namespace rc
