#include "Orin/crvtabs32/sets/IOSet.h"

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Names.h"

namespace suite::crvtabs {

bool IOSetReader::SeekSet(CompositeFile& file, std::string_view setName) {
  for (const LIST_INFO* list = file.First(); list != nullptr; list = file.Next()) {
    if (EqualsIgnoringCase(list->GetName(), setName)) {
      return file.Seek(*list) == 0;
    }
  }
  return false;
}

std::string IOSetReader::Companion(std::string_view setName, std::string_view extension) {
  return std::string(setName.substr(0, setName.find('.'))).append(extension);
}

OutputSet::OutputSet(CompositeFile& file, std::string_view setName) : IOSetOf(file, setName) {
  const bool third = !setName.empty() && setName.back() == '3';
  const std::string levels = Companion(setName, third ? ".ls3" : ".lst");
  CompositeFile& root = *file.GetRoot();
  if (!elements_.empty() && root.FindList(levels) != -1) {
    for (auto& element : elements_) {
      element.LoadLevel(root);
    }
  }
}

}  // namespace suite::crvtabs
