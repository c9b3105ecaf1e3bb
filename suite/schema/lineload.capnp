@0xd2a7c5e1b94f3068;
# The party-line download server: a board of the active set is told to download a
# party-line file of the active folder.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface ILineLoad extends(ErrorInfo.ICvErrorInfo) {
  # Sends the board (its address as the active-set information gives it, the octets in
  # reverse order) the party-line download request naming the file. The file must be an
  # existing plain file directly in the active folder; only its name goes to the board.
  download @0 (nameLength :Int16, name :Text, board :Int32) -> (status :Com.Status);
}
