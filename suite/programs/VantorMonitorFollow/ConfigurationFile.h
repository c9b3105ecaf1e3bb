#pragma once
// The monitor-follow configuration file (an SQLite file with the tables "Monitor Banks",
// "Monitor Preview" and "Configuration Information") and the moves of the lists between
// it and memory. Every operation needs the file open (config.ConfigDatabase) and throws
// platform::db::DbError or ConfigurationError on a failure; a save is one transaction, so
// a failed save leaves the file as it was (and the lists' row numbers with it).

#include <functional>
#include <stdexcept>
#include <string>

#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

// A value of the file that does not fit its field (a Null, a number beyond 16 bits).
class ConfigurationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the file's operations write what they pass over (the program log).
using NoteLine = std::function<void(const std::string&)>;

// Creates the tables the file lacks: "Configuration Information" with one row holding
// activeSetCrc, an empty "Monitor Banks", "Monitor Preview" with one default row per
// channel. Sets ConfigurationCRC from the file (or to activeSetCrc for a new table).
void EnsureConfigurationTables(MonitorFollowConfig& config, std::int16_t channelCount, std::int16_t activeSetCrc);
// One "Monitor Preview" row of defaults for each channel 0..channelCount-1.
void CreateChannelPreviewRows(MonitorFollowConfig& config, std::int16_t channelCount);
// Replaces MonitorBanks with the rows of "Monitor Banks" in table order.
void LoadMonitorBanks(MonitorFollowConfig& config);
// Replaces ChannelPreviews: channelCount elements at the defaults, then each row of
// "Monitor Preview" into the element of its channel (the last row of a channel wins); a
// row whose channel is outside 0..channelCount-1 is passed over and noted.
void LoadChannelPreviews(MonitorFollowConfig& config, std::int16_t channelCount, const NoteLine& note = {});
// Makes "Monitor Banks" equal to the list: rows paired with banks by MBIndex are rewritten
// where they differ, rows no bank names are deleted, banks never stored are appended in
// list order (and take their rows' numbers).
void SaveMonitorBanks(MonitorFollowConfig& config);
// Rewrites each channel's "Monitor Preview" row from ChannelPreviews and adds a row for a
// channel that has none; rows of channels outside the list are left as they are.
void SaveChannelPreviews(MonitorFollowConfig& config);
// Writes activeSetCrc into the first row of "Configuration Information" and into
// ConfigurationCRC.
void RewriteConfigurationCRC(MonitorFollowConfig& config, std::int16_t activeSetCrc);

// The file's open and new: a file that already exists cannot be created; a file that is
// not a configuration (not SQLite) is refused when it is first read.
platform::db::Database CreateConfigurationDatabase(const std::string& fileName);
platform::db::Database OpenConfigurationDatabase(const std::string& fileName);

}  // namespace monitor_follow
