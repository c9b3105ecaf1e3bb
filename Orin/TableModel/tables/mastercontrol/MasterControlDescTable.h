#pragma once

// The master-control channels: one row per channel, with its video processor
// and up to three audio processors (boards), its delegation group, machine-control
// address, transition durations, key styles and audio options. A channel owns one
// row of the control defaults table and one of the master-control system table:
// adding the channel makes them, deleting it deletes them. The board smart edit
// makes a channel "CHANnn" for each video-processor board.

#include <cstdint>
#include <memory>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum MasterControlDescRowProperties : int32_t {
  MASTERCONTROLDESC_PROP_NAME = 0,
  MASTERCONTROLDESC_PROP_ADDRESS = 1,
  MASTERCONTROLDESC_PROP_DELEGATIONGROUP = 2,
  MASTERCONTROLDESC_PROP_VIDEOPROCESSOR = 3,
  MASTERCONTROLDESC_PROP_AUDIO12 = 4,
  MASTERCONTROLDESC_PROP_AUDIO34 = 5,
  MASTERCONTROLDESC_PROP_AUDIO56 = 6,
  MASTERCONTROLDESC_PROP_ENDTRANSITION = 7,
  MASTERCONTROLDESC_PROP_TRANSITIONCUT = 8,  // durations in video frames
  MASTERCONTROLDESC_PROP_TRANSITIONFAST = 9,
  MASTERCONTROLDESC_PROP_TRANSITIONMED = 10,
  MASTERCONTROLDESC_PROP_TRANSITIONSLOW = 11,
  MASTERCONTROLDESC_PROP_TRANSITIONSILENT = 12,
  MASTERCONTROLDESC_PROP_KEY1 = 13,
  MASTERCONTROLDESC_PROP_KEY2 = 14,
  MASTERCONTROLDESC_PROP_KEY3 = 15,
  MASTERCONTROLDESC_PROP_AUDIOCONFIG = 16,
  MASTERCONTROLDESC_PROP_PRESETSELECT = 17,
  MASTERCONTROLDESC_PROP_SAMEBKGDTRANS = 18,
  MASTERCONTROLDESC_PROP_SAMEBKGDPLAY = 19,
};

// Columns the library reads and writes (DescribedRow::Cell/SetCell); IRow::Value
// answers them as unknown ids.
enum MasterControlDescHiddenColumns : int32_t {
  // The position of the channel's record among the set's machine-control
  // records, kept by the set import for the export; nothing else uses it.
  MASTERCONTROLDESC_HIDDEN_MACHINECONTROLLINENUMBER = 100,
  MASTERCONTROLDESC_HIDDEN_CONTROLDEFAULTROW = 101,  // the rows the channel owns
  MASTERCONTROLDESC_HIDDEN_SYSTEMROW = 102,
};

enum EndTransitionTypes : int32_t {
  ENDTRANS_NONE = 0,
  ENDTRANS_FLIPFLOP = 1,
  ENDTRANS_AUTOCANCEL = 2,
  ENDTRANS_END = 3,
};

enum ShadowBorderStyleTypes : int32_t {
  SHADOWBORDERSTYLE_NONE = 0,
  SHADOWBORDERSTYLE_2LRO = 1,
  SHADOWBORDERSTYLE_4LRO = 2,
  SHADOWBORDERSTYLE_6LRO = 3,
  SHADOWBORDERSTYLE_4LLO = 4,
  SHADOWBORDERSTYLE_2LRT = 5,
  SHADOWBORDERSTYLE_4LRT = 6,
  SHADOWBORDERSTYLE_6LRT = 7,
  SHADOWBORDERSTYLE_4LLT = 8,
  SHADOWBORDERSTYLE_END = 9,
};

enum AudioConfigurationTypes : int32_t {
  AUDIOCONFIGURATION_NONE = 0,
  AUDIOCONFIGURATION_MODE1 = 1,
  AUDIOCONFIGURATION_MODE2 = 2,
  AUDIOCONFIGURATION_MODE3 = 3,
  AUDIOCONFIGURATION_END = 4,
};

const TableDescription& MasterControlDescTableDescription();

// Normaliser of a channel column: a master-control description row, or none;
// anything else is refused (the cell keeps its value).
Value ChannelOnly(const Value& given);

// The rows a channel owns; none before it is added or when their table is missing.
std::shared_ptr<IRow> ControlDefaultRowOf(const IRow& channel);
std::shared_ptr<IRow> SystemRowOf(const IRow& channel);

}  // namespace orin::model
