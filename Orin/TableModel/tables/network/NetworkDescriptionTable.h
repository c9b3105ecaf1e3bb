#pragma once

// The network description table: one row per board of the control network, with
// its name, type and addresses. The 34 criteria classify boards by type; adding
// or changing a board keeps the rows that depend on its type in step (its serial
// protocol, time standard, master-control description and digital audio setup
// rows), and deleting it deletes the rows that were made for it.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/SerialPortTypes.h"

namespace orin::model {

enum NetDescRowProperties : int32_t {
  NETDESC_PROP_NAME = 0,
  NETDESC_PROP_TYPE = 1,
  NETDESC_PROP_ADDRESS = 2,
  NETDESC_PROP_REDUNDANTADDRESS = 3,
};

// Columns the library reads and writes (DescribedRow::Cell/SetCell); IRow::Value
// answers them as unknown ids.
enum NetDescHiddenColumns : int32_t {
  NETDESC_HIDDEN_PREVIOUSTYPE = 100,         // the type at the last add or update
  NETDESC_HIDDEN_SERIALROW = 101,            // the links to the rows made for the board
  NETDESC_HIDDEN_TIMESTANDARDROW = 102,
  NETDESC_HIDDEN_MASTERCONTROLDESCROW = 103,
  NETDESC_HIDDEN_DIGITALAUDIOSETUPROW = 104,
  NETDESC_HIDDEN_REDUNDANTLINENUMBER = 105,  // written by the set import only
};

enum NetDescRowCriteria : int32_t {
  NETDESC_CRIT_NONE = 0,
  NETDESC_CRIT_CAN_CONTROL_ROUTER = 1,
  NETDESC_CRIT_HASETHERNETADDRESS = 2,
  NETDESC_CRIT_HASIPADDRESS = 3,
  NETDESC_CRIT_HASSERIALPORTS = 4,
  NETDESC_CRIT_ISAUDIOPROCESSOR = 5,
  NETDESC_CRIT_ISVIDEOPROCESSOR = 6,
  NETDESC_CRIT_IS_PL_S_SI_LX_A = 7,
  NETDESC_CRIT_IS_PL_LX = 8,
  NETDESC_CRIT_IS_S_SI_LX = 9,
  NETDESC_CRIT_IS_S_SI_LX_SB = 10,
  NETDESC_CRIT_IS_LX = 11,
  NETDESC_CRIT_IS_LX_SB = 12,
  NETDESC_CRIT_NOT_AA_CP_DA = 13,
  NETDESC_CRIT_NOT_AA_CP_DA_MN_NP = 14,
  NETDESC_CRIT_ISREDUNDANTTYPE = 15,
  NETDESC_CRIT_HASREDUNDANTADDRESS = 16,
  NETDESC_CRIT_ISHD = 17,
  NETDESC_CRIT_ISV = 18,
  NETDESC_CRIT_ISVANTORCP = 19,
  NETDESC_CRIT_IS_AV_DV_HD = 20,
  NETDESC_CRIT_IS_DA = 21,
  NETDESC_CRIT_IS_RV = 22,
  NETDESC_CRIT_IS_RV_SB = 23,
  NETDESC_CRIT_IS_RV_SB_LX = 24,
  NETDESC_CRIT_IS_NP = 25,
  NETDESC_CRIT_IS_MN = 26,
  NETDESC_CRIT_IS_ES = 27,
  NETDESC_CRIT_IS_RV_SB_MX = 28,
  NETDESC_CRIT_IS_MX = 29,
  NETDESC_CRIT_IS_RV_MX = 30,
  NETDESC_CRIT_IS_RV_MX_SB_LX = 31,
  NETDESC_CRIT_IS_NPO = 32,
  NETDESC_CRIT_END = 33,
};

const TableDescription& NetworkDescriptionTableDescription();

// The normaliser of a board column: a network description row, or none; anything
// else is refused (the cell keeps its value).
Value BoardOnly(const Value& given);

// The row's accessors for library code; a row of another table reads as a board
// of type NONE with no name and no serial row.
int32_t BoardType(const IRow& board);
std::string BoardName(const IRow& board);
std::shared_ptr<IRow> SerialRow(const IRow& board);

}  // namespace orin::model
