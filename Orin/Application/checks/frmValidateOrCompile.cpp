#include "Orin/Application/checks/frmValidateOrCompile.h"

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kFrmValidateOrCompileModule = "frmValidateOrCompile";
constexpr int kKeyV = 86;
}  // namespace

frmValidateOrCompile::frmValidateOrCompile() : Form("frmValidateOrCompile") {
  SetCaption("Validate All Tables/Compile Set");
  SetStartUpPosition(1);
  SetClientSize(6225, 1935);
  cmdCompile.Move(2160, 1080, 1935, 615);
  cmdCompile.SetCaption("&Compile Now");
  cmdCompile.SetDefault(true);
  cmdCancel.Move(4200, 1080, 1935, 615);
  cmdCancel.SetCaption("Cancel");
  cmdCancel.SetCancel(true);
  cmdValidateAllTables.Move(120, 1080, 1935, 615);
  cmdValidateAllTables.SetCaption("&Validate All Tables");
  lblComment.Move(120, 240, 6015, 735);
  lblComment.SetCaption(
      "If you have not yet validated all tables, please do so before compiling the set.  Validate All Tables "
      "identifies more errors than the compiler and provides tool tips to help in correcting the configuration set.");
  SetKeyPreview(true);

  on.Load.connect([this] {
    Member(kFrmValidateOrCompileModule, "Sub Form_Load", [&] {
      Init();
      copyCount_ = false;
      keys_.Reset();
      focused = &cmdCompile;
    });
  });
  cmdValidateAllTables.on.Click.connect([this] {
    Member(kFrmValidateOrCompileModule, "Sub cmdValidateAllTables_Click", [&] {
      Init();
      validate_ = true;
      Unload();
    });
  });
  cmdCompile.on.Click.connect([this] {
    Member(kFrmValidateOrCompileModule, "Sub cmdCompile_Click", [&] {
      Init();
      compile_ = true;
      Unload();
    });
  });
  cmdCancel.on.Click.connect([this] {
    Member(kFrmValidateOrCompileModule, "Sub cmdCancel_Click", [&] {
      Init();
      Unload();
    });
  });
  on.KeyDown.connect([this](int& KeyCode, int Shift) {
    if (focused == &cmdCompile)
      cmdCompile_KeyDown(KeyCode, Shift);
  });
}

frmValidateOrCompile::~frmValidateOrCompile() {
  platform::ui::services().formDestroyed(*this);
}

void frmValidateOrCompile::Init() {
  validate_ = false;
  compile_ = false;
}

void frmValidateOrCompile::cmdCompile_KeyDown(int& KeyCode, int Shift) {
  if (keys_.Press(KeyCode))
    BackDoorRequest(KeyCode, Shift);
}

void frmValidateOrCompile::BackDoorRequest(int& KeyCode, int) {
  if (KeyCode != kKeyV)
    return;
  KeyCode = 0;
  copyCount_ = true;
}

}  // namespace orin::editor
