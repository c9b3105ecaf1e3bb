#pragma once

// The set manager's record of one set: its name (also its folder's name), the id
// its set manager gave it and whether the name was made automatically. Two
// records are the same record exactly when their ids are equal. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace orin::editor {

class DocManager;

// Whether a set name can be a set folder: 1 to 8 characters, each one that
// modGlobal::IsFileChar accepts (no blanks, separators or "."), so "..", "A/B"
// and "" are refused wherever a name comes from outside.
bool IsValidSetName(const std::string& sName);
// What is wrong with a name IsValidSetName refused, after the words naming it:
// "\"A.B\" is not a valid set name.  Use 1 to 8 characters, ...".
std::string InvalidSetNameText(const std::string& sName);

class DocInfo {
 public:
  DocInfo();
  ~DocInfo();
  DocInfo(const DocInfo&) = delete;
  DocInfo& operator=(const DocInfo&) = delete;

  std::string Name;
  int32_t Id = 0;
  bool IsAutoCreatedName = false;

  // Stores the owning set manager and takes a new id from it.
  void SetDocManager(DocManager& oDocMan);
  DocManager* GetDocManager() const { return docMan_; }

  // Names the record "CfgSet01" … "CfgSet99", then "CfgS0100" … "CfgS9999": the
  // first name from the set manager's LastFileId on whose folder does not exist.
  // When every one is taken the search fails on the error path and the name stays.
  void AutoCreateName();
  // A new record of the same set manager (a new id) with the same name and flag.
  std::shared_ptr<DocInfo> Copy() const;

  // The automatic name of a number (1 to 9999); empty outside.
  static std::string AutoName(int32_t n);

 private:
  DocManager* docMan_ = nullptr;
};

using DocInfoPtr = std::shared_ptr<DocInfo>;

}  // namespace orin::editor
