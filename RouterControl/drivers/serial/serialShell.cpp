#include "RouterControl/drivers/serial/serialShell.h"

#include <string>

#include "RouterControl/drivers/serial/controlChannelInt.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/dpmInterface.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/drivers/serial/serialCardConfig.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/drivers/serial/serialMsg.h"
#include "RouterControl/drivers/serial/showMetrics.h"
#include "RouterControl/drivers/serialRouterDriverInt.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

int serialShellWait(const std::function<int()>& work) {
  ShellTimeMover mover;
  return work();
}

namespace {

// A refused exchange with a card's area, said on the shell: `result` as the area commands
// answer it (-1 no such window or channel, -2 the time ran out, -3 too long, -4 protected).
int dpmAnswer(const char* command, int window, int channel, int timeoutMs, int result) {
  switch (result) {
    case -1:
      rtos::shellPrintf("%s: no card's window 0x%X holds channel %d (dpmShow CARD shows a card's window)\n", command,
                        static_cast<unsigned>(window), channel);
      break;
    case -2:
      rtos::shellPrintf("%s: the card did not answer within %d ms\n", command, timeoutMs);
      break;
    case -3:
      rtos::shellPrintf("%s: the text is longer than the channel's area\n", command);
      break;
    case -4:
      rtos::shellPrintf("%s: channel %d is protected (dpmProtectChannel)\n", command, channel);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace

void serialMsgCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("dpmShow", "the six areas of a card's window: dpmShow card, dump", &dpmShow);
  shell.addFunction("dpmErrorShow", "failed area reservations and refused counts per channel", &dpmErrorShow);
  shell.addFunction(
      "dpmProtectChannel", "protect a card's channel: dpmProtectChannel window, channel, value",
      +[](int window, int channel, int value) {
        return dpmProtectChannel(static_cast<std::uint32_t>(window), channel, static_cast<std::uint32_t>(value));
      }, 3, "dpmProtectChannel window, channel, value");
  shell.addFunction(
      "dpmWrite", "write a text into a card's area: dpmWrite window, channel, text, timeout",
      +[](int window, int channel, const char* text, int timeout) {
        const std::string bytes = text ? text : "";
        const int result = serialShellWait(
            [&] { return dpmWrite(static_cast<std::uint32_t>(window), channel, bytes.data(), bytes.size(), timeout); });
        return dpmAnswer("dpmWrite", window, channel, timeout, result);
      }, 4, "dpmWrite window, channel, \"text\", timeout");
  shell.addFunction(
      "dpmInfoWrite", "write a text into a card's information area: dpmInfoWrite window, text",
      +[](int window, const char* text) {
        const std::string bytes = text ? text : "";
        return serialShellWait(
            [&] { return dpmInfoWrite(static_cast<std::uint32_t>(window), bytes.data(), bytes.size()); });
      }, 2, "dpmInfoWrite window, \"text\"");
  shell.addFunction(
      "dpmRead", "read and hand back a card's area, shown: dpmRead window, channel, timeout",
      +[](int window, int channel, int timeout) {
        std::uint8_t buffer[kDpmLargeArea];
        std::uint16_t count = 0;
        const int result = serialShellWait([&] {
          return dpmRead(static_cast<std::uint32_t>(window), channel, buffer, &count, sizeof buffer, timeout);
        });
        if (result == 0) {
          char text[40];
          dpmPreview(buffer, count, text, sizeof text);
          rtos::shellPrintf("%u bytes: %s\n", static_cast<unsigned>(count), text);
        }
        return dpmAnswer("dpmRead", window, channel, timeout, result);
      });
  shell.addFunction(
      "dpmFlush", "empty both areas of a channel: dpmFlush window, channel", +[](int window, int channel) {
        return dpmAnswer("dpmFlush", window, channel, 0, dpmFlush(static_cast<std::uint32_t>(window), channel));
      }, 2, "dpmFlush window, channel");
  shell.addFunction(
      "serialMsgSend", "send an information message: serialMsgSend type, text, card",
      +[](int type, const char* text, int card) {
        return serialShellWait([&] { return serialMsgSend(static_cast<std::uint32_t>(type), text, card); });
      }, 3, "serialMsgSend type, \"text\", card");
  shell.addFunction(
      "serialMsgResponseGet", "a card's response to a request: serialMsgResponseGet counter, card",
      +[](int counter, int card) { return serialShellWait([=] { return serialMsgResponseGet(counter, card); }); });
  shell.addFunction(
      "serialMsgResponseSet", "set a card's response record: serialMsgResponseSet card, id, value",
      +[](int card, int id, int value) { serialMsgResponseSet(card, static_cast<std::uint32_t>(id), value); }, 3, "serialMsgResponseSet card, id, value");
  shell.addFunction("serialMsgResponseShow", "a card's response record", &serialMsgResponseShow);
  shell.addFunction(
      "msgTest", "a test message answered by the card: msgTest number, card",
      +[](int number, int card) { return serialShellWait([=] { return msgTest(number, card); }); }, 2, "msgTest number, card");
  shell.addFunction(
      "serialDebugSet", "set a card's debug flags: serialDebugSet value, card",
      +[](int value, int card) { return serialShellWait([=] { return serialDebugSet(value, card); }); }, 2, "serialDebugSet value, card");
  shell.addFunction(
      "serialDebugGet", "a card's debug flags",
      +[](int card) { return serialShellWait([=] { return serialDebugGet(card); }); });
  shell.addFunction(
      "serialLevelSet", "set a card's level: serialLevelSet value, card",
      +[](int value, int card) { return serialShellWait([=] { return serialLevelSet(value, card); }); }, 2, "serialLevelSet value, card");
  shell.addFunction(
      "serialLevelGet", "a card's level",
      +[](int card) { return serialShellWait([=] { return serialLevelGet(card); }); });
  shell.addFunction(
      "serialChannelSet", "set a card's channel: serialChannelSet value, card",
      +[](int value, int card) { return serialShellWait([=] { return serialChannelSet(value, card); }); }, 2, "serialChannelSet value, card");
  shell.addFunction(
      "serialChannelGet", "a card's channel",
      +[](int card) { return serialShellWait([=] { return serialChannelGet(card); }); });
  shell.addFunction(
      "serialDirectory", "a card's file directory",
      +[](int card) { return serialShellWait([=] { return serialDirectory(card); }); });
  shell.addFunction(
      "serialSysInfo", "a card's system information",
      +[](int card) { return serialShellWait([=] { return serialSysInfo(card); }); });
  shell.addFunction(
      "serialSysInfoA", "a card's system information on a subject: serialSysInfoA card, text",
      +[](int card, const char* text) {
        std::string subject = text ? text : "";
        return serialShellWait([=] { return serialSysInfoA(card, subject.c_str()); });
      });
  shell.addFunction(
      "si", "card 0's system information, from a task of its own",
      +[] { return static_cast<int>(rtos::taskSpawn("tSerSi", 200, 0, 10240, [] { serialSysInfo(0); })); });
  shell.addFunction(
      "sd", "card 0's file directory, from a task of its own",
      +[] { return static_cast<int>(rtos::taskSpawn("tSerSd", 200, 0, 10240, [] { serialDirectory(0); })); });
  shell.addFunction(
      "serialListShow", "card 0's file list, from a task of its own",
      +[] { return static_cast<int>(rtos::taskSpawn("tSerList", 200, 0, 10240, [] { serialSysInfoA(0, "M"); })); });
}

void serialCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  serialMsgCommandsAdd();
  serialCardConfigCommandsAdd();
  shell.addFunction("infoChannelShow", "the information channel task's counters and interface", &infoChannelShow);
  shell.addFunction("infoDpmShow", "the information channel's interface", &infoDpmShow);
  shell.addFunction("serialLog", "0 logs the cards' event texts, other values do not; the previous value", &serialLog);
  shell.addFunction(
      "serialMetricsShow", "the cards' metrics: serialMetricsShow first card, port selector",
      +[](int first, int selector) { return serialShellWait([=] { return serialMetricsShow(first, selector); }); });
  shell.addFunction(
      "controlChannelShow", "the control channel interface: boot, images and port errors", +[] {
        return serialShellWait([] {
          ControlChannelInt* channel = ControlChannelInt::Current();
          return channel ? channel->Show() : 0;
        });
      });
  shell.addFunction(
      "serialChannelRestart", "boot a card again: serialChannelRestart card (1-3; 0 or less: every card)",
      +[](int card) {
        return serialShellWait([=] {
          ControlChannelInt* channel = ControlChannelInt::Current();
          if (channel == nullptr) return -1;
          channel->Restart(card <= 0 ? ControlChannelInt::kCards : card - 1);
          SerialRouterDriverInt::Instance()->InitSerialPortDrivers();  // the routers' start-up requests again
          return 0;
        });
      });
  shell.addFunction(
      "serialChannelShow", "the serial channel task's counters and interfaces: serialChannelShow verbose",
      +[](int verbose) {
        return serialShellWait([=] {
          SerialChannelTask* task = SerialChannelTask::Existing();
          return task ? task->Show(verbose != 0) : -1;
        });
      });
  shell.addFunction(
      "addSerialPortHandler",
      "serve a serial port by the translator of an arbitrator entry: addSerialPortHandler port (0-7), entry",
      +[](int port, int entry) {
        SerialChannelTask* task = SerialChannelTask::Existing();
        if (port < 0 || port > 7 || task == nullptr)
          return 0;  // no such port: nothing registered
        const SerialChannelTask::TranslatorTable& table = SerialChannelTask::Translators();
        ProtocolTranslator* translator = table.get ? table.get(entry) : nullptr;
        if (translator == nullptr) {
          rtos::shellPrintf("addSerialPortHandler: no translator at entry %d\n", entry);
          return -1;
        }
        // 1 when the port had a translator, which the new one replaces.
        return task->SetTranslator(port, translator) != nullptr ? 1 : 0;
      });
  shell.addFunction("tickDeltaShow", "the serial channel task's work and message handling times", +[] {
    SerialChannelTask* task = SerialChannelTask::Existing();
    return task ? task->TickDeltaShow() : -1;
  });
  shell.addVariable("DpmAccessRetriesMax", &DpmAccessRetriesMax);
  shell.addVariable("DPM_w_timeout", &DPM_w_timeout);
  shell.addVariable("DPM_r_timeout", &DPM_r_timeout);
  shell.addVariable("MsgResponseWaitTime", &MsgResponseWaitTime);
}

}  // namespace rc
