@0x84c3f8c2f3c41658;
# The suite server: the table of the suite's servers, their start and stop, the registered
# clients with their two events, and what it tells of its PC.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";

# A value of the public variant property: empty, a number, a text or an object.
struct TKSVariant {
  union {
    empty @0 :Void;
    integer @1 :Int32;
    real @2 :Float64;
    text @3 :Text;
    object @4 :Com.Unknown;
  }
}

# The event interface __clsTKS_Server, implemented by
# clients.
interface ClsTKSServerEvents extends(Com.Unknown) {
  eventTKSServerChange @0 (idxServer :Int16) -> ();
  eventTKSMessage @1 (intMessage :Int16, intVar :Int16, strVar :Text) -> ();
}

# The default interface _clsTKS_Server; members in
# their slot order. advise and unadvise connect a client's event sink to this instance.
interface ClsTKSServer extends(Com.Unknown) {
  getIntTest @0 () -> (status :Com.Status, value :TKSVariant);
  letIntTest @1 (value :TKSVariant) -> (status :Com.Status);
  setIntTest @2 (value :TKSVariant) -> (status :Com.Status);
  getIntClientCount @3 () -> (status :Com.Status, value :Int16);
  letIntClientCount @4 (value :Int16) -> (status :Com.Status);
  getServerInfoActiveSet @5 () -> (status :Com.Status, value :Text);
  clientUnRegister @6 () -> (status :Com.Status, value :Int16);
  clientRegister @7 (clientName :Text) -> (status :Com.Status, value :Int16);
  fireEventTKSServerChange @8 (idxServer :Int16) -> (status :Com.Status);
  fireEventTKSMessage @9 (intMessage :Int16, intVar :Int16, strVar :Text) -> (status :Com.Status);
  getTKSServerGUID @10 (idxServer :Int16) -> (status :Com.Status, value :Text);
  getTKSServerName @11 (idxServer :Int16) -> (status :Com.Status, value :Text);
  initialize @12 () -> (status :Com.Status, value :Int32);
  getTKSServerStatus @13 (idxServer :Int16) -> (status :Com.Status, value :Int32);
  reqTKSServerStop @14 (idxServer :Int16) -> (status :Com.Status, value :Int32);
  reqTKSServerStart @15 (idxServer :Int16) -> (status :Com.Status, value :Int32);
  getServerInfoAppVersionRevision @16 () -> (status :Com.Status, value :Int16);
  getServerInfoAppVersionMinor @17 () -> (status :Com.Status, value :Int16);
  getServerInfoAppRevisionMajor @18 () -> (status :Com.Status, value :Int16);
  getServerInfoAppName @19 () -> (status :Com.Status, value :Text);
  setClientInfoAppVersionRevision @20 (idxClient :Int16, appVersionRevision :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoAppVersionMinor @21 (idxClient :Int16, appVersionMinor :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoAppVersionMajor @22 (idxClient :Int16, appVersionMajor :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoAppName @23 (idxClient :Int16, appName :Text) -> (status :Com.Status, value :Int16);
  getClientInfoStatus @24 (idxClient :Int16) -> (status :Com.Status, value :Int16);
  reqClientDisconnect @25 (idxClient :Int16) -> (status :Com.Status, value :Int16);
  reqClientConnect @26 (idxClient :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoOSVersionBuild @27 (idxClient :Int16, osBuild :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoOSVersionMinor @28 (idxClient :Int16, osVersionMinor :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoOSVersionMajor @29 (idxClient :Int16, osVersionMajor :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoOSPlatform @30 (idxClient :Int16, osPlatform :Int16) -> (status :Com.Status, value :Int16);
  setClientInfoIPAddress @31 (idxClient :Int16, strIPAddress :Text) -> (status :Com.Status, value :Int16);
  setClientInfoComputerName @32 (idxClient :Int16, strComputerName :Text) -> (status :Com.Status, value :Int16);
  getClientInfoComputerName @33 (idxClient :Int16) -> (status :Com.Status, value :Text);
  getServerInfoOSPlatform @34 () -> (status :Com.Status, value :Int16);
  getClientInfoClients @35 () -> (status :Com.Status, value :Int16);
  # Days since 1899-12-30, the fraction the time of day.
  getServerInfoTime @36 () -> (status :Com.Status, value :Float64);
  getServerInfoIPAddress @37 () -> (status :Com.Status, value :Text);
  getServerInfoOSVersionBuild @38 () -> (status :Com.Status, value :Int16);
  getServerInfoOSVersionMinor @39 () -> (status :Com.Status, value :Int16);
  getServerInfoOSVersionMajor @40 () -> (status :Com.Status, value :Int16);
  getServerInfoComputerName @41 () -> (status :Com.Status, value :Text);
  getServerInfoAppReleaseVersion @42 () -> (status :Com.Status, value :Text);
  # The event connection: the sink receives this instance's events until unadvise or until
  # its connection breaks.
  advise @43 (sink :ClsTKSServerEvents) -> (status :Com.Status, cookie :UInt32);
  unadvise @44 (cookie :UInt32) -> (status :Com.Status);
}

# The data class clsTKS_ClientInfo: twelve properties
# that keep what is put and do nothing more.
interface ClsTKSClientInfo extends(Com.Unknown) {
  getIndex @0 () -> (status :Com.Status, value :Int16);
  letIndex @1 (value :Int16) -> (status :Com.Status);
  getAppVersionRevision @2 () -> (status :Com.Status, value :Int16);
  letAppVersionRevision @3 (value :Int16) -> (status :Com.Status);
  getAppVersionMinor @4 () -> (status :Com.Status, value :Int16);
  letAppVersionMinor @5 (value :Int16) -> (status :Com.Status);
  getAppVersionMajor @6 () -> (status :Com.Status, value :Int16);
  letAppVersionMajor @7 (value :Int16) -> (status :Com.Status);
  getAppName @8 () -> (status :Com.Status, value :Text);
  letAppName @9 (value :Text) -> (status :Com.Status);
  getStatus @10 () -> (status :Com.Status, value :Int16);
  letStatus @11 (value :Int16) -> (status :Com.Status);
  getOSType @12 () -> (status :Com.Status, value :Int16);
  letOSType @13 (value :Int16) -> (status :Com.Status);
  getOSVersionRevision @14 () -> (status :Com.Status, value :Int16);
  letOSVersionRevision @15 (value :Int16) -> (status :Com.Status);
  getOSVersionMinor @16 () -> (status :Com.Status, value :Int16);
  letOSVersionMinor @17 (value :Int16) -> (status :Com.Status);
  getOSVersionMajor @18 () -> (status :Com.Status, value :Int16);
  letOSVersionMajor @19 (value :Int16) -> (status :Com.Status);
  getIPAddress @20 () -> (status :Com.Status, value :Text);
  letIPAddress @21 (value :Text) -> (status :Com.Status);
  getComputerName @22 () -> (status :Com.Status, value :Text);
  letComputerName @23 (value :Text) -> (status :Com.Status);
}
