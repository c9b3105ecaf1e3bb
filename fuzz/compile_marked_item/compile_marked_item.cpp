// Error texts of any bytes through the error items of the compile and status-page logs
// (marked items "@start,count@text" and plain ones): the compile window pads a span past
// its text, the status-page window cuts it at the text. Nothing crashes, an underlined span
// lies inside the quoted source line (never on its quotes or line breaks), and the display
// length the log keeps equals the characters in the display.
#include <cstdint>
#include <string>

#include "Orin/Application/lifecycle/RunDisplay.h"
#include "fuzz/fuzzCheck.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ui::ScriptedUi ui;
  static platform::ui::ServicesScope scope(ui);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string head = "Line 7: \"";
  for (const bool pad : {true, false})
    for (const bool fatal : {false, true}) {
      platform::ui::Form form(pad ? "frmCompile" : "frmRuzAda");
      platform::ui::RichTextBox box(form, "txtDisplay");
      orin::editor::RunDisplay display(box, {});
      display.DisplayErrorMsg(fatal, text, "sw_descr", "7", pad);
      const int32_t length = display.Length();
      fuzz::Require(length == static_cast<int32_t>(box.Text().size()), "the display length is the characters appended");
      // A marked item is the quoted line and a line of one space: its text lies between
      // the opening quote and the closing quote, six characters before the end.
      int32_t pos = 0;
      for (const auto& run : box.runs()) {
        const auto n = static_cast<int32_t>(run.text.size());
        if (run.underline && !run.bold)
          fuzz::Require(run.color == orin::editor::kRed && pos >= static_cast<int32_t>(head.size()) &&
                            pos + n <= length - 6,
                        "an underlined span lies inside the quoted line");
        pos += n;
      }
    }
  return 0;
}
