#include "RouterControl/routing/lists/switchListShow.h"

#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routerControlBase.h"

namespace rc {

namespace {

constexpr int kPlaces = 5;
constexpr const char* kLabels[kPlaces] = {"str", "sta", "stb", "ntf", "pnd"};
constexpr const char* kNames[kPlaces] = {"store  ", "status ", "standby", "notify ", "pending"};

// The five places in the order of the show commands; a missing one is null.
void FetchPlaces(SwitchListQueue* places[kPlaces]) {
  places[0] = RouterControlBase::GetSwitchListStore();
  places[1] = RouterControlBase::GetStatusQueue();
  places[2] = RouterControlBase::GetStandbyQueue();
  places[3] = RouterControlBase::GetNotifyQueue();
  places[4] = RouterControlBase::GetPendingQueue();
}

char TypeLetter(const RCDataList* list) {
  if (RouterControlBase::IsDefaultList(list))
    return 'D';
  if (RouterControlBase::IsSecurityList(list))
    return 'S';
  if (RouterControlBase::IsRefreshList(list))
    return 'R';
  return ' ';
}

}  // namespace

int RouterControlBase::SwitchListShow(std::int32_t switchId, bool all) {
  SwitchListQueue* places[kPlaces];
  FetchPlaces(places);
  SwitchListStore* store = switchListStore;
  rtos::shellPrintf("== SwitchListStore ============================\n");
  if (store == nullptr) {
    rtos::shellPrintf("no switch lists\n");
    rtos::shellPrintf("============================ SwitchListStore ==\n");
    return 0;
  }
  store->Show();
  rtos::shellPrintf("%ld default Lists used\n", static_cast<long>(defaultListsUsed));
  rtos::shellPrintf("%ld refresh Lists used\n", static_cast<long>(refreshListsUsed));
  rtos::shellPrintf("%ld security Lists used\n", static_cast<long>(securityListsUsed));
  rtos::shellPrintf("                                      s t\n");
  rtos::shellPrintf("                                      t y %s\n", RCDataList::STAT_HEADER_1);
  rtos::shellPrintf("    -- Location ---------------       e p %s\n", RCDataList::STAT_HEADER_2);
  rtos::shellPrintf("### %3s %3s %3s %3s %3s ERR SwId  Cnt p e %s\n", kLabels[0], kLabels[1], kLabels[2], kLabels[3],
                    kLabels[4], RCDataList::STAT_HEADER_3);
  rtos::shellPrintf("--- --- --- --- --- --- --- ----- --- - - %s\n", RCDataList::STAT_HEADER_4);
  int totals[kPlaces] = {};
  int lastSwitchId = 0;
  int result = 0;
  for (std::uint32_t i = 0; i < SwitchListQueue::kSlots; ++i) {
    RCDataList* list = store->GetOriginalList(i);
    const char* location[kPlaces];
    int finds = 0;
    for (int p = 0; p < kPlaces; ++p) {
      location[p] = "   ";
      if (places[p] == nullptr)
        continue;
      for (std::uint32_t slot = 0; slot < SwitchListQueue::kSlots; ++slot) {
        if (places[p]->GetList(slot) == list) {
          location[p] = kLabels[p];
          ++totals[p];
          ++finds;
        }
      }
    }
    const char* err = "   ";
    if (finds > 1) {
      err = "DUP";
      result = -1;
    }
    if (list->switchId > lastSwitchId)
      lastSwitchId = list->switchId;
    const bool inPool = location[0] == kLabels[0];
    const bool print = all ? (switchId < 0 || switchId == list->switchId) : (switchId < 0 && !inPool);
    if (print) {
      char bits[29];
      rtos::shellPrintf("%3u %3s %3s %3s %3s %3s %3s %5hu %3d %1d %c %s\n", i, location[0], location[1], location[2],
                        location[3], location[4], err, list->switchId, list->listCount, list->GetStep(),
                        TypeLetter(list), list->GetStatus(bits));
    }
    if (switchId == list->switchId)
      list->Show();
  }
  rtos::shellPrintf(" ------- TOTAL --------\n");
  rtos::shellPrintf("%3s %3s %3s %3s %3s\n", kLabels[0], kLabels[1], kLabels[2], kLabels[3], kLabels[4]);
  rtos::shellPrintf("--- --- --- --- ---\n");
  rtos::shellPrintf("%3d %3d %3d %3d %3d\n", totals[0], totals[1], totals[2], totals[3], totals[4]);
  rtos::shellPrintf("Last Switch Id = %d\n", lastSwitchId);
  rtos::shellPrintf("============================ SwitchListStore ==\n");
  return result;
}

int RouterControlBase::SwitchListQueueShow(std::int32_t number) {
  if (number < 1 || number > kPlaces) {
    // 0 asks for the numbers; any other number outside them is answered with them.
    rtos::shellPrintf("Supply the queue by number:\n");
    for (int p = 0; p < kPlaces; ++p) rtos::shellPrintf("%2d: %s\n", p + 1, kNames[p]);
    return number == 0 ? 0 : -1;
  }
  SwitchListQueue* places[kPlaces];
  FetchPlaces(places);
  SwitchListQueue* queue = places[number - 1];
  rtos::shellPrintf("== SwitchListQueue ============================\n");
  rtos::shellPrintf("                  s t\n");
  rtos::shellPrintf("                  t y %s\n", RCDataList::STAT_HEADER_1);
  rtos::shellPrintf("                  e p %s\n", RCDataList::STAT_HEADER_2);
  rtos::shellPrintf("###     SwId  Cnt p e %s\n", RCDataList::STAT_HEADER_3);
  rtos::shellPrintf("--- --- ----- --- - - %s\n", RCDataList::STAT_HEADER_4);
  if (queue != nullptr) {
    for (std::uint32_t slot = 0; slot < SwitchListQueue::kSlots; ++slot) {
      char flags[4];
      queue->GetInfo(slot, flags);
      const RCDataList* list = queue->GetList(slot);
      if (list == nullptr) {
        rtos::shellPrintf("%3u %3s\n", slot, flags);
      } else {
        char bits[29];
        rtos::shellPrintf("%3u %3s %5hu %3d %1d %c %s\n", slot, flags, list->switchId, list->listCount, list->GetStep(),
                          TypeLetter(list), list->GetStatus(bits));
      }
    }
    if (std::uint32_t refused = queue->RefusedAdds(); refused != 0)
      rtos::shellPrintf("%u adds refused\n", refused);
  }
  rtos::shellPrintf("============================ SwitchListQueue ==\n");
  return 0;
}

int switchListShow(std::int32_t switchId) {
  return RouterControlBase::SwitchListShow(switchId, true);
}

int switchListStoreShow(std::int32_t all) {
  return RouterControlBase::SwitchListShow(-1, all != 0);
}

int switchListQueueShow(std::int32_t number) {
  return RouterControlBase::SwitchListQueueShow(number);
}

int printResponseCode(std::int32_t code) {
  const auto value = static_cast<std::uint16_t>(code);
  rtos::shellPrintf("0x%04X = %s\n", value, RouterControlBase::GetResponseTranslation(value));
  return 0;
}

void switchListCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  // The crosspoint matrix's view refuses a level the board does not handle, naming those it does.
  bsp::kx7000MatrixLevelsFrom(+[] {
    std::vector<std::uint16_t> levels;
    for (std::uint16_t index = 0; index < RouterControlBase::NumberOfLevels(); ++index)
      levels.push_back(RouterControlBase::LevelUnTranslate(index));
    return levels;
  });
  shell.addFunction("switchListShow", "switchListShow id: every pool list (id < 0) or the list with switch id id",
                    &switchListShow);
  shell.addFunction("switchListStoreShow", "switchListStoreShow all: the pool, every list (1) or those out (0)",
                    &switchListStoreShow);
  shell.addFunction("switchListQueueShow", "switchListQueueShow n: the queue numbers (0) or queue n (1 to 5)",
                    &switchListQueueShow);
  shell.addFunction("printResponseCode", "printResponseCode code: the text of a response code", &printResponseCode);
}

}  // namespace rc
