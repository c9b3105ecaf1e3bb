#pragma once
// The TNP message format: the frame (SOH, N, continuation digit, word, TAB-led fields,
// two checksum digits, EOT), its checksum, the field encodings and the keyword and error
// tables. The operations are stateless and work on caller-owned byte buffers, so the panel
// server, its replies, the LAN router client and the TWG server share one codec; a
// protocol with other keywords passes its own tables to `ParseParameter`.
//
// Parsing operations read NUL-terminated text: the translator ends a frame's fields by
// overwriting the first checksum digit with a terminator.

#include <cstddef>
#include <cstdint>

namespace rc {

// One keyword record: up to 3 letters padded with NUL, and its number. A table ends with
// an empty word carrying the table's end number.
struct NpCmd {
  char word[4];
  std::int32_t number;
};

// One error definition; the table ends with the code 999 and an empty text.
struct NpError {
  std::int32_t code;
  const char* text;
};

class NpProtocol {
 public:
  static constexpr char ProtocolID = 'N';
  static constexpr char SOH = 0x01;
  static constexpr char EOT = 0x04;
  static constexpr char TAB = 0x09;
  // The bytes from the continuation digit up to the EOT number fewer than this.
  static constexpr int kMaxSpan = 121;
  // The longest whole frame: SOH, identifier, 120 bytes, EOT.
  static constexpr int kMaxFrame = kMaxSpan + 2;
  static constexpr int kEndErrorCode = 999;
  // The length of a configured name; longer input names are cut to it.
  static constexpr int kNameLength = 8;
  // The longest name field a command may carry.
  static constexpr int kMaxNameField = 9;

  // Command indexes: the numbers of `NpCmds`.
  enum Command : std::int32_t {
    AS,
    BK,
    CH,
    CT,
    DA,
    PR,
    QA,
    QC,
    QD,
    Qd,
    QE,
    QI,
    Qi,
    QJ,
    Qj,
    QL,
    Ql,
    QN,
    QT,
    QV,
    ST,
    TA,
    TD,
    TI,
    TJ,
    TM,
    TS,
    UP,
    PI,
    UI,
    SB,
    UB,
    YN,
    RE,
    kCommands
  };
  enum BkArg : std::int32_t { BkN, BkR, BkT, Bkt, BkF, Bkf, BkD, BkA, BkP, BkI, BkE, Bkd, Bk2, kBkArgs };
  enum QnArg : std::int32_t { QnS, QnD, QnL, QnV, QnR, QnT, QnM, QnY, QnIS, QnID, QnXS, QnXD, QnXL, kQnArgs };
  enum SbArg : std::int32_t { SbDS, SbDJ, kSbArgs };

  static const NpCmd NpCmds[];
  static const NpCmd NpBKArgs[];
  static const NpCmd NpQNArgs[];
  static const NpCmd NpSBArgs[];
  static const NpError NpErrors[];
  static constexpr char HexToAscii[] = "0123456789ABCDEF";

  virtual ~NpProtocol() = default;

  // The TNP error code that the next error-definition reply reports.
  std::int32_t GetErrorCode() const { return errorCode; }
  void SetErrorCode(std::int32_t code) { errorCode = code; }

  // SOH, N, the continuation digit, then the word's letters; returns the bytes written.
  static int BuildCmdHeader(char* buffer, const char* word, int continuation);
  // SOH, N, the continuation digit, then the word's letters swapped; returns 5.
  static int BuildRespHeader(char* buffer, const char* word, int continuation);
  // `width` upper-case hex digits of the value, high first; a width above 8 writes nothing
  // and returns 0, a width below 1 writes nothing and returns the width.
  static int PutNum(char* buffer, std::uint32_t value, int width);
  // The minimal hex form ("0" for zero); returns the digits written.
  static int PutNum(char* buffer, std::uint32_t value);
  // The text without its terminator; returns its length.
  static int PutStr(char* buffer, const char* text);

  // The hex digits at `text` (32-bit, wrapping); their count goes to `count`; none gives 0.
  static std::int32_t GetNum(const char* text, int& count);
  // Skips one leading non-digit, then reads hex digits and advances behind them.
  static std::int32_t GetNum(const char*& text);
  // The number field after the next TAB, advancing behind its digits; no TAB or no digits
  // gives -1.
  static std::int32_t ParseNum(const char*& text);
  // The name field after the next TAB into `name` (room for max + 1 bytes); 0, or -3 when
  // there is no buffer, no TAB, or the field is longer than `max`.
  static int ParseName(char* name, int max, const char*& text);
  // The keyword after the next TAB, matched in table order as a prefix of the field; the
  // number of the first match (advancing behind its letters), else the table's end number.
  static std::int32_t ParseParameter(const NpCmd* table, const char*& text);

  // `count` is the number of bytes from the continuation digit up to the EOT: 0 when the
  // digits at offsets count and count + 1 (either case) match the checksum of offsets 1 to
  // count - 1, else -2.
  static int CheckSum(const char* message, int count);
  // Writes the checksum of offsets 1 to count - 1 at count and count + 1 and EOT after it;
  // the whole message is then count + 3 bytes.
  static void BuildCkSum(char* message, int count);
  // The length of the whole frame at `block` (SOH through EOT) when its start, identifier,
  // span and checksum are sound and it ends within `available` bytes; -1 when it is bad,
  // 0 when it is sound so far but its EOT has not arrived.
  static int FrameLength(const char* block, std::size_t available);

  static int InsertLevelBits(char* buffer, std::uint32_t mask);
  static int InsertLevelBit(char* buffer, int level);
  static std::uint32_t ExtractLevelBits(const char* text);
  static int NLevels(std::uint32_t mask);
  // The lowest set level above `previous` (which must lie in -1..30), else -1.
  static int NextLevel(std::uint32_t mask, int previous);

  static int NumErrCodes();
  // The text of a TNP error code, or null when the table has no such code.
  static const char* ErrorText(std::int32_t code);
  // The index in `NpCmds` of a two-letter word compared exactly, or -1.
  static int FindCommand(const char* word);

  static char toupper(char c);
  static bool isxdigit(char c);
  static int hatoi(char c);
  static std::uint32_t atoin(const char* text, int n);

 protected:
  std::int32_t errorCode = 0;
};

}  // namespace rc
