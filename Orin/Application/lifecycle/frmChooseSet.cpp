#include "Orin/Application/lifecycle/frmChooseSet.h"

#include <filesystem>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/ClassicSet/folder/SetChecks.h"
#include "platform/ui/controls/ItemList.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kFrmChooseSetModule = "frmChooseSet";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && platform::ui::compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}
}  // namespace

frmChooseSet::frmChooseSet() : Form("frmChooseSet") {
  TraceFilter().IncrementCount("frmChooseSet");
  SetCaption("Choose Configuration Set");
  SetClientSize(4335, 4455);
  SetStartUpPosition(1);
  lblPath.Move(120, 120, 4095, 495);
  lblHeading[0].Move(120, 720, 2055, 255);
  lblHeading[0].SetCaption("Configuration Sets:");
  lbConfigs.Move(120, 960, 4095, 2205);
  lbConfigs.SetSorted(true);
  lblHeading[1].Move(120, 3240, 1095, 255);
  lblHeading[1].SetCaption("Save As:");
  txtSaveAs.Move(1200, 3240, 3015, 285);
  txtSaveAs.SetMaxLength(8);
  cmdOk.Move(1080, 3840, 1095, 375);
  cmdOk.SetCaption("OK");
  cmdOk.SetDefault(true);
  cmdOk.SetEnabled(false);
  cmdCancel.Move(2280, 3840, 1095, 375);
  cmdCancel.SetCaption("Cancel");
  cmdCancel.SetCancel(true);

  txtSaveAs.on.Change.connect([this] { txtSaveAs_Change(); });
  txtSaveAs.on.KeyPress.connect([](int& KeyAscii) {
    if (KeyAscii < 0 || KeyAscii > 255 || !modGlobal::IsFileChar(static_cast<int16_t>(KeyAscii)))
      KeyAscii = 0;
  });
  lbConfigs.on.Click.connect([this] { lbConfigs_Click(); });
  lbConfigs.on.DblClick.connect([this] {
    if (cmdOk.Enabled())
      cmdOK_Click();
  });
  cmdOk.on.Click.connect([this] { cmdOK_Click(); });
  cmdCancel.on.Click.connect([this] { Unload(); });
}

frmChooseSet::~frmChooseSet() {
  TraceFilter().DecrementCount("frmChooseSet");
}

bool frmChooseSet::FillListBox() {
  path_ = modGlobal::g_sConfigPath;
  lblPath.SetCaption(path_);
  lbConfigs.Clear();
  const bool ok = Member(kFrmChooseSetModule, "Sub FillListBox", [&] {
    std::error_code ec;
    fs::directory_iterator it(path_, ec);
    if (ec)
      Fail("Path not found: " + path_);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec)
        Fail("Path/File access error: " + path_);
      // A folder, or a link to one; plain files named like a set are no set.
      if (!it->is_directory(ec))
        continue;
      const std::string name = it->path().filename().string();
      if (orin::classic::isValidConfiguration(it->path()).ok)
        lbConfigs.AddItem(name);
    }
    if (ec)
      Fail("Path/File access error: " + path_);
  });
  cmdOk.SetEnabled(lbConfigs.ListIndex() >= 0);
  return ok;
}

int frmChooseSet::FindPrefix(const std::string& text) const {
  for (int i = 0; i < lbConfigs.ListCount(); ++i)
    if (StartsWithNoCase(lbConfigs.List(i), text))
      return i;
  return -1;
}

bool frmChooseSet::Populate(RequestType eType, DocManager& m_DocMan) {
  const bool listed = FillListBox();
  const bool saving = eType == RequestType::REQUEST_SAVE;
  lblHeading[1].SetVisible(saving);
  txtSaveAs.SetVisible(saving);
  type_ = eType;
  switch (eType) {
    case RequestType::REQUEST_OPEN:
      SetCaption("Open Configuration Set");
      break;
    case RequestType::REQUEST_SAVE:
      SetCaption("Save Configuration Set");
      break;
    case RequestType::REQUEST_ZIP:
      SetCaption("Zip Configuration Set");
      break;
    case RequestType::REQUEST_DELETE:
      SetCaption("Delete Configuration Set");
      break;
  }
  const std::string current = m_DocMan.CurrInfo() ? m_DocMan.CurrInfo()->Name : std::string();
  if (saving) {
    txtSaveAs.SetText(current);
    txtSaveAs_Change();  // also when the text did not change
  } else if (eType == RequestType::REQUEST_ZIP) {
    lbConfigs.SetListIndex(current.empty() ? -1 : FindPrefix(current));
    lbConfigs_Click();
  }
  return listed;
}

void frmChooseSet::txtSaveAs_Change() {
  inChange_ = true;
  if (!inClick_) {
    const std::string& text = txtSaveAs.Text();
    lbConfigs.SetListIndex(text.empty() ? -1 : FindPrefix(text));
  }
  cmdOk.SetEnabled(!txtSaveAs.Text().empty());
  inChange_ = false;
}

void frmChooseSet::lbConfigs_Click() {
  if (inClick_)
    return;
  inClick_ = true;
  cmdOk.SetEnabled(lbConfigs.ListIndex() >= 0);
  if (type_ == RequestType::REQUEST_SAVE && !inChange_ && lbConfigs.ListIndex() >= 0)
    txtSaveAs.SetText(lbConfigs.List(lbConfigs.ListIndex()));
  if (type_ == RequestType::REQUEST_SAVE)
    cmdOk.SetEnabled(!txtSaveAs.Text().empty());
  inClick_ = false;
}

void frmChooseSet::cmdOK_Click() {
  Member(kFrmChooseSetModule, "Sub cmdOK_Click", [&] {
    std::string name;
    if (type_ == RequestType::REQUEST_SAVE) {
      name = txtSaveAs.Text();
      std::string upper = name;
      for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper == "COMMON") {
        modGlobal::MsgBoxAndLog("The Configuration name \"" + name + "\" is reserved.  Please choose another.",
                                modGlobal::vbExclamation | modGlobal::vbOKOnly, std::string("Error"));
        return;
      }
      // Pasted text is not filtered key by key: the whole name is checked here.
      if (!IsValidSetName(name)) {
        modGlobal::MsgBoxAndLog("The Configuration name " + InvalidSetNameText(name),
                                modGlobal::vbExclamation | modGlobal::vbOKOnly, std::string("Error"));
        return;
      }
    } else {
      if (lbConfigs.ListIndex() < 0)
        return;
      name = lbConfigs.List(lbConfigs.ListIndex());
    }
    cfgSetName_ = name;
    ok_ = true;
    Unload();
  });
}

}  // namespace orin::editor
