#include "Orin/Application/lifecycle/DocInfo.h"

#include <cstdio>

#include "Orin/Application/lifecycle/DocManager.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;

namespace {
constexpr std::string_view kModule = "DocInfo";
constexpr int32_t kLastAutoNumber = 9999;
}  // namespace

bool IsValidSetName(const std::string& sName) {
  if (sName.empty() || sName.size() > 8)
    return false;
  for (unsigned char c : sName)
    if (c == 8 || !modGlobal::IsFileChar(static_cast<int16_t>(c)))
      return false;
  return true;
}

std::string InvalidSetNameText(const std::string& sName) {
  return "\"" + sName +
         "\" is not a valid set name.  Use 1 to 8 characters, without blanks or the characters * . / : < > ? \\ | "
         "and the double quote.";
}

DocInfo::DocInfo() {
  TraceFilter().IncrementCount("DocInfo");
}

DocInfo::~DocInfo() {
  TraceFilter().DecrementCount("DocInfo");
}

void DocInfo::SetDocManager(DocManager& oDocMan) {
  docMan_ = &oDocMan;
  Id = oDocMan.DocInfoUniqueId();
}

std::string DocInfo::AutoName(int32_t n) {
  char text[16];
  if (n >= 1 && n <= 99)
    std::snprintf(text, sizeof text, "CfgSet%02d", static_cast<int>(n));
  else if (n >= 100 && n <= kLastAutoNumber)
    std::snprintf(text, sizeof text, "CfgS%04d", static_cast<int>(n));
  else
    return {};
  return text;
}

void DocInfo::AutoCreateName() {
  Member(kModule, "Sub AutoCreateName", [&] {
    IsAutoCreatedName = true;
    if (!docMan_)
      Fail("Object variable or With block variable not set");
    int32_t& id = docMan_->LastFileId;
    while (id <= kLastAutoNumber && modGlobal::ExistsOnDisk(AutoName(id))) ++id;
    if (id > kLastAutoNumber) {
      id = kLastAutoNumber;
      Fail("Overflow: every automatic set name is taken");
    }
    Name = AutoName(id);
  });
}

std::shared_ptr<DocInfo> DocInfo::Copy() const {
  auto copy = std::make_shared<DocInfo>();
  if (docMan_)
    copy->SetDocManager(*docMan_);
  copy->Name = Name;
  copy->IsAutoCreatedName = IsAutoCreatedName;
  return copy;
}

}  // namespace orin::editor
