#pragma once
// The TWG command set on the TNP message format: the TNP codec with the TWG tables (29
// commands, the BK and QN keywords) and the texts of the BK replies.

#include <cstdint>

#include "formats/tnp/npProtocol.h"

namespace rc {

extern const char AppTitle[];       // "twgRouter"
extern const char ProtocolTitle[];  // "ESTWG"
extern const char PRevision[];      // "1.0"

class TWGProtocol : public NpProtocol {
 public:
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
    RE,
    kCommands
  };
  enum QnArg : std::int32_t { QnS, QnD, QnL, QnV, QnR, QnT, QnM, QnY, QnIS, QnID, kQnArgs };

  static const NpCmd TWGCmds[];
  static const NpCmd* const TWGBKArgs;  // the TNP BK keywords: N R T t F f D A P I E d 2
  static const NpCmd TWGQNArgs[];

  // The number of a two-letter word in TWGCmds compared exactly, or -1.
  static int FindTwgCommand(const char* word);
};

}  // namespace rc
