#include "RouterControl/config/images/network/serialPortImage.h"

#include <cstdint>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/log/events/exlogLib.h"

namespace rc {

SerialPortImage::SerialPortImage(SwitcherCpSpecImage* spec, SerialProtocolImage* protocols)
    : ConfigImage(
          {"SerialPortImage", true, false, "          Valid: %s\n", "", "          Valid: %s\n", "   Current Data:\n"}),
      spec_(spec),
      protocols_(protocols) {
  current_->valid = true;
}

const char* SerialPortImage::ProtocolName(unsigned char code) {
  static constexpr struct {
    unsigned char code;
    const char* name;
  } names[] = {{',', "CM_ESSW"}, {'-', "CM_ESTR"},   {'.', "CM_ASCI"}, {']', "CM_SWP08"}, {'/', "CM_KPD"},
               {'1', "CM_SONY"}, {'3', "CM_ESCO"},   {'P', "CM_TNP"},  {'Q', "CM_ZUDE"},  {'R', "CM_DTEK"},
               {'S', "CM_UTAH"}, {'U', "CM_WKN"},    {'W', "CM_ESCP"}, {'X', "CM_ALPHA"}, {'Y', "CM_WSTR"},
               {'[', "CM_LAWO"}, {'^', "CM_SWP08R"}, {'c', "P_UNDEF"}};
  for (const auto& n : names) {
    if (n.code == code)
      return n.name;
  }
  return "??? UNKNOWN ???";
}

int SerialPortImage::Restore(Buffer /*buffer*/, bool verbose) {
  if (!protocols_->AltIsValid() || !spec_->AltIsValid()) {
    if (verbose) {
      if (!protocols_->AltIsValid())
        rtos::shellPrintf("  %s image is invalid\n", protocols_->GetImageName());
      if (!spec_->AltIsValid())
        rtos::shellPrintf("  %s image is invalid\n", spec_->GetImageName());
    }
    return -1;
  }
  if (verbose) {
    rtos::shellPrintf("  %s depends on %s, & %s\n", GetImageName(), protocols_->GetImageName(), spec_->GetImageName());
  }
  SerialPortCopy& alt = *alternate_;
  alt.protocolCrc = protocols_->GetAltCrc();
  alt.specCrc = spec_->GetAltCrc();
  const bool same = alt.protocolCrc == current_->protocolCrc && alt.specCrc == current_->specCrc;
  alt.crc = same ? current_->crc : current_->crc + 1;
  alt.valid = true;
  const unsigned long ports = protocols_->GetPortCount(ALTERNATE_IMAGE);
  if (verbose)
    rtos::shellPrintf("  %lu ports defined\n", ports);
  for (unsigned long k = 0; k < ports; ++k) {
    const auto port = static_cast<std::uint16_t>(k);
    const unsigned char code = protocols_->GetProtocolType(port, ALTERNATE_IMAGE);
    const std::uint16_t panel = spec_->GetLogCpNo(port, ALTERNATE_IMAGE);
    if (code == 'c' || ProtocolName(code)[0] == '?') {
      if (verbose)
        rtos::shellPrintf("  %2d type %d (%s)\n", port, code, code == 'c' ? "P_UNDEF" : "??? UNKNOWN ???");
      continue;
    }
    if (verbose)
      rtos::shellPrintf("  %2d logical CP number %d, type %d (%s)\n", port, panel, code, ProtocolName(code));
    if (PanelProtocol(code) && panel == 0xFFFF) {
      bsp::kx7000DiagDisplayPost(81);
      logEvent(Severity::ERROR, Component::CONFIG, Effects::AIR, 81, {port});
      alt.valid = false;
    }
  }
  return 0;
}

void SerialPortImage::GetOptions(std::uint16_t port, unsigned int& option1, unsigned int& option2) const {
  option1 = option2 = 0;
  if (protocols_->GetProtocolType(port, CURRENT_IMAGE) == '-') {
    option1 = static_cast<unsigned int>(spec_->GetCPIdNo(port));
    option2 = 50u << 16;
  }
  if (GetMyBoardType() != 'W')
    option2 = 300;
}

void SerialPortImage::ListShow(WHICH_IMAGE which, int level) {
  const SerialPortCopy& set = Chosen(which);
  const WHICH_IMAGE ports = which == CURRENT_IMAGE ? CURRENT_IMAGE : ALTERNATE_IMAGE;
  rtos::shellPrintf("       sPImgCrc: %u\n", set.protocolCrc);
  rtos::shellPrintf(" swCpSpecImgCrc: %u\n", set.specCrc);
  const SerialProgram* loader = protocols_->GetLoaderFile(ports);
  const SerialProgram* os = protocols_->GetOsFile(ports);
  rtos::shellPrintf(" Loader File: %s, %lu bytes at 0x%8lx\n", loader->name, loader->bytes,
                    programAddress(loader->data));
  rtos::shellPrintf("     Os File: %s, %lu bytes at 0x%8lx\n", os->name, os->bytes, programAddress(os->data));
  rtos::shellPrintf("Brd PORT TYPE  BAUD  file     size   Address sb pr   option 1   option 2\n");
  rtos::shellPrintf("--- ---- ---- ------ -------- ----- -------- -- -- ---------- ----------\n");
  const unsigned long count = protocols_->GetPortCount(ports);
  for (unsigned long k = 0; k < count; ++k) {
    const auto port = static_cast<std::uint16_t>(k);
    const unsigned char code = protocols_->GetProtocolType(port, ports);
    // A port without protocol shows only in the detailed show.
    if (code == SerialProtocolImage::kNoProtocol && level == 0)
      continue;
    const SerialProgram* program = protocols_->GetSerialFile(port, ports);
    static const SerialProgram none;
    if (program == nullptr)
      program = &none;
    const auto address = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(program->data));
    unsigned int option1 = 0, option2 = 0;
    GetOptions(port, option1, option2);
    rtos::shellPrintf("%3ld %4ld %4d %6ld %8s %5lu %08x", static_cast<long>(protocols_->GetBoardNo(port, ports)),
                      static_cast<long>(protocols_->GetPortNo(port, ports)), code,
                      static_cast<long>(protocols_->GetBaudrate(port, ports)), program->name, program->bytes, address);
    unsigned char stopBits = 0, parity = 0;
    if (code != SerialProtocolImage::kNoProtocol && protocols_->GetPortParameters(port, stopBits, parity, ports) == 0) {
      rtos::shellPrintf(" %2d %2d %10u %10u\n", stopBits, parity, option1, option2);
    } else {
      rtos::shellPrintf("       %10u %10u\n", option1, option2);
    }
  }
}

}  // namespace rc
