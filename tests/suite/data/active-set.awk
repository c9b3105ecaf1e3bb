# The REGEDIT4 text of the "Active Set" keys of a set description (the text cfgbuild reads), as
# the control center writes them when it activates the set: the set's name, and one key per
# board that has an Ethernet address, named by that address, numbered in the order of the
# boards. Used by tests/lab/labnet.sh --pc; it wrote tests/suite/data/sample-active-set.reg.
function value(field,    i) {
  for (i = 1; i <= NF; i++)
    if (index($i, field "=") == 1)
      return substr($i, length(field) + 2)
  return ""
}
BEGIN {
  product = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane"
  print "REGEDIT4"
  print ""
  number = 0
}
/^set / && !named {
  named = 1
  print "[" product "\\Active Set]"
  printf "@=\"%s\"\n\n", value("name")
  print "[" product "\\Active Set\\Boards]"
  print ""
}
/^board / {
  mac = value("mac")
  if (mac == "")
    next
  gsub(":", "", mac)
  print "[" product "\\Active Set\\Boards\\" toupper(mac) "]"
  printf "\"Address\"=\"%s\"\n", value("ip")
  print "\"CRC\"=dword:00000000"
  printf "\"Name\"=\"%s\"\n", value("name")
  printf "\"Number\"=dword:%08x\n", number++
  print "\"Path\"=\"NOPATH\""
  print "\"Size\"=dword:00000000"
  printf "\"Type\"=\"%s\"\n\n", value("type")
}
