#include "Orin/Application/tableview/frmChangesPending.h"

#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

namespace {
constexpr std::string_view kFrmChangesPendingModule = "frmChangesPending";
constexpr const char* kCrLf = "\r\n";
}  // namespace

frmChangesPending::frmChangesPending() : Form("frmChangesPending") {
  Move(0, 0, 6480, 3510);
  SetStartUpPosition(1);
  lblMsg[0].Move(1320, 240, 3735, 495);
  lblMsg[0].SetAlignment(2);
  // The rule is long for its fixed place: a small font keeps it whole.
  lblMsg[0].SetFontSize(7.5);
  lblTableName[0].Move(240, 840, 2535, 1140);
  lblTableName[0].SetAlignment(2);
  lblTableName[1].Move(3600, 840, 2535, 1140);
  lblTableName[1].SetAlignment(2);
  btnChoice[0].Move(360, 2160, 2055, 375);
  btnChoice[0].SetCaption("&Apply these changes");
  btnChoice[0].SetDefault(true);
  btnChoice[1].Move(360, 2640, 2055, 375);
  btnChoice[1].SetCaption("&Undo these changes");
  lblMsg[1].Move(2520, 2520, 1215, 255);
  lblMsg[1].SetAlignment(2);
  lblMsg[1].SetCaption("<-- Choose -->");
  btnChoice[2].Move(3960, 2400, 2055, 375);
  btnChoice[2].SetCaption("&Cancel attempt");
  btnChoice[2].SetCancel(true);
  for (int i = 0; i < 3; ++i) btnChoice[i].on.Click.connect([this, i] { btnChoice_Click(i); });
  // The close box refuses the other writer: it never applies or undoes anything,
  // whatever was chosen the last time.
  on.QueryUnload.connect([this](bool&, int mode) {
    if (mode == platform::ui::unloadMode::FormControlMenu)
      Choice = ChoiceCancel;
  });
}

frmChangesPending::~frmChangesPending() = default;

frmChangesPending& frmChangesPending::Instance() {
  // Made once and kept for the run, past the services' own end.
  static auto* dialog = new frmChangesPending();
  return *dialog;
}

void frmChangesPending::Initialize(const std::string& sTableName0, const std::string& sTableName1, BaseView*) {
  detail::Member(kFrmChangesPendingModule, "Sub Initialize", [&] {
    SetCaption("Changes pending in \"" + sTableName0 + "\"");
    lblMsg[0].SetCaption(
        "You are allowed to have changes pending in only one table at the same time (including via a wizard).");
    lblTableName[0].SetCaption(std::string(kCrLf) + "\"" + sTableName0 + "\"" + kCrLf + kCrLf + "(changes pending)");
    lblTableName[1].SetCaption(std::string(kCrLf) + "\"" + sTableName1 + "\"" + kCrLf + kCrLf + "(attempting changes)");
  });
}

void frmChangesPending::btnChoice_Click(int Index) {
  detail::Member(kFrmChangesPendingModule, "Sub btnChoice_Click", [&] {
    Choice = static_cast<int16_t>(Index);
    Unload();
  });
}

}  // namespace orin::editor
