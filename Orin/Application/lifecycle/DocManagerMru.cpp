// The recent-set list of the set manager: slots 1 to Count of m_MruStack, the
// newest in slot Count, shown newest first in the File menu and kept in the
// per-user settings, section "FileList".
#include "Orin/Application/lifecycle/DocManager.h"

#include <cctype>

#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kDocManagerMruModule = "DocManager";
constexpr const char* kSection = "FileList";

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void Trace(const std::string& text) {
  TraceFilter().AddMessage(text, orin::logger::Icon_SystemInfo, 4096);
}
}  // namespace

std::string DocManager::Name(int16_t sx) const {
  if (sx < 0 || sx > m_nCount || !m_MruStack[sx])
    return {};
  return m_MruStack[sx]->Name;
}

int16_t DocManager::Stack_FindMruByName(const std::string& sName) const {
  for (int16_t i = 1; i <= m_nCount; ++i) {
    if (!m_MruStack[i])
      break;
    if (SameNameNoCase(m_MruStack[i]->Name, sName))
      return i;
  }
  return -1;
}

void DocManager::Stack_Push(const DocInfoPtr& oInfo) {
  Member(kDocManagerMruModule, "Sub Stack_Push", [&] {
    const int16_t p = Stack_FindMru(*oInfo);
    if (p == -1) {
      SP_Incr();
      m_MruStack[m_nCount] = oInfo;
      if (m_bMenuReset) {
        FileMenuReset();
      } else if (main_) {
        auto& item = main_->mnuFileMRU(FlipIndex(m_nCount));
        item.SetCaption(oInfo->Name);
        item.SetVisible(true);
      }
      return;
    }
    Stack_MoveToTop(p, true);
    if (CurrInfo() && oInfo->Id == CurrInfo()->Id && m_MruStack[m_nCount]->Id != CurrInfo()->Id)
      SetCurrInfo(m_MruStack[m_nCount]);
  });
}

void DocManager::SP_Incr() {
  if (m_nCount == 6) {
    Stack_SlideDown(1);
    return;
  }
  ++m_nCount;
  if (m_nCount == 1 && main_)
    main_->mnuFileMRU(0).SetVisible(true);
}

void DocManager::SP_Decr() {
  if (m_nCount <= 0)
    return;
  m_MruStack[m_nCount].reset();
  --m_nCount;
  if (m_nCount == 0 && main_)
    main_->mnuFileMRU(0).SetVisible(false);
}

void DocManager::Stack_SlideDown(int16_t sx) {
  if (sx == m_nCount)
    return;
  for (int16_t i = sx; i < m_nCount; ++i) m_MruStack[i] = m_MruStack[i + 1];
  m_bMenuReset = true;
  m_MruStack[m_nCount].reset();
}

void DocManager::Stack_MoveToTop(int16_t sx, bool bMenuReset) {
  Member(kDocManagerMruModule, "Sub Stack_MoveToTop", [&] {
    if (sx < 1 || sx >= m_nCount)
      return;
    auto info = m_MruStack[sx];
    Stack_SlideDown(sx);
    m_MruStack[m_nCount] = info;
    if (bMenuReset)
      FileMenuReset();
  });
}

void DocManager::FileMenuReset() {
  if (!main_)
    return;
  for (int i = 1; i <= 6; ++i) main_->mnuFileMRU(i).SetVisible(false);
  for (int16_t i = 1; i <= m_nCount; ++i) {
    auto& item = main_->mnuFileMRU(FlipIndex(i));
    item.SetCaption(m_MruStack[i] ? m_MruStack[i]->Name : std::string());
    item.SetVisible(true);
  }
  m_bMenuReset = false;
}

void DocManager::RegistryRead() {
  Member(kDocManagerMruModule, "Sub RegistryRead", [&] {
    auto& ui = platform::ui::services();
    for (int i = 1; i <= 6; ++i) {
      const std::string name = ui.GetSetting(frmMain::kApplication, kSection, std::to_string(i) + "MRU", "");
      if (name.empty())
        continue;
      // A stored name that is no plain set name never becomes a path.
      if (IsValidSetName(name) && modGlobal::ExistsOnDisk(name)) {
        Trace("READ MRU=" + name);
        auto info = CreateDocInfo(false);
        info->Name = name;
        Stack_Push(info);
      } else {
        Trace("READ MRU=" + name + "(Doesn't exist)");
      }
    }
  });
}

void DocManager::RegistryWrite() {
  Member(kDocManagerMruModule, "Sub RegistryWrite", [&] {
    auto& ui = platform::ui::services();
    int16_t i = 1;
    while (i <= m_nCount) {
      if (m_MruStack[i] && modGlobal::ExistsOnDisk(m_MruStack[i]->Name)) {
        ui.SaveSetting(frmMain::kApplication, kSection, std::to_string(i) + "MRU", m_MruStack[i]->Name);
        Trace("SAVE MRU=" + m_MruStack[i]->Name);
        ++i;
      } else {
        Stack_SlideDown(i);
        SP_Decr();
      }
    }
    for (; i <= 6; ++i) {
      ui.SaveSetting(frmMain::kApplication, kSection, std::to_string(i) + "MRU", "");
      Trace("SAVE MRU=\"\"");
    }
    if (CurrInfo()) {
      ui.SaveSetting(frmMain::kApplication, kSection, "LastOpenedConfig", CurrInfo()->Name);
      Trace("SAVE Last Opened Config=" + CurrInfo()->Name);
    }
  });
}

}  // namespace orin::editor
