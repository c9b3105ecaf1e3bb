#include "suite/programs/TKSConsole/ConsoleWindows.h"

#include <sys/utsname.h>

#include <cstdio>

#include "suite/lib/clientkit/ReleaseText.h"
#include "suite/programs/TKSConsole/ConsoleMain.h"

namespace suite::console {

namespace {

// What follows the release text's colon and the blank after it.
std::string releasePart() {
  const std::string text = clientkit::ReleaseText();
  const auto colon = text.find(':');
  if (colon == std::string::npos)
    return text;
  std::string part = text.substr(colon + 1);
  if (!part.empty() && part.front() == ' ')
    part.erase(0, 1);
  return part;
}

std::string thisKernel() {
  utsname name{};
  return ::uname(&name) == 0 ? name.release : "";
}

}  // namespace

std::string PlatformText(const std::string& kernelRelease) {
  int major = 0, minor = 0, build = 0;
  if (std::sscanf(kernelRelease.c_str(), "%d.%d.%d", &major, &minor, &build) < 2)
    return {};
  char text[64];
  std::snprintf(text, sizeof text, "Linux %d.%d %d", major, minor, build);
  return text;
}

frmSplash::frmSplash(std::string kernelRelease)
    : Form("frmSplash"), release_(kernelRelease.empty() ? thisKernel() : std::move(kernelRelease)) {
  SetClientSize(7380, 4245);
  SetStartUpPosition(2);
  SetKeyPreview(true);
  const int border = 0xB4B4B4;  // the active-border colour
  SetBackColor(border);
  Frame1.Move(120, 60, 7080, 4050);
  Frame1.SetBackColor(border);
  imgLogo.Move(120, 240, 3195, 990);
  imgLogo.SetBorderStyle(1);
  imgLogo.SetBackColor(0x800000);
  imgLogo.SetForeColor(0xFFFFFF);
  imgLogo.SetAlignment(2);
  imgLogo.SetFontBold(true);
  imgLogo.SetFontSize(24);
  imgLogo.SetCaption("Corvane");
  struct Line {
    platform::ui::Label& label;
    int top;
    double size;
  };
  for (auto [label, top, size] : {Line{lblCompanyProduct, 1560, 18}, Line{lblProductName, 2085, 18},
                                  Line{lblVersion, 2610, 12}, Line{lblPlatform, 2985, 12}}) {
    label.Move(120, top, 6800, size > 12 ? 495 : 375);
    label.SetFontBold(true);
    label.SetFontSize(size);
  }
  lblPlatform.SetCaption("Platform");
  Timer1.SetInterval(3500);
  on.Load.connect([this] {
    lblVersion.SetCaption("Version " + releasePart());
    lblCompanyProduct.SetCaption("Corvane Network Suite");
    lblProductName.SetCaption(kComments);
    if (auto text = PlatformText(release_); !text.empty())
      lblPlatform.SetCaption(text);
    Timer1.SetEnabled(true);
  });
  auto close = [this] {
    Timer1.SetEnabled(false);
    Unload();
  };
  Timer1.on.Timer.connect(close);
  Frame1.on.Click.connect(close);
  on.KeyDown.connect([close](int&, int) { close(); });
}

frmMessage::frmMessage() : Form("frmMessage") {
  SetClientSize(5685, 1245);
  SetBackColor(0x808000);
  SetStartUpPosition(1);
  lblMessage.Move(720, 240, 4335, 320);
  lblPleaseWait.Move(720, 720, 4335, 375);
  lblPleaseWait.SetCaption("Please Wait ...");
  for (auto* label : {&lblMessage, &lblPleaseWait}) {
    label->SetAlignment(2);
    label->SetFontBold(true);
    label->SetFontSize(12);
    label->SetForeColor(0x00FFFF);
  }
  lblMessage.SetBackColor(0x000000);
}

frmSetInfo::frmSetInfo(std::string suiteFolder) : Form("frmSetInfo"), suiteFolder_(std::move(suiteFolder)) {
  Move(45, 45, 30, 30);
  on.Load.connect([this] {
    Timer1.SetInterval(100);
    Timer1.SetEnabled(true);
  });
  Timer1.on.Timer.connect([this] {
    Timer1.SetEnabled(false);
    // A SetInfo that cannot be found or started returns at once, and the window closes.
    if (auto program = FindProgram(suiteFolder_, "SetInfo.exe"))
      started_ = functRunAndWait(*program, {}, suiteFolder_);
    Unload();
  });
}

frmAutoStartSettings::frmAutoStartSettings(ConsoleTables& tables)
    : Form("frmAutoStartSettings"), tables_(tables) {
  SetCaption("Auto Start Settings");
  SetClientSize(6180, 5685);
  fraAutoStartApplications.Move(360, 360, 5415, 4455);
  fraAutoStartApplications.SetCaption("Auto Start Applications");
  fraAutoStartApplications.SetTag("False");
  for (int i = 0; i < 15; ++i) {
    // Boxes 0 to 8 lie in the frame, 9 to 14 on the window beside it.
    auto* container = i <= 8 ? static_cast<platform::ui::Control*>(&fraAutoStartApplications) : nullptr;
    auto box = std::make_unique<platform::ui::CheckBox>(*this, "chkApp(" + std::to_string(i) + ")", container);
    const int width = i <= 5 ? 1815 : 2295;
    if (i <= 7)
      box->Move(360, 480 + 462 * i, width, 255);
    else if (i == 8)
      box->Move(2880, 480, width, 255);
    else
      box->Move(3240, 1320 + 456 * (i - 9), width, 255);
    box->on.Click.connect([this] { fraAutoStartApplications.SetTag("True"); });
    chkApp.push_back(std::move(box));
  }
  cmdOk.Move(720, 5040, 1455, 375);
  cmdOk.SetCaption("&OK");
  cmdCancel.Move(3960, 5040, 1455, 375);
  cmdCancel.SetCaption("&Cancel");
  on.Load.connect([this] {
    for (int i = 0; i < 15; ++i) {
      const auto& row = tables_.applications[i + 1];
      chkApp[i]->SetCaption(row.shortCaption);
      chkApp[i]->SetToolTipText(row.shortCaption);
      chkApp[i]->SetVisible(true);
      chkApp[i]->SetValue(row.autoStart ? 1 : 0);
    }
  });
  cmdOk.on.Click.connect([this] { Unload(); });
  cmdCancel.on.Click.connect([this] {
    fraAutoStartApplications.SetTag("False");
    Unload();
  });
  on.Unload.connect([this](bool&) {
    if (fraAutoStartApplications.Tag() != "True")
      return;
    for (int i = 0; i < 15; ++i) tables_.applications[i + 1].autoStart = chkApp[i]->Value() == 1;
  });
}

}  // namespace suite::console
