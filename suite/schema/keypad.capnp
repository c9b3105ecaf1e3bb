@0xae6f31fd7b5f0ddf;
# The keypad device server: keypad status to subscribed clients, lamp, display-text and
# relay commands to the keypads.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";

# Implemented by clients.
interface IKpdNotify extends(Com.Unknown) {
  onStatus @0 (cookie :Int32, address :Int16, count :UInt16, values :List(Int16)) -> ();
  onStatusOpto @1 (cookie :Int32, address :Int16, count :UInt16, values :List(Int16)) -> ();
}

interface IKpdTObject extends(Com.Unknown) {
  adviseStatus @0 (notifyIface :Com.Unknown) -> (status :Com.Status, cookie :Int32);
  unadviseStatus @1 (cookie :Int32) -> (status :Com.Status);
  adviseStatusOpto @2 (notifyIface :Com.Unknown, address :Int16) -> (status :Com.Status, cookie :Int32);
  unadviseStatusOpto @3 (cookie :Int32) -> (status :Com.Status);
  setLamps @4 (address :Int16, leftLamp :Int32, rightLamp :Int32) -> (status :Com.Status);
  reserved1 @5 (a :Int16, b :Int32) -> (status :Com.Status);
  reserved2 @6 (a :Int16, b :Int32) -> (status :Com.Status);
  setUMDText @7 (textSize :UInt16, textToBeSet :Data, umdNumber :Int16, address :Int16) -> (status :Com.Status);
  reserved3 @8 (a :Int16, b :Int16) -> (status :Com.Status);
  getStatus @9 (address :Int16) -> (status :Com.Status, arraySize :Int16, statusArr :List(Int16));
  getStatusOpto @10 (address :Int16) -> (status :Com.Status, arraySize :Int16, statusArr :List(Int16));
  setRelays @11 (address :Int16, arraySize :UInt16, statusArr :List(Int16)) -> (status :Com.Status);
}

# ISupportErrorInfo
interface ISupportErrorInfo extends(Com.Unknown) {
  # S_OK for an interface whose failures carry a description, S_FALSE for any other.
  interfaceSupportsErrorInfo @0 (iid :UInt64) -> (status :Com.Status);
}

# What the keypad object's class serves: both interfaces.
interface KpdTObjectClass extends(IKpdTObject, ISupportErrorInfo) {}

# The console class's interface, without members.
interface ITKSConsoleComponentKeypadServer extends(Com.Unknown) {}
