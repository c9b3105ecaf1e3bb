@0xd4a1c3e58f2b7069;
# The configuration server: the compiled set file, named set files, the active set's
# boards, the installation's settings and the change notification. Every interface
# derives from ICvErrorInfo; a text comes as its length (counting the terminating NUL)
# and the text.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface ICompositeFile extends(ErrorInfo.ICvErrorInfo) {
  findList @0 (nameLength :UInt16, listName :Text) -> (status :Com.Status, listLength :Int32);
  isCompleteCfg @1 () -> (status :Com.Status, isCompleteCfg :UInt8);
  completeCfgCrc @2 () -> (status :Com.Status, completeCfgCrc :UInt16);
}

interface ISetConfigFile extends(ErrorInfo.ICvErrorInfo) {
  openConfigFile @0 (nameLength :UInt16, configFileName :Text) -> (status :Com.Status);
  # Serve only the server's own components; over the wire they fail.
  getConfigFile @1 () -> (status :Com.Status, configFile :UInt32);
  releaseConfigFile @2 () -> (status :Com.Status);
  # The class by its braced class id or ProgID, made over the opened file.
  createConfigObject @3 (clsid :Text) -> (status :Com.Status, object :Com.Unknown);
}

interface IActiveIni extends(ErrorInfo.ICvErrorInfo) {
  getIPAddress @0 (boardNum :UInt16) -> (status :Com.Status, addr :UInt32);
  getEthernetAddress @1 (boardNum :UInt16) -> (status :Com.Status, eaddr :Data);
  getPath @2 (boardNum :UInt16) -> (status :Com.Status, pathLen :UInt16, path :Text);
  getNumBoards @3 () -> (status :Com.Status, numBoards :UInt16);
  getCRC @4 (boardNum :UInt16) -> (status :Com.Status, crc :UInt16);
  getConfigSize @5 (boardNum :UInt16) -> (status :Com.Status, cfgSize :UInt32);
  getBoardName @6 (boardNum :UInt16) -> (status :Com.Status, nameLen :UInt16, boardName :Text);
  getActiveSetName @7 () -> (status :Com.Status, setNameLen :UInt16, setName :Text);
  reload @8 () -> (status :Com.Status);
}

interface ICorvaneRegistry extends(ErrorInfo.ICvErrorInfo) {
  getRootPath @0 () -> (status :Com.Status, pathLen :Int16, path :Text);
  getRebootPort @1 () -> (status :Com.Status, rebootPort :Int16);
  getCommunicationPort @2 () -> (status :Com.Status, commPort :Int16);
  getBaseAddress @3 () -> (status :Com.Status, baseAddress :Int32);
  getMulticastInterface @4 () -> (status :Com.Status, ifaceAddress :Int32);
  getNumCodeFiles @5 () -> (status :Com.Status, ncc :Int16);
  getCodeFile @6 (index :Int16) -> (status :Com.Status, nameLen :Int16, name :Text, size :Int32, crc :Int16,
                                    timestamp :Int32);
  reloadCodeFiles @7 () -> (status :Com.Status);
}

# Implemented by clients.
interface IConfigNotify extends(Com.Unknown) {
  configNotifyStart @0 (cookie :Int32) -> ();
  configNotifyComplete @1 (cookie :Int32) -> ();
}

interface ISetConfigNotify extends(ErrorInfo.ICvErrorInfo) {
  notifyStart @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  isReady @1 () -> (status :Com.Status, isReady :UInt8);
  readyForConfigChange @2 (cookie :Int32) -> (status :Com.Status);
  notifyStop @3 (cookie :Int32) -> (status :Com.Status);
}

