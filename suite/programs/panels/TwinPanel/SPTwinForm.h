#pragma once
// The salvo panel's window: the sources and destinations of the panel's sets as two pages
// of 24 buttons. In normal mode one source goes to every chosen destination at one Take; in
// salvo mode the operator builds a list of destination and source pairs that one Take
// switches whole, and keeps such lists in four salvo memories (SALVOMEM.DAT). Every switch
// is made on all levels of the destination's own level set; refusals are not shown.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TextBox.h"
#include "suite/programs/panels/TwinPanel/SalvoMemories.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace suite::panels {

// One line of the salvo list; its source is salvoSrc of its output position.
struct SalvoEntry {
  std::string text;
  std::int16_t position = -1;  // output-set position, -1 for an output the set lacks
  std::int16_t output = -1;
  std::int16_t input = -1;     // the stored input of an entry without a position
};

class SPTwinForm : public PanelWindow {
 public:
  static constexpr int kPage = 24;
  static constexpr const char* kTitle = "TwinPanel";

  SPTwinForm(ConfigMgr& core, std::filesystem::path folder = {});

  void Setup();
  void ShowEntryButtons(bool isInOrOut);
  // Back writes the salvo memories first.
  void backBtn_Click() override;
  // Writes the four memories to SALVOMEM.DAT; a failure is shown with the system's reason.
  bool SaveSalvoMemories();

  // Window state.
  std::int16_t firstSrc = 0, firstDst = 0, selectedSrc = -1;
  std::vector<bool> dstSelected, dstInSalvo;
  std::vector<std::int16_t> salvoSrc;
  bool salvoMode = false;
  std::vector<SalvoEntry> salvoList;
  SalvoMemories salvoMemories;
  int selectedMemory = 1;

  platform::ui::Frame srcFrame{*this, "srcFrame"};
  ButtonArray srcBtn;
  platform::ui::Frame dstFrame{*this, "dstFrame"};
  ButtonArray dstBtn;
  platform::ui::CommandButton srcTopBtn{*this, "srcTopBtn"}, SrcUpBtn{*this, "SrcUpBtn"},
      SrcDownBtn{*this, "SrcDownBtn"}, srcBottomBtn{*this, "srcBottomBtn"};
  platform::ui::CommandButton TakeBtn{*this, "TakeBtn"}, salvoBtn{*this, "salvoBtn"}, clearBtn{*this, "clearBtn"},
      MemBtn{*this, "MemBtn"};
  platform::ui::CommandButton dstTopBtn{*this, "dstTopBtn"}, DstUpBtn{*this, "DstUpBtn"},
      DstDownBtn{*this, "DstDownBtn"}, dstBottomBtn{*this, "dstBottomBtn"};
  // The salvo group.
  platform::ui::Frame salvoFrame{*this, "salvoFrame"};
  platform::ui::ListBox list{*this, "list", &salvoFrame};
  platform::ui::CommandButton listUpBtn{*this, "listUpBtn", &salvoFrame}, deleteBtn{*this, "deleteBtn", &salvoFrame},
      listDownBtn{*this, "listDownBtn", &salvoFrame}, clearListBtn{*this, "clearListBtn", &salvoFrame};
  // The memory group.
  platform::ui::Frame MemFrame{*this, "MemFrame"};
  ButtonArray NumBtn;
  std::vector<std::unique_ptr<platform::ui::TextBox>> NumText;
  platform::ui::CommandButton StoreRecallBtn{*this, "StoreRecallBtn", &MemFrame};
  platform::ui::CommandButton ClearMemBtn{*this, "ClearMemBtn", &MemFrame};

  // Handlers.
  void srcBtn_Click(int i);
  void dstBtn_Click(int i);
  void paging(bool sources, int which);
  void salvoBtn_Click();
  void clearBtn_Click();
  void TakeBtn_Click();
  void listUpBtn_Click();
  void listDownBtn_Click();
  void deleteBtn_Click();
  void clearListBtn_Click();
  void MemBtn_Click();
  void NumBtn_Click(int i);
  void StoreRecallBtn_Click();
  void ClearMemBtn_Click();

 private:
  void ClearDestinationFlags();
  void ShowScrollButtons(bool sources);
  void SelectFirstDstEntry();
  void ReadSalvoMemories();
  void append(SalvoEntry entry);
  void removeEntry(int index);
  std::filesystem::path memoryFile() const;
  std::vector<std::string> shownNames_;  // what each name box last held (a refused name reverts to it)
};

}  // namespace suite::panels
