#pragma once

namespace orin::logger {

// The kind of a trace message; the values are written into trace files.
enum Icons : int {
  Icon_None = 0,
  Icon_Error = 1,
  Icon_Warning = 2,
  Icon_Information = 3,
  Icon_UserFeedback = 4,
  Icon_Bug = 5,
  Icon_RedFlag = 6,
  Icon_Event = 7,
  Icon_SystemInfo = 8,
  Icon_Timer = 9,
  Icon_Watch = 10,
  Icon_Input = 11,
  Icon_Menu = 12,
  Icon_Dialog = 13,
  Icon_Object = 14,
};

}  // namespace orin::logger
