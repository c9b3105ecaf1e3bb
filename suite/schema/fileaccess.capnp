@0xa54a5604108e9d2b;
# The file gate: files in the installation's fixed folders, by handle. A name comes as its
# length (counting its terminating NUL) and its text; a name holding "/", "\", ":", "..",
# a control character or no NUL within its length is refused. A failure answers
# 0x80040000 + the gate's error number (513 to 532) or another code, with its text.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";
using ErrorInfo = import "/suite/schema/errorinfo.capnp";

interface IFileAccess extends(ErrorInfo.ICvErrorInfo) {
  # mode: 0x01 read, 0x02 write, 0x04 append, 0x08 truncate, 0x10 create, 0x20 must exist,
  # 0x40 share read, 0x80 share write, 0x100 exclusive create. location: 0x01 the active
  # set's folder, 0x02 AppData, bits 0x1C the sub-folder (0x04 active, 0x08 config,
  # 0x0C SignalEditor, 0x10 PMap).
  open @0 (filenamelen :UInt16, filename :Text, mode :UInt16, location :UInt16)
      -> (status :Com.Status, handle :Int32);
  # At most 4 MiB per call; readsize 0 at the end of the file.
  read @1 (handle :Int32, readsize :Int32) -> (status :Com.Status, readsize :Int32, buffer :Data);
  write @2 (handle :Int32, writesize :Int32, buffer :Data) -> (status :Com.Status, writesize :Int32);
  # origin: 1 start, 2 current position, 3 end.
  seek @3 (handle :Int32, position :Int32, origin :UInt16) -> (status :Com.Status, position :Int32);
  close @4 (handle :Int32) -> (status :Com.Status);
  # info: the 280-byte find record: attrib, time_create, time_access, time_write, size
  # (32-bit little-endian each), name (260 bytes, NUL-terminated).
  findFirst @5 (wildcardlen :UInt16, wildcard :Text, location :UInt16) -> (status :Com.Status, info :Data);
  findNext @6 () -> (status :Com.Status, info :Data);
  copy @7 (srclen :UInt16, srcfilename :Text, srclocation :UInt16, destlen :UInt16, destfilename :Text,
           destlocation :UInt16) -> (status :Com.Status);
  delete @8 (filenamelen :UInt16, filename :Text, location :UInt16) -> (status :Com.Status);
}
