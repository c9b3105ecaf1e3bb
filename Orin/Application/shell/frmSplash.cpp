#include "Orin/Application/shell/frmSplash.h"

#include <fstream>

#include "Orin/Application/shell/Release.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/sys/NameLookup.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;

namespace {
// The logo: the product's name on a light blue ground.
void DrawLogo(platform::ui::PictureBox& picture, platform::ui::Label& label, int left, int top, int width, int height,
              double points) {
  picture.Move(left, top, width, height);
  picture.SetBackColor(0xF0D2A8);  // a light blue ground under the black name
  picture.SetBorderStyle(0);
  label.Move(left + 120, top + height / 3, width - 240, height / 3);
  label.SetAlignment(2);
  label.SetFontBold(true);
  label.SetFontSize(points);
  label.SetCaption("CORVANE");
}
}  // namespace

frmSplash::frmSplash() : Form("frmSplash") {
  TraceFilter().IncrementCount("frmSplash");
  SetCaption("");
  SetClientSize(6495, 3240);
  SetStartUpPosition(2);
  DrawLogo(picLogo, lblLogo, 240, 240, 6015, 1815, 24);
  lblProduct.Move(720, 2280, 5175, 255);
  lblProduct.SetAlignment(2);
  lblProduct.SetFontBold(true);
  lblProduct.SetFontSize(8.25);
  on.Load.connect([this] {
    Member("frmSplash", "Sub Form_Load",
           [&] { lblProduct.SetCaption(std::string(modGlobal::kAppTitle) + " - " + ReleaseLabel()); });
  });
}

frmSplash::~frmSplash() {
  TraceFilter().DecrementCount("frmSplash");
}

frmAbout::frmAbout() : Form("frmAbout") {
  TraceFilter().IncrementCount("frmAbout");
  SetClientSize(3375, 3015);
  SetStartUpPosition(1);
  DrawLogo(picLogo, lblLogo, 120, 120, 3135, 975, 14);
  lblVersion.Move(120, 1200, 3015, 225);
  lblBuildDate.Move(120, 1800, 2895, 255);
  lblBuildDate.SetCaption("Build Date");
  cmdOK.Move(1080, 2520, 1110, 375);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdOK.SetCancel(true);
  cmdOK.on.Click.connect([this] { Unload(); });
  on.Load.connect([this] { Form_Load(); });
}

frmAbout::~frmAbout() {
  TraceFilter().DecrementCount("frmAbout");
}

void frmAbout::Form_Load() {
  Member("frmAbout", "Sub Form_Load", [&] {
    SetCaption(std::string("About the ") + modGlobal::kAppTitle);
    std::string label = ReleaseLabel();
    const auto first = label.find_first_not_of(' ');
    label = first == std::string::npos ? std::string() : label.substr(first, label.find_last_not_of(' ') - first + 1);
    lblVersion.SetCaption(label);
    const auto bin = platform::sys::findIgnoringCase(modGlobal::g_sCorvanePath, "Bin");
    const auto file = bin ? platform::sys::findIgnoringCase(*bin, "OrinBuildDate.txt") : std::nullopt;
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
      lblBuildDate.SetCaption("");
      return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    if (!std::getline(in, line))
      Fail("Input past end of file");
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lblBuildDate.SetCaption(line);
  });
}

}  // namespace orin::editor
