@0x8aed3a85cdab6726;
# The configuration server's table components: the lists of the compiled set that clients
# read. Every interface derives from ICvErrorInfo. A name in comes as its length and the
# text (read up to its NUL, never beyond the length); a text out as its length, counting
# the terminating NUL, and the text. Numbers in keep the widths the clients send: levels,
# panels, categories and entries as signed 16-bit (used as unsigned record numbers),
# indexes of the router-system and master-control tables as unsigned 16-bit.
#
# Callers that name a method otherwise than its interface does (the names used here win):
#   ISwitcherDescription.GetLevelCount is getTotalLevels;
#   ISwitcherInput.GetInputCount is getNumInputs;
#   ISwitcherOutput.GetOutputCount is getNumOutputs;
#   IPathFinding.GetPathSource is getPhysicalOutput.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface ISwitcherDescription extends(ErrorInfo.ICvErrorInfo) {
  getTotalLevels @0 () -> (status :Com.Status, levelCnt :Int16);
  getNumLevels @1 (nameLength :UInt16, switcherName :Text) -> (status :Com.Status, levelCnt :Int16);
  getLogLevel @2 (switcherNameLength :UInt16, switcherName :Text, levelNameLength :UInt16, levelName :Text)
      -> (status :Com.Status, logLev :Int16);
  getLevelName @3 (level :Int16) -> (status :Com.Status, levSize :UInt16, levelName :Text);
  getSwitcherName @4 (level :Int16) -> (status :Com.Status, snSize :UInt16, switcherName :Text);
  getNumInputs @5 (level :Int16) -> (status :Com.Status, numIn :Int32);
  getNumOutputs @6 (level :Int16) -> (status :Com.Status, numOut :Int32);
  getBoardNum @7 (level :Int16) -> (status :Com.Status, boardNum :Int16);
}

interface ISwitcherDescription2 extends(ErrorInfo.ICvErrorInfo) {
  getVerticalInterval @0 (level :Int16) -> (status :Com.Status, vi :UInt8);
  getReverseAudio @1 (level :Int16) -> (status :Com.Status, reverseAudio :UInt8);
  getMachineControl @2 (level :Int16) -> (status :Com.Status, machineControl :UInt8);
  getPhysicalLevel @3 (level :Int16) -> (status :Com.Status, physicalLevel :Int16);
  getFollowLevel @4 (level :Int16) -> (status :Com.Status, followLevel :Int16);
  getDriver @5 (level :Int16) -> (status :Com.Status, driver :UInt8);
  getThreeStage @6 (level :Int16) -> (status :Com.Status, threeStage :UInt8);
  getThreeStageIn @7 (level :Int16) -> (status :Com.Status, numIn :Int16);
  getThreeStageOut @8 (level :Int16) -> (status :Com.Status, numOut :Int16);
  getQL700OffTime @9 (level :Int16) -> (status :Com.Status, ql700OffTime :Int16);
  getOption @10 (level :Int16) -> (status :Com.Status, option :UInt8);
  getAudioMode @11 (level :Int16) -> (status :Com.Status, audioMode :UInt8);
}

# "Corvane Switcher Description Table".
interface SwitcherDescriptionTable extends(ISwitcherDescription, ISwitcherDescription2) {}

interface ITInputSet extends(ErrorInfo.ICvErrorInfo) {
  openSet @0 (nameLength :UInt16, setName :Text) -> (status :Com.Status);
  getNumEntries @1 (category :Int16) -> (status :Com.Status, numEntries :Int16);
  getMnemonicLength @2 () -> (status :Com.Status, mnemonicLength :Int16);
  getCategoryLength @3 () -> (status :Com.Status, categoryLength :Int16);
  getMnemonic @4 (category :Int16, entry :Int16) -> (status :Com.Status, mnemonicSize :UInt16, mnemonic :Text);
  getCategory @5 (category :Int16) -> (status :Com.Status, categorySize :UInt16, category :Text);
  getEntryNum @6 (category :Int16, entry :Int16) -> (status :Com.Status, entryNum :Int16);
  getIONum @7 (category :Int16, entry :Int16) -> (status :Com.Status, ioNum :Int16);
  getNumCategories @8 () -> (status :Com.Status, numCats :Int32);
  getIOName @9 (category :Int16, entry :Int16) -> (status :Com.Status, ioNameSize :UInt16, ioName :Text);
  catEntry2Index @10 (category :Int16, entry :Int16) -> (status :Com.Status, index :Int32);
  getTotalEntries @11 () -> (status :Com.Status, totalEntries :Int32);
  getMnemonicByIndex @12 (index :Int16) -> (status :Com.Status, mnemonicSize :UInt16, mnemonic :Text);
  getIONumByIndex @13 (index :Int16) -> (status :Com.Status, ioNum :Int16);
  logicalLookup @14 (logical :Int16) -> (status :Com.Status, index :Int16);
}

interface ITInputSet2 extends(ErrorInfo.ICvErrorInfo) {
  setIgnoreCpio @0 (ignore :UInt8) -> (status :Com.Status);
}

# "Corvane Input Set".
interface InputSetClass extends(ITInputSet, ITInputSet2) {}

interface ITOutputSet extends(ErrorInfo.ICvErrorInfo) {
  openSet @0 (nameLength :UInt16, setName :Text) -> (status :Com.Status);
  getNumEntries @1 (category :Int16) -> (status :Com.Status, numEntries :Int16);
  getMnemonicLength @2 () -> (status :Com.Status, mnemonicLength :Int16);
  getCategoryLength @3 () -> (status :Com.Status, categoryLength :Int16);
  getMnemonic @4 (category :Int16, entry :Int16) -> (status :Com.Status, mnemonicSize :UInt16, mnemonic :Text);
  getCategory @5 (category :Int16) -> (status :Com.Status, categorySize :UInt16, category :Text);
  getEntryNum @6 (category :Int16, entry :Int16) -> (status :Com.Status, entryNum :Int16);
  getIONum @7 (category :Int16, entry :Int16) -> (status :Com.Status, ioNum :Int16);
  getNumCategories @8 () -> (status :Com.Status, numCats :Int32);
  getIOName @9 (category :Int16, entry :Int16) -> (status :Com.Status, ioNameSize :UInt16, ioName :Text);
  catEntry2Index @10 (category :Int16, entry :Int16) -> (status :Com.Status, index :Int32);
  getLevelSetName @11 (category :Int16, entry :Int16) -> (status :Com.Status, setSize :UInt16, setName :Text);
  getTotalEntries @12 () -> (status :Com.Status, totalEntries :Int32);
  getMnemonicByIndex @13 (index :Int16) -> (status :Com.Status, mnemonicSize :UInt16, mnemonic :Text);
  getIONumByIndex @14 (index :Int16) -> (status :Com.Status, ioNum :Int16);
  logicalLookup @15 (logical :Int16) -> (status :Com.Status, index :Int16);
  getButtonNumber @16 (category :Int16, entry :Int16) -> (status :Com.Status, buttonNumber :Int16);
}

interface ITOutputSet2 extends(ErrorInfo.ICvErrorInfo) {
  setIgnoreCpio @0 (ignore :UInt8) -> (status :Com.Status);
}

# "Corvane Output Set".
interface OutputSetClass extends(ITOutputSet, ITOutputSet2) {}

interface ITLevelSet extends(ErrorInfo.ICvErrorInfo) {
  openSet @0 (nameLength :UInt16, setName :Text) -> (status :Com.Status);
  getNumLevels @1 () -> (status :Com.Status, levelCnt :Int16);
  getMnemonicLength @2 () -> (status :Com.Status, mnemLength :Int16);
  getLevel @3 (index :Int16) -> (status :Com.Status, levelSize :UInt16, levelName :Text);
  getLogLevel @4 (index :Int16) -> (status :Com.Status, logLev :Int16);
  canSwitch @5 (index :Int16) -> (status :Com.Status, canSwitch :UInt8);
  canBreak @6 (index :Int16) -> (status :Com.Status, canBreak :UInt8);
}

# A panel set's type: input, output or level sets.
enum CPSetType {
  inputSet @0;
  outputSet @1;
  levelSet @2;
  other @3;
}

interface IKPDDevices extends(ErrorInfo.ICvErrorInfo) {
  panelUsesSet @0 (panel :Int16, nameLength :UInt16, setName :Text, setType :CPSetType)
      -> (status :Com.Status, usesSet :UInt8);
  countPanelsUsingSet @1 (nameLength :UInt16, setName :Text, setType :CPSetType)
      -> (status :Com.Status, panelCnt :Int16);
  getPanelsUsingSet @2 (nameLength :UInt16, setName :Text, setType :CPSetType)
      -> (status :Com.Status, pArray :List(UInt16), pArraySize :Int16);
  getCategoryLength @3 (panel :Int16) -> (status :Com.Status, catLen :Int16);
  getMnemonicLength @4 (panel :Int16) -> (status :Com.Status, mnemLen :Int16);
  getNumCategories @5 (panel :Int16) -> (status :Com.Status, numCat :Int16);
  getLevelLength @6 (panel :Int16) -> (status :Com.Status, levelLen :Int16);
  getSetCount @7 (setType :CPSetType) -> (status :Com.Status, setCnt :Int16);
  getSetName @8 (setType :CPSetType, index :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getInputSetCount @9 () -> (status :Com.Status, setCnt :Int16);
  getInputSetName @10 (index :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getOutputSetCount @11 () -> (status :Com.Status, setCnt :Int16);
  getOutputSetName @12 (index :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getLevelSetCount @13 () -> (status :Com.Status, setCnt :Int16);
  getLevelSetName @14 (index :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  # Any number the control network uses: a panel, a party line, a master-control channel.
  getPanelName @15 (panel :UInt16) -> (status :Com.Status, nameLen :UInt16, panelName :Text);
  getPanelInputSetName @16 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getPanelOutputSetName @17 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getPanelLevelSetName @18 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  isInputSetSupported @19 (index :Int16) -> (status :Com.Status, isSupported :UInt8);
  isOutputSetSupported @20 (index :Int16) -> (status :Com.Status, isSupported :UInt8);
  isLevelSetSupported @21 (index :Int16) -> (status :Com.Status, isSupported :UInt8);
  getNumPanels @22 () -> (status :Com.Status, numPanels :Int16);
  getPanelID @23 (panel :Int16) -> (status :Com.Status, panelId :Int32);
  getPanelModel @24 (panel :Int16) -> (status :Com.Status, panelModelNum :Int16);
  getPanelModelName @25 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, panelModelName :Text);
  getPanelInCatName @26 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, panelIncatName :Text);
  getPanelOutCatName @27 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, panelOutcatName :Text);
  getBoardNum @28 (panel :Int16) -> (status :Com.Status, boardNum :Int16);
}

interface IKPDDevices2 extends(ErrorInfo.ICvErrorInfo) {
  getPasswordLevel @0 (panel :Int16) -> (status :Com.Status, passwordLevel :UInt8);
  getPort @1 (panel :Int16) -> (status :Com.Status, port :Int16);
  getAddress @2 (panel :Int16) -> (status :Com.Status, address :Int32);
  getPanelOverrideSetName @3 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getPanelSequenceSetName @4 (panel :Int16) -> (status :Com.Status, nameLen :UInt16, setName :Text);
  getExpansionModel @5 (panel :Int16) -> (status :Com.Status, expModelNum :Int16);
}

# "Corvane KPD Devices Table".
interface KPDDevicesTable extends(IKPDDevices, IKPDDevices2) {}

interface ISwitcherOutput extends(ErrorInfo.ICvErrorInfo) {
  getLogicalOutput @0 (nameLength :UInt16, outputName :Text) -> (status :Com.Status, logOut :Int16);
  getPasswordLevelByName @1 (nameLength :UInt16, outputName :Text) -> (status :Com.Status, passLev :Int16);
  getPasswordLevel @2 (output :Int16) -> (status :Com.Status, passLev :Int16);
  getOutputName @3 (output :Int16) -> (status :Com.Status, nameSize :UInt16, outName :Text);
  getPhysicalNumber @4 (output :Int16, level :Int16) -> (status :Com.Status, physNum :Int16);
  getNumOutputs @5 () -> (status :Com.Status, numOut :Int16);
  getTieLines @6 (group :Int16)
      -> (status :Com.Status, numTieLines :Int16, physicalOutputs :List(UInt16), logicalLevels :List(UInt16));
}

interface ISwitcherOutput2 extends(ErrorInfo.ICvErrorInfo) {
  getSecurityBoard @0 (output :Int16) -> (status :Com.Status, boardNum :Int16);
  getSecurityBoardType @1 (output :Int16) -> (status :Com.Status, boardType :UInt8);
}

# "Corvane Switcher Output Table".
interface SwitcherOutputTable extends(ISwitcherOutput, ISwitcherOutput2) {}

interface ISwitcherInput extends(ErrorInfo.ICvErrorInfo) {
  getLogicalInput @0 (nameLength :UInt16, inputName :Text) -> (status :Com.Status, logIn :Int16);
  getInputName @1 (input :Int16) -> (status :Com.Status, nameSize :UInt16, inName :Text);
  getPhysicalNumber @2 (input :Int16, level :Int16) -> (status :Com.Status, physNum :Int16);
  getNumInputs @3 () -> (status :Com.Status, numIn :Int16);
  isPrimary @4 (input :Int16, level :Int16) -> (status :Com.Status, isPrimary :UInt8);
  isIndirect @5 (input :Int16, level :Int16) -> (status :Com.Status, isIndirect :UInt8);
  isGroup @6 (input :Int16, level :Int16) -> (status :Com.Status, isGroup :UInt8);
  getTieLines @7 (group :Int16)
      -> (status :Com.Status, numTieLines :Int16, physicalInputs :List(UInt16), logicalLevels :List(UInt16));
}

interface IMachineControlTable extends(ErrorInfo.ICvErrorInfo) {
  getDeviceName @0 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getNumMachines @1 () -> (status :Com.Status, numMachines :Int16);
  getBoard @2 (index :UInt16) -> (status :Com.Status, boardNum :Int16);
  isMachine @3 (index :UInt16) -> (status :Com.Status, isMachine :UInt8);
  getLocalDevNum @4 (index :UInt16) -> (status :Com.Status, devNum :Int16);
}

interface INetDescTable extends(ErrorInfo.ICvErrorInfo) {
  getNumBoards @0 () -> (status :Com.Status, numBoards :Int16);
  getBoardName @1 (boardNum :UInt16) -> (status :Com.Status, nameLen :UInt16, boardName :Text);
  getBoardAddress @2 (boardNum :UInt16) -> (status :Com.Status, addrLen :UInt16, addr :Data);
  getBoardType @3 (boardNum :UInt16) -> (status :Com.Status, boardType :UInt8);
  isRedundant @4 (boardNum :UInt16) -> (status :Com.Status, isRedundant :UInt8);
}

interface ITallyDepnTable extends(ErrorInfo.ICvErrorInfo) {
  getTallyNo @0 (index :UInt16) -> (status :Com.Status, tallyNo :Int16);
  getOpto @1 (index :UInt16) -> (status :Com.Status, opto :Int16);
  getOutput @2 (index :UInt16) -> (status :Com.Status, output :Int16);
  getDevice @3 (index :UInt16) -> (status :Com.Status, device :Int16);
  getRelay @4 (index :UInt16) -> (status :Com.Status, relay :Int16);
  getNumEntries @5 () -> (status :Com.Status, numEntries :Int16);
}

interface ITallyRelayTable extends(ErrorInfo.ICvErrorInfo) {
  getTallyNo @0 (index :UInt16) -> (status :Com.Status, tallyNo :Int16);
  getRelay @1 (index :UInt16) -> (status :Com.Status, relay :Int16);
  getInput @2 (index :UInt16) -> (status :Com.Status, input :Int16);
  getNumEntries @3 () -> (status :Com.Status, numEntries :Int16);
}

interface IPassword extends(ErrorInfo.ICvErrorInfo) {
  getLevel @0 (index :UInt16) -> (status :Com.Status, level :Int16);
  getPassword @1 (index :UInt16) -> (status :Com.Status, pSize :UInt16, passwd :Text);
  getNumPasswords @2 () -> (status :Com.Status, numPasswords :Int16);
}

interface IPathFinding extends(ErrorInfo.ICvErrorInfo) {
  getPhysicalOutput @0 (physicalInput :Int16, destLevel :Int16)
      -> (status :Com.Status, physicalOutput :Int16, srcLevel :Int16);
  getPhysicalInput @1 (physicalOutput :Int16, srcLevel :Int16)
      -> (status :Com.Status, physicalInput :Int16, destLevel :Int16);
}

interface ISerialProtocol extends(ErrorInfo.ICvErrorInfo) {
  getProtocol @0 (boardNum :UInt16, port :UInt16) -> (status :Com.Status, protocol :UInt16);
}

interface IBaudRate extends(ErrorInfo.ICvErrorInfo) {
  getBaudRate @0 (boardNum :UInt16, port :UInt16) -> (status :Com.Status, baudRate :Int32);
}

# "Corvane Serial Protocol Component".
interface SerialProtocolTable extends(ISerialProtocol, IBaudRate) {}

interface IVantorInputSet extends(ErrorInfo.ICvErrorInfo) {
  openSet @0 (nameLength :UInt16, setName :Text) -> (status :Com.Status);
  getNumCategories @1 () -> (status :Com.Status, numCats :Int16);
  getNumEntries @2 (category :UInt16) -> (status :Com.Status, numEntries :Int16);
  getTotalEntries @3 () -> (status :Com.Status, totEntries :Int16);
  getCategoryName @4 (category :UInt16) -> (status :Com.Status, nameLen :UInt16, catName :Text);
  getCategoryIndex @5 (category :UInt16) -> (status :Com.Status, index :Int16);
  getIndex @6 (category :UInt16, entry :UInt16) -> (status :Com.Status, absIndex :Int16);
  getAlias @7 (entry :UInt16) -> (status :Com.Status, aliasLen :UInt16, alias :Text);
  isInternal @8 (entry :UInt16, level :Int16) -> (status :Com.Status, isInternal :UInt8);
  getInputNumber @9 (entry :UInt16, level :Int16) -> (status :Com.Status, logInp :Int16);
  getSelection @10 (entry :UInt16) -> (status :Com.Status, selection :Int16);
}

interface IVantorSystemTable extends(ErrorInfo.ICvErrorInfo) {
  getSystemNumber @0 (index :UInt16) -> (status :Com.Status, extLogLev :Int16);
  getVideoInputTable @1 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getAudioInputTable @2 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getMcsMachineControlTable @3 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getInputSetName @4 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getOutputSetName @5 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getLevelSetName @6 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getNumSystems @7 () -> (status :Com.Status, numSys :Int16);
}

interface IVantorLevelSet extends(ErrorInfo.ICvErrorInfo) {
  openSet @0 (nameLength :UInt16, setName :Text) -> (status :Com.Status);
  getExternalLogicalLevel @1 (entry :UInt16, level :Int16) -> (status :Com.Status, extLogLev :Int16);
  getInternalLogicalLevel @2 (entry :UInt16, level :Int16) -> (status :Com.Status, intLogLev :Int16);
  getNumLevels @3 () -> (status :Com.Status, numLev :Int16);
}

interface IVantorCPDTable extends(ErrorInfo.ICvErrorInfo) {
  getLogicalBoardNumber @0 (index :UInt16) -> (status :Com.Status, boardNum :Int16);
  getSystemNumber @1 (index :UInt16) -> (status :Com.Status, sysNum :Int16);
  getButtonFunction @2 (index :UInt16, button :Int16) -> (status :Com.Status, buttonFunc :Int16);
  getNumDefaults @3 () -> (status :Com.Status, numDflt :Int16);
}

interface IVantorControlDescription extends(ErrorInfo.ICvErrorInfo) {
  numChannels @0 () -> (status :Com.Status, numChannels :Int16);
  getName @1 (index :UInt16) -> (status :Com.Status, nameLen :UInt16, name :Text);
  getVideo @2 (index :UInt16) -> (status :Com.Status, video :Int16);
  getAudio12 @3 (index :UInt16) -> (status :Com.Status, audio12 :Int16);
  getAudio34 @4 (index :UInt16) -> (status :Com.Status, audio34 :Int16);
  getAudio56 @5 (index :UInt16) -> (status :Com.Status, audio56 :Int16);
  getflipOrAutoCancel @6 (index :UInt16) -> (status :Com.Status, foac :Int16);
  getdurCut @7 (index :UInt16) -> (status :Com.Status, durCut :Int16);
  getdurFast @8 (index :UInt16) -> (status :Com.Status, durFast :Int16);
  getdurMed @9 (index :UInt16) -> (status :Com.Status, durMed :Int16);
  getdurSlow @10 (index :UInt16) -> (status :Com.Status, durSlow :Int16);
  getdurSilent @11 (index :UInt16) -> (status :Com.Status, durSilent :Int16);
  getshadowModes @12 (index :UInt16) -> (status :Com.Status, shadowModes :Int16);
  getAsFlag @13 (index :UInt16) -> (status :Com.Status, asFlag :Int16);
  getiso1MulAdd @14 (index :UInt16) -> (status :Com.Status, iso1ma :Int16);
  getiso2MulAdd @15 (index :UInt16) -> (status :Com.Status, iso2ma :Int16);
  getiso3MulAdd @16 (index :UInt16) -> (status :Com.Status, iso3ma :Int16);
  getiso4MulAdd @17 (index :UInt16) -> (status :Com.Status, iso4ma :Int16);
  getreadyOnPst @18 (index :UInt16) -> (status :Com.Status, readyOnPst :Int16);
  getsameBkgdTbl @19 (index :UInt16) -> (status :Com.Status, sameBkgdTbl :Int16);
}

interface IVantorSysDelgTable extends(ErrorInfo.ICvErrorInfo) {
  getNumEntries @0 () -> (status :Com.Status, numEntries :Int16);
  getcpLBN @1 (index :UInt16) -> (status :Com.Status, cpLbn :Int16);
  getmcsIndex @2 (index :UInt16, channel :UInt16) -> (status :Com.Status, mscIndex :Int16);
}
