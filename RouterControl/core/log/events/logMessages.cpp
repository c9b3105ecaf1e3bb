#include "RouterControl/core/log/events/logMessages.h"

#include <string_view>

namespace rc {

namespace {

// The arguments of a catalogue text follow from its conversions.
struct ArgList {
  std::uint8_t count = 0;
  std::array<std::uint8_t, LogMessage::kMaxArgs> types{};
};

constexpr ArgList ArgsOf(std::string_view text) {
  ArgList args;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%')
      continue;
    ++i;
    bool isLong = false;
    while (i < text.size() && std::string_view("-+ #0123456789.").find(text[i]) != std::string_view::npos) ++i;
    if (i < text.size() && text[i] == 'l') {
      isLong = true;
      ++i;
    }
    std::uint8_t type = ARG_NONE;
    switch (i < text.size() ? text[i] : '%') {
      case 'd':
      case 'i':
        type = isLong ? ARG_LONG : ARG_INT;
        break;
      case 'u':
      case 'x':
      case 'X':
        type = ARG_UNSIGNED;
        break;
      case 's':
        type = ARG_STRING;
        break;
      default:
        break;
    }
    if (type != ARG_NONE && args.count < LogMessage::kMaxArgs)
      args.types[args.count++] = type;
  }
  return args;
}

using enum Severity;
using enum Component;
using enum Effects;

// A catalogue record; the classes are those the posting components use, none for a number
// that nobody posts.
constexpr LogMessage M(const char* text, EventClass first = {}, EventClass second = {}, EventClass third = {}) {
  ArgList args = ArgsOf(text);
  return LogMessage{text, args.count, args.types, {first.Mask(), second.Mask(), third.Mask()}};
}

constexpr LogMessage logMessage[] = {
    M("This should never be displayed! (%s:%d)"),                                                            // 0
    M("Logging configuration version is %s. (%s:%d)", {INFO, LOGGER, NOTHING}),                              // 1
    M("Logger Error (%s:%d)"),                                                                               // 2
    M("Video SYNC input lost. (%s:%d)", {WARN, SYSTEM, AIR}),                                                // 3
    M("Timecode input lost. (%s:%d)", {WARN, SYSTEM, AIR}),                                                  // 4
    M("Ethernet interface %s inactive for %d seconds. (%s:%d)", {WARN, SYSTEM, AIR}),                        // 5
    M("Unconfirmed and unasserted takes on Xptbus. (%s:%d)"),                                                // 6
    M("Video SYNC locked to %s. (%s:%d)", {INFO, SYSTEM, AIR}),                                              // 7
    M("Timecode acquired. (%s:%d)", {INFO, SYSTEM, AIR}),                                                    // 8
    M("Unexpected jump in timecode to %02x:%02x:%02x:%02x. (%s:%d)", {WARN, SYSTEM, AIR}),                   // 9
    M("Ethernet interface %s appears active. (%s:%d)", {INFO, SYSTEM, AIR}),                                 // 10
    M("Unable to initialize udp socket (%s:%d)", {FATAL, LEGACY, OPERATIONS}, {ERROR, LEGACY, OPERATIONS}),  // 11
    M("Output %d, level %d is locked. (%s:%d)", {WARN, ROUTER, AIR}),                                        // 12
    M("Output %d, level %d is protected. (%s:%d)"),                                                          // 13
    M("Failed to change from configuration %s to %s. (%s:%d)"),                                              // 14
    M("SNTP client error %s for server %s (%s:%d)", {WARN, CONFIG, NOTHING}),                                // 15
    M("Error %d getting status back from router. (%s:%d)"),                                                  // 16
    M("Mismatch in status count, %d received, %d expected. (%s:%d)"),                                        // 17
    M("Error in XPT status syncrhonization, expecting switch id %ld, found %ld. (%s:%d)"),                   // 18
    M("Couldn't take xptStatusSem semaphore! (%s:%d)", {ERROR, ROUTER, OPERATIONS}),                         // 19
    M("%s: Actor never ran. (%s:%d)", {ERROR, ROUTER, AIR}),                                                 // 20
    M("Reinitializing status because %s. (%s:%d)", {INFO, ROUTER, OPERATIONS}),                              // 21
    M("Standby board, status will synchronize with the master. (%s:%d)"),                                    // 22
    M("Can't access status file \"%s\", error 0x%X: %s (%s:%d)", {FATAL, ROUTER, OPERATIONS},
      {WARN, ROUTER, OPERATIONS}),                                                                   // 23
    M("Can't create status directory \"%s\", error 0x%X: %s (%s:%d)", {FATAL, ROUTER, OPERATIONS}),  // 24
    M("Unable to initialize %s component. (%s:%d)", {FATAL, SYSTEM, OPERATIONS}),                    // 25
    M("Maximum number of status observers exceeded, only %d can be attached. (%s:%d)",
      {ERROR, ROUTER, OPERATIONS}),                                                                              // 26
    M("Failed to notify switch requestor (named %s) of a status change. (%s:%d)", {ERROR, ROUTER, OPERATIONS}),  // 27
    M("Error %d sending switches to the router. (%s:%d)", {ERROR, ROUTER, OPERATIONS}),                          // 28
    M("Could not create \"%s\" task (%s:%d)", {ERROR, ROUTER, OPERATIONS}, {ERROR, LEGACY, OPERATIONS}),         // 29
    M("SwitchListStore exhausted its supply of RCDataLists. (%s:%d)", {FATAL, ROUTER, OPERATIONS}),              // 30
    M("The maximum number of switches was exceeded. (%s:%d)", {ERROR, ROUTER, OPERATIONS}),                      // 31
    M("ConfirmAll has been turned %s for OrvelRouterDriver. (%s:%d)", {INFO, ROUTER, OPERATIONS}),               // 32
    M("Can't find filesystem: '%s'. (%s:%d)", {WARN, SYSTEM, NOTHING}),                                          // 33
    M("Error %d trying to initialize the crosspoint driver. (%s:%d)", {ERROR, ROUTER, OPERATIONS}),              // 34
    M("An error was encountered while trying to resolve a path for the switch(es) received. (%s:%d)",
      {WARN, ROUTER, AIR}),                                                             // 35
    M("POSIX clock adjusted by %d mS from %s (%s:%d)", {INFO, CONFIG, PERFORMANCE}),    // 36
    M("POSIX clock set to %d/%02d/%d %02d:%02d (%s:%d)", {INFO, SYSTEM, PERFORMANCE}),  // 37
    M("Bootp failed: no response (%s:%d)", {WARN, LEGACY, NOTHING}),                    // 38
    M("Bootp failed: no vendor extensions (%s:%d)", {INFO, LEGACY, NOTHING}),           // 39
    M("Bootp failed: no Corvane extensions (%s:%d)", {INFO, LEGACY, NOTHING}),          // 40
    M("Bootp succeeded from server %s (%s:%d)", {INFO, LEGACY, NOTHING}),               // 41
    M("Using configuration from %s for Bootp (%s:%d)", {WARN, LEGACY, NOTHING}),        // 42
    M("Using bootline and defaults for Bootp (%s:%d)", {WARN, LEGACY, NOTHING}),        // 43
    M("Activate command received--updating code (%s:%d)", {INFO, LEGACY, OPERATIONS}),  // 44
    M("Reboot command received--rebooting (%s:%d)", {INFO, LEGACY, OPERATIONS}),        // 45
    M("Clear Persistent Memory command received--memory will reinitialize on reboot. (%s:%d)",
      {INFO, LEGACY, OPERATIONS}),  // 46
    M("Post Mortem command received.  Critical errors will not cause a reboot. (%s:%d)",
      {INFO, LEGACY, OPERATIONS}),                                                                               // 47
    M("Upload Configuration command received. (%s:%d)", {INFO, LEGACY, OPERATIONS}),                             // 48
    M("Unsupported %s command received--ignored (%s:%d)", {WARN, LEGACY, OPERATIONS}),                           // 49
    M("Scheduling system reboot (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                           // 50
    M("Scheduling configuration swap (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                      // 51
    M("Checking CRC of %s (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                                 // 52
    M("%s is up to date (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                                   // 53
    M("%s saved as %s (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                                     // 54
    M("Downloading file %s (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                                // 55
    M("Can't download file \"%s\" (Error number 0x%X: %s) (%s:%d)", {ERROR, LEGACY, OPERATIONS}),                // 56
    M("%s CRC failure, Computed=0x%04x Expected=0x%04x (%s:%d)", {ERROR, LEGACY, OPERATIONS}),                   // 57
    M("Downloaded %s -- %d bytes in %ld mS (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                // 58
    M("Configuration successfully loaded (%s:%d)", {INFO, LEGACY, OPERATIONS}),                                  // 59
    M("Could not create UDP socket errno = 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}, {ERROR, NETWORK, AIR}),  // 60
    M("Could not shutdown UDP socket errno = 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),                       // 61
    M("Could not close UDP socket errno = 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),                          // 62
    M("Logical UDP port 0x%x overlaps standard port at 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),             // 63
    M("Could not bind UDP socket for port 0x%x errno = 0x%x (%s:%d)", {ERROR, NETWORK, AIR}),                    // 64
    M("Could not set option 0x%x on UDP port 0x%x errno = 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),          // 65
    M("Send failed for UDP port 0x%x errno = 0x%x ip = 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),             // 66
    M("Receive failed for UDP port 0x%x errno=0x%x (%s:%d)", {ERROR, NETWORK, AIR}),                             // 67
    M("Invalid UDP destination name '%s' on port 0x%x (%s:%d)", {ERROR, NETWORK, AIR}),                          // 68
    M("Error setting non blocking for port 0x%x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),                         // 69
    M("Invalid logical multicast address 0x%04x (%s:%d)", {ERROR, NETWORK, OPERATIONS}),                         // 70
    M("Could not create '%s' task (%s:%d)", {ERROR, LEGACY, OPERATIONS}),                                        // 71
    M("Could not create the virtual master array (step %d). (%s:%d)", {ERROR, ROUTER, OPERATIONS}),              // 72
    M("The virtual input master table is corrupt (cause %d). (%s:%d)"),                                          // 73
    M("Cannot find any levels configured for this board (%d). (%s:%d)", {INFO, ROUTER, OPERATIONS}),             // 74
    M("Bad config request: %s (task %x) (%s:%d)", {ERROR, CONFIG, OPERATIONS}, {WARN, CONFIG, OPERATIONS}),      // 75
    M("Cannot load serial card for this board. (%s:%d)", {FATAL, SERIAL, AIR}),                                  // 76
    M("SerialTimeSync failed to set a serial processor time reference. (%s:%d)", {FATAL, SERIAL, NOTHING}),      // 77
    M("One or more serial protocols did not start correctly. (%s:%d)", {FATAL, SERIAL, AIR}),                    // 78
    M("Serial processor watchdog expired on card %d.\nProcessor Restarted. (%s:%d)", {FATAL, SERIAL, AIR}),      // 79
    M("Error 0x %x scheduling actors for the router control device. (%s:%d)", {ERROR, AUTOMATION, AIR}),         // 80
    M("Configuration error for router control device %d. (%s:%d)", {ERROR, AUTOMATION, AIR},
      {ERROR, CONFIG, AIR}),                                                                // 81
    M("Error creating watch list for deferred events. (%s:%d)", {ERROR, AUTOMATION, AIR}),  // 82
    M("Failed to allocate memory. (%s:%d)", {FATAL, CONFIG, OPERATIONS}, {FATAL, ROUTER, OPERATIONS},
      {ERROR, CONFIG, OPERATIONS}),                                    // 83
    M("Failed to free memory. (%s:%d)", {FATAL, ROUTER, OPERATIONS}),  // 84
    M("Can't open configuration file \"%s\" (Error number 0x%X: %s) (%s:%d)", {FATAL, CONFIG, OPERATIONS},
      {INFO, SYSTEM, NOTHING}, {ERROR, CONFIG, OPERATIONS}),  // 85
    M("Can't find configuration image \"%s\" (\"%s\"). (%s:%d)", {ERROR, CONFIG, OPERATIONS},
      {WARN, CONFIG, OPERATIONS}),                                    // 86
    M("No Serial Ports defined. (%s:%d)", {INFO, CONFIG, NONE}),      // 87
    M("No Serial Protocols defined. (%s:%d)", {INFO, CONFIG, NONE}),  // 88
    M("Cannot swap to alternate configuration image \"%s\", it is not valid. (%s:%d)",
      {ERROR, CONFIG, OPERATIONS}),                                                                            // 89
    M("Cannot get the ethernet address for this board. (%s:%d)", {FATAL, CONFIG, OPERATIONS}),                 // 90
    M("Cannot find this board number (%u) in the configuration table. (%s:%d)", {ERROR, CONFIG, OPERATIONS}),  // 91
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 92
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 93
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 94
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 95
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 96
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 97
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 98
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 99
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 100
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 101
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 102
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 103
    M("Serial Processor: %s (%s:%d)", {WARN, SERIAL, AIR}),                                                    // 104
    M("Serial Processor Undefined: %s (%s:%d)", {WARN, SERIAL, AIR}),                                          // 105
    M("Cannot run unit test for %s with production code (%s:%d)"),                                             // 106
    M("Could not create unit test task for %s (%s:%d)", {ERROR, SYSTEM, NOTHING}),                             // 107
    M("Could not create unit test cleanup task for %s (%s:%d)", {ERROR, SYSTEM, NOTHING}),                     // 108
    M("Unable to initialize the bootp information.  Activate a valid configuration and start the bootp daemon. (%s:%d)",
      {FATAL, SYSTEM, OPERATIONS}),  // 109
    M("Unable to initialize the command deck.  Activate a valid configuration and start the bootp daemon. (%s:%d)",
      {FATAL, SYSTEM, OPERATIONS}),                                                           // 110
    M("Unable to initialize Configuration Upload. (%s:%d)", {ERROR, SYSTEM, OPERATIONS}),     // 111
    M("Can't find host name for %s in host table. (%s:%d)", {WARN, CONFIG, OPERATIONS}),      // 112
    M("Can't add host name for %s to the host table. (%s:%d)", {INFO, CONFIG, NOTHING}),      // 113
    M("%d deferred events for %s:%02d reassigned for makeup. (%s:%d)", {WARN, SYSTEM, AIR}),  // 114
    M("Can't create CRC directory %s.  %s CRC not stored. (%s:%d)"),                          // 115
    M("Can't create CRC file %s.  %s CRC not stored. (%s:%d)"),                               // 116
    M("Directory %s does not exist...creating it. (%s:%d)"),                                  // 117
    M("File %s does not exist...creating it. (%s:%d)"),                                       // 118
    M("Can't close directory %s. (%s:%d)"),                                                   // 119
    M("%s: %s file write error, expected %d bytes, wrote %d bytes. (%s:%d)"),                 // 120
    M("%s: %s file read error, expected %d bytes, read %d bytes. (%s:%d)"),                   // 121
    M("%s: Storage Media Unavailable. (%s:%d)"),                                              // 122
    M("%s: Can't access file %s. (%s:%d)"),                                                   // 123
    M("ERROR: %s (errno=0x%x, %s) (%s:%d)", {ERROR, SYSTEM, NOTHING}, {ERROR, LEGACY, NOTHING},
      {WARN, LEGACY, NOTHING}),  // 124
    M("The number of configured levels are: %d, The MAXIMUM levels allowed per KX-Board is: %d. (%s:%d)",
      {FATAL, ROUTER, OPERATIONS}),                                                         // 125
    M("Serial Router Queue full Physical Level %d. (%s:%d)", {ERROR, ROUTER, OPERATIONS}),  // 126
    M("This is the last message, it is unused"),                                            // 127
};

static_assert(std::size(logMessage) == kLogMessageCount);

constexpr bool EveryTextEndsWithFileAndLine() {
  for (std::size_t n = 0; n + 1 < kLogMessageCount; ++n) {
    if (!std::string_view(logMessage[n].text).ends_with(" (%s:%d)"))
      return false;
  }
  return logMessage[kLogMessageCount - 1].argCount == 0;
}
static_assert(EveryTextEndsWithFileAndLine());

}  // namespace

std::span<const LogMessage> getLogMessages() {
  return logMessage;
}

int printError(int number, std::FILE* out) {
  if (number < 0 || number >= static_cast<int>(kLogMessageCount)) {
    std::fputs("Out of range\n", out);
    return -1;
  }
  std::fputs(logMessage[number].text, out);
  std::fputs("\n", out);
  return 0;
}

}  // namespace rc
