#pragma once

#include <cstdint>

namespace orin::editor {

// The kind of one recorded item of the grid editing engine's undo record.
enum class UserItemType : int32_t {
  None = 0,
  DeleteBlankRows = 1,  // a run of empty grid rows removed
  DeleteRow = 2,
  InsertRows = 3,
  RowStatusChg = 4,
  BackColorChg = 5,
  ForeColorChg = 6,
  TypedEdit = 257,
  TextEdit = 258,
  ReorderRows = 259,
};

}  // namespace orin::editor
