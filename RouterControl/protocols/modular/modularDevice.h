#pragma once
// The modular device of one ES LAN panel: it carries out the panel's modular-frame commands
// (ES extended command 0x50): set and read the caption and the time/date caption of the
// frame channel that shows one of the panel's outputs, and switch either display on or off.
// It answers through the panel's ES reply. The devices are numbered from 1 in the order of
// creation (at most 75); tModTask polls their frames and the shell reaches them by number.
//
// Thread-safety: a device's commands, its poll and the shell commands are serialised by the
// device's mutex; the device table by a class-wide mutex. The translator that owns a device
// calls DoCommand from its channel task.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class Response;

class ModularDevice {
 public:
  static constexpr int kDevices = 75;
  // The most characters of a caption a read record carries: its item (0xFF 0x50, the type,
  // 10 bytes of fields and the text) fits one ES reply.
  static constexpr std::size_t kMaxRecordText = 237;

  // Sub-commands after the extension code 0x50.
  enum SubCommand : std::uint8_t {
    SET_CAPTION = 0x20,
    SET_TIME_DATE = 0x21,
    GET_CAPTION = 0x22,
    GET_TIME_DATE = 0x23,
    ENABLE_CAPTION = 0x24,
    ENABLE_TIME_DATE = 0x25,
  };

  struct CaptionRecord {
    std::uint16_t output = 0;
    std::uint8_t row = 0, line = 0, display = 0, color = 0, size = 0, background = 0, effect = 0, count = 0;
    char text[256] = {};
  };
  struct TimeDate {
    std::uint16_t output = 0;
    std::uint8_t row = 0, line = 0, display = 0, color = 0, size = 0, background = 0, effect = 0;
    std::uint8_t hours = 0, minutes = 0, seconds = 0, day = 0, month = 0;
    std::uint16_t year = 0;
  };

  // Enters the device in the table, builds its frame tables from the configuration (opening
  // the frames' connections) and adds its address to tModTask's poll list. Neither pointer is
  // owned; both outlive the device.
  ModularDevice(ProtocolTranslator* translator, Response* response, std::uint16_t esLanAddress);
  // Empties tModTask's poll lists and resets the device count (devices created later are
  // numbered from 1 again).
  ~ModularDevice();
  ModularDevice(const ModularDevice&) = delete;
  ModularDevice& operator=(const ModularDevice&) = delete;

  // Runs the sub-command at data[0] with the bytes that follow (`length` counts the
  // sub-command byte and the rest of the body), then finishes the panel's reply: an
  // acknowledgement when the message asks for one and nothing else was added, and the close.
  // A command cut short does nothing but finish the reply. Returns END_OF_MESSAGE: the rest
  // of the body is consumed.
  int DoCommand(const std::uint8_t* data, std::size_t length, const BoundaryInt::BoundaryMessage* message);
  // The frame status poll of every frame; replies are not waited for.
  void PollFrames();

  // What a read expects of the frame's reply: the panel's output number, the parameter (17
  // or 18), the module and the channel.
  struct Expectation {
    std::uint16_t output = 0;
    int parm = 0, module = 0, channel = 0;
  };
  // Reads a frame's reply by the frame's rules: 0 with the panel's record (its type, 0x22 or
  // 0x23, then its data), or -1 for a reply that does not answer the expectation (another
  // parameter, module or channel, longer than one read, or cut short). A caption longer than
  // kMaxRecordText characters is cut to that.
  static int ParseReceiveMessage(std::string_view reply, const Expectation& expect, std::vector<std::uint8_t>& record);

  // The device of number n (1..75) runs its frame poll, when it exists.
  static void PollDevice(int number);
  static int EnteredDevices();

  std::uint16_t Address() const { return address_; }
  std::uint16_t Panel() const { return panel_; }
  int NumberOfFrames() const { return frames_; }
  // The frame channel of a logical output (frame -1: none).
  FrameEntry OutputEntry(std::uint16_t logicalOutput) const;
  CaptionRecord Caption() const;
  std::string LastTx() const;
  std::string LastRx() const;

  void DebugOn() { debug_ = true; }
  void DebugOff() { debug_ = false; }
  bool Debug() const { return debug_; }

  // Shell views of device n (1..75): -1 for no such device, else 0.
  static int Show(int number, int index, int io);
  static int CaptionShow(int number);
  static int TxShow(int number);
  static int RxShow(int number);
  static int SetDebug(int number, bool on);
  // Shell commands of device n: they run a sub-command without acknowledgement.
  static int RunCommand(int number, const std::vector<std::uint8_t>& command);

 private:
  void ModuleFrameInit();
  void CreateFrame(int frame, std::uint16_t panel);
  // The channel of the panel's output number; false when the output is not the panel's.
  bool FindChannel(std::uint16_t output, FrameEntry& entry) const;
  void SetCaption(const std::uint8_t* p, std::size_t n);
  void SetTimeDate(const std::uint8_t* p, std::size_t n);
  void GetCaptionOrTimeDate(std::uint16_t output, int parm);
  void EnableDisable(std::uint16_t output, bool on, int parm);
  void Send(const std::string& text, int frame);
  void AddRecord(std::uint8_t type, const std::vector<std::uint8_t>& data);
  void FinishResponse(const BoundaryInt::BoundaryMessage* message);

  ProtocolTranslator* translator_;
  Response* response_;
  std::uint16_t address_;
  std::uint16_t panel_ = 0xFFFF;
  bool debug_ = false;
  int frames_ = 0;
  std::vector<FrameEntry> inputFrames_;
  std::vector<FrameEntry> outputFrames_;

  mutable rtos::Mutex mutex_;  // guards what follows
  CaptionRecord caption_;
  TimeDate timeDate_;
  Expectation expect_;
  std::string transmit_;
  std::string receive_;
  std::vector<std::uint8_t> record_;  // the data of the record in the open reply
};

void modularDeviceCommandsAdd();

}  // namespace rc
