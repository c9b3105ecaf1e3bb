#include "RouterControl/protocols/twg/twgProtocol.h"

namespace rc {

const char AppTitle[] = "twgRouter";
const char ProtocolTitle[] = "ESTWG";
const char PRevision[] = "1.0";

const NpCmd TWGProtocol::TWGCmds[] = {
    {"AS", AS}, {"BK", BK}, {"CH", CH}, {"CT", CT}, {"DA", DA}, {"PR", PR},      {"QA", QA}, {"QC", QC},
    {"QD", QD}, {"Qd", Qd}, {"QE", QE}, {"QI", QI}, {"Qi", Qi}, {"QJ", QJ},      {"Qj", Qj}, {"QL", QL},
    {"Ql", Ql}, {"QN", QN}, {"QT", QT}, {"QV", QV}, {"ST", ST}, {"TA", TA},      {"TD", TD}, {"TI", TI},
    {"TJ", TJ}, {"TM", TM}, {"TS", TS}, {"UP", UP}, {"RE", RE}, {"", kCommands},
};

const NpCmd* const TWGProtocol::TWGBKArgs = NpProtocol::NpBKArgs;

const NpCmd TWGProtocol::TWGQNArgs[] = {
    {"S", QnS}, {"D", QnD}, {"L", QnL},   {"V", QnV},   {"R", QnR},    {"T", QnT},
    {"M", QnM}, {"Y", QnY}, {"IS", QnIS}, {"ID", QnID}, {"", kQnArgs},
};

int TWGProtocol::FindTwgCommand(const char* word) {
  for (const NpCmd* c = TWGCmds; c->word[0] != '\0'; ++c) {
    if (c->word[0] == word[0] && c->word[1] == word[1])
      return c->number;
  }
  return -1;
}

}  // namespace rc
