#include "Orin/Common/ErrorInterceptorForm.h"

#include "platform/ui/services/UiServices.h"

namespace orin::common {

namespace {

struct Place {
  int left, top, width, height;
};
// Where each LabelPrompt sits, by its index.
constexpr Place kPromptPlaces[] = {
    {240, 120, 5895, 615},  {600, 600, 5895, 375},  {600, 960, 5895, 615},  {240, 1800, 5895, 375},
    {600, 2520, 5895, 375}, {600, 2160, 5895, 375}, {600, 2880, 5895, 615}, {240, 3720, 5895, 375},
};

}  // namespace

ErrorInterceptorForm::ErrorInterceptorForm() : Form("frmErrorInterceptor") {
  SetCaption(std::string(kCaption));
  SetClientSize(6960, 6120);
  SetStartUpPosition(1);  // centred on the window that failed
  for (std::size_t i = 0; i < std::size(kPrompts); ++i) {
    auto label = std::make_unique<platform::ui::Label>(*this, "LabelPrompt(" + std::to_string(i) + ")");
    const Place& p = kPromptPlaces[i];
    label->Move(p.left, p.top, p.width, p.height);
    label->SetCaption(std::string(kPrompts[i]));
    label->SetFontBold(true);
    label->SetFontSize(8.25);
    LabelPrompt.push_back(std::move(label));
  }
  TextExplanation.Move(120, 4080, 6735, 1455);
  TextExplanation.SetMultiLine(true);
  TextExplanation.SetFontSize(9.75);
  TextExplanation.SetToolTipText(std::string(kExplanationTip));
  cmdOK.Move(2760, 5640, 1110, 375);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);

  on.Load.connect([this] {
    auto& ui = platform::ui::services();
    savedPointer_ = ui.mousePointer();
    ui.setMousePointer(0);
    TextExplanation.SetText({});
  });
  on.Activate.connect([this] { TextExplanation.SetText({}); });
  cmdOK.on.Click.connect([this] { Hide(); });
  on.Unload.connect([this](bool&) {
    platform::ui::services().setMousePointer(savedPointer_);
    TextExplanation.SetText({});
  });
}

}  // namespace orin::common
