@0x93cf0e27c1002cac;
# The error-information interface of every suite component.

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("suite::schema");
using Com = import "/platform/com/schema/com.capnp";

interface ICvErrorInfo extends(Com.Unknown) {
  # The component's kept failure text, once: its length counts the terminating NUL.
  # E_FAIL when the component keeps none.
  getErrorInfo @0 () -> (status :Com.Status, length :UInt16, text :Text);
}
