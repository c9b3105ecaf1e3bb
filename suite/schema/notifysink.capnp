@0xa5735454ecc338fd;
# The control-center control's one notify object: both notify interfaces of the
# control-center server on one object, handed to the server for every purpose.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Deck = import "/suite/schema/commanddeck.capnp";

interface CommandDeckNotifySink extends(Deck.ICommandDeckNotify, Deck.IBootpNotify) {}
