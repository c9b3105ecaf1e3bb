#include "RouterControl/system/timeStandardSettings.h"

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/timeStandardImage.h"

namespace rc {

TimeSettings timeStandardSettings() {
  TimeSettings settings;
  const TimeStandardImage* image = BoardConfig::Instance().GetTimeStandardImage();
  if (!image) return settings;
  char zone[29], name[65], address[18];
  image->GetTimeZoneString(zone);
  settings.timeZone = zone;
  image->GetRTCServerHostName(name);
  image->GetRTCServerHostDotDecAddr(address);
  settings.rtcName = name, settings.rtcAddress = address;
  image->GetNTPServerHostName(name);
  image->GetNTPServerHostDotDecAddr(address);
  settings.ntpName = name, settings.ntpAddress = address;
  image->GetTCRServerHostName(name);
  image->GetTCRServerHostDotDecAddr(address);
  settings.tcrName = name, settings.tcrAddress = address;
  return settings;
}

}  // namespace rc
