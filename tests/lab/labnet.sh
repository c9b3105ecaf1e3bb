#!/usr/bin/env bash
# The namespace lab of the control network: a server namespace with a bridge, dnsmasq
# (BOOTP for the boards) and the suite's file-transfer server filexferserver (TFTP for the
# boards), and one namespace per board whose only interface, fei0, hangs on the bridge. Nothing leaves this machine: the namespaces
# have no link to the host's own network.
#
#   labnet.sh up LABDIR BUILD_DIR BOARDS [SET] [--pc ROOT]
#                                                builds the lab (BOARDS 1 or 2) on a set description
#                                                (default: the sample facility), starts dnsmasq,
#                                                filexferserver and the boards;
#                                                (the boards' folders share the lab folder, which is no
#                                                router frame: each board is a frame of its own, both
#                                                active; with LAB_FRAMES=separate each also has a parent
#                                                folder of its own);
#                                                with --pc, also the PC installation of the lab in ROOT: the
#                                                suite registered by scripts/suite-install with the lab's ports
#                                                and the server namespace's address, the set compiled into
#                                                active/COMPLETE.CFG and its boards as the active set's keys
#   labnet.sh up LABDIR BUILD_DIR BOARDS --suite ROOT
#                                                the namespaces and the bridge on the network of the
#                                                installation ROOT's "Base IP Address" (the PC at .1 of
#                                                its /24), with chronyd serving the time servers its
#                                                sets name there, without dnsmasq, file server or boards: the
#                                                control-center server starts dnsmasq, the component
#                                                layer filexferserver; the boards' folders are one
#                                                router frame (unless LAB_FRAMES=separate), so that a
#                                                board and its redundant partner are an active/standby pair
#   labnet.sh start-board LABDIR BUILD_DIR N [--mac MAC --ip IP] [--standby]
#                                                starts board N (with the set's Ethernet and IP address);
#                                                a board beyond the lab's BOARDS gets its namespace now and
#                                                a frame of its own (the active set's third board, say);
#                                                --standby starts it as the standby of its frame. On the
#                                                lab of an installation (--suite) a board whose Ethernet
#                                                address is the redundant address of a board of the
#                                                installation's active set starts as the standby without it
#   labnet.sh down LABDIR                        stops what up started and removes the namespaces
#
# The set's boards 1 and 2 (Ethernet 02:00:00:00:00:0N) become lab boards; every address
# 127.0.0.N (N 1 to 9) of the set becomes the lab address 10.77.0.1N.
#
# LABDIR holds everything: the names (lab.env), dnsmasq's config, pid and lease files,
# the TFTP folder (boot/ read by the boards, logdata/ for their set-archive uploads), the
# file server's log and the board folders with their logs.
set -euo pipefail
: "${CORVANE_SOURCE_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

readonly net=10.77.0
server_ip=$net.1
readonly comm_port=1f00
readonly reboot_port=1e00

mac_of() { printf '02:00:00:00:10:%02x' "$1"; }

# The lab's id, 8 hex digits, which every name it makes in the machine's shared namespace
# lists carries (the namespaces rclID-s and rclID-bN, the veth ends rclID-vN and rclID-pN, at
# most 15 characters): its server namespace rclID-s is made here, and since making a
# namespace fails when the name is taken, two labs on one machine (two test runs, two CI
# jobs) never take the same id.
new_lab_id() {
  local tries id out
  for ((tries = 0; tries < 20; tries++)); do
    id=$(od -An -N4 -tx4 /dev/urandom | tr -d ' \n')
    out=$(ip netns add "rcl$id-s" 2>&1) && { echo "$id"; return 0; }
    # Only a name taken already is worth another try.
    [[ -e "/var/run/netns/rcl$id-s" ]] || { echo "labnet: ip netns add rcl$id-s: $out" >&2; return 1; }
  done
  echo "labnet: no free lab id after $tries tries" >&2
  return 1
}
ip_of() { echo "$net.$((10 + $1))"; }

up() {
  local pc="" args=()
  while [[ $# -gt 0 ]]; do
    if [[ "$1" == --pc ]]; then
      [[ $# -ge 2 ]] || { echo "labnet: --pc needs a folder" >&2; return 2; }
      pc=$2
      shift 2
    else
      args+=("$1")
      shift
    fi
  done
  set -- "${args[@]}"
  local dir=$1 build=$2 boards=$3 set=${4:-$CORVANE_SOURCE_DIR/examples/sample-facility/facility.txt}
  mkdir -p "$dir/tftp/boot" "$dir/tftp/logdata"
  local id srv
  id=$(new_lab_id) || return 1
  srv=rcl$id-s
  echo "srv=$srv" >"$dir/lab.env"
  echo "boards=$boards" >>"$dir/lab.env"
  echo "frames=${LAB_FRAMES:-shared}" >>"$dir/lab.env"
  ip -n "$srv" link set lo up
  # Every board hears every group: the bridge floods multicast rather than forwarding only to
  # the ports whose membership reports it happened to see.
  ip -n "$srv" link add br0 type bridge mcast_snooping 0
  ip -n "$srv" addr add "$server_ip/24" dev br0
  ip -n "$srv" link set br0 up

  # The set and the code the server offers.
  sed -e "s/^set name=SAMPLE/set name=LABSET/" \
      -e "s/mac=02:00:00:00:00:01/mac=$(mac_of 1)/; s/mac=02:00:00:00:00:02/mac=$(mac_of 2)/" \
      -e "s/ip=127\.0\.0\.\([1-9]\)\b/ip=$net.1\1/g" \
      "$set" >"$dir/facility.txt"
  "$build/RouterControl/tools/cfgbuild" "$dir/facility.txt" "$dir/tftp/boot/CFG.DAT" >/dev/null
  printf 'routercontrol code image %s\n' "$id" >"$dir/tftp/boot/RC.SYS"
  printf 'set archive\n' >"$dir/tftp/boot/_Active.zip"
  local app_crc cfg_crc
  app_crc=$("$build/RouterControl/tools/rccommand" crc "$dir/tftp/boot/RC.SYS")
  cfg_crc=$("$build/RouterControl/tools/rccommand" crc "$dir/tftp/boot/CFG.DAT")

  # The six-field text of option 130 must fit the 64-byte vendor area of the 300-byte
  # reply. dnsmasq sends the netmask (6 bytes) and broadcast (6) options of its own
  # besides the router option with gateway and mask (10); with the cookie (4) and the
  # end mark (1) that leaves 37 bytes: a text of at most 35 characters. Longer, and
  # dnsmasq drops the router option ("no space left in packet").
  local vendor="RC.SYS $app_crc CFG.DAT $cfg_crc $comm_port $reboot_port"
  cat >"$dir/dnsmasq.conf" <<CONF
port=0
interface=br0
bind-interfaces
user=root
group=root
dhcp-range=$net.0,static,255.255.255.0
dhcp-boot=boot/LB7
dhcp-option=option:router,$server_ip,255.255.255.0
dhcp-option-force=130,"$vendor"
dhcp-leasefile=$dir/dnsmasq.leases
pid-file=$dir/dnsmasq.pid
log-dhcp
log-facility=$dir/dnsmasq.log
CONF
  local i
  for ((i = 1; i <= boards; i++)); do
    echo "dhcp-host=$(mac_of "$i"),$(ip_of "$i")" >>"$dir/dnsmasq.conf"
  done
  ip netns exec "$srv" /usr/sbin/dnsmasq --keep-in-foreground --conf-file="$dir/dnsmasq.conf" &
  echo "dnsmasq_pid=$!" >>"$dir/lab.env"
  local pid=$! tries
  for ((tries = 0; tries < 6000; tries++)); do  # five minutes: a guard against a hang only
    grep -q "started, version" "$dir/dnsmasq.log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "labnet: dnsmasq did not start" >&2; return 1; }
    sleep 0.05
  done
  # TFTP: the boards read boot/ and upload their set archives into logdata/.
  local allow=()
  for ((i = 1; i <= boards; i++)); do allow+=("$(ip_of "$i")"); done
  ip netns exec "$srv" "$build/suite/servers/FileXferServer/filexferserver" --serve "$dir/tftp" --read-folder boot \
    --write-folder logdata --allow "${allow[@]}" >"$dir/filexfer.log" 2>&1 &
  echo "filexfer_pid=$!" >>"$dir/lab.env"
  pid=$!
  for ((tries = 0; tries < 6000; tries++)); do  # five minutes: a guard against a hang only
    grep -q "serving" "$dir/filexfer.log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "labnet: filexferserver did not start:" >&2; cat "$dir/filexfer.log" >&2; return 1; }
    sleep 0.05
  done

  for ((i = 1; i <= boards; i++)); do
    add_board "$dir" "$id" "$srv" "$i"
    start_board "$dir" "$build" "$i"
  done
  [[ -z "$pc" ]] || pc_install "$dir" "$build" "$pc"
}

# The PC installation of the lab in ROOT, as the control center leaves it after activating the
# lab's set: the suite's servers registered for the lab's network, the compiled set as the
# complete file, and the set's boards (those with an Ethernet address, numbered in their order)
# as the keys of the active set.
pc_install() {
  local dir=$1 build=$2 root=$3
  local a b c d
  IFS=. read -r a b c d <<<"$server_ip"
  "$CORVANE_SOURCE_DIR/scripts/suite-install" --build "$build" --port $((0x$comm_port)) \
    --reboot-port $((0x$reboot_port)) --base-ip "$server_ip" \
    --multicast-interface $(((a << 24) | (b << 16) | (c << 8) | d)) "$root" >/dev/null
  "$build/RouterControl/tools/cfgbuild" --compiled "$dir/facility.txt" "$root/active/COMPLETE.CFG" >/dev/null
  awk -f "$CORVANE_SOURCE_DIR/tests/suite/data/active-set.awk" "$dir/facility.txt" >"$root/active-set.reg"
  "$build/platform/registry/corvane-settings" --root "$root" import "$root/active-set.reg" >/dev/null
  echo "pc=$root" >>"$dir/lab.env"
}

# The namespace of board i, its interface fei0 on the bridge and its folder.
add_board() {
  local dir=$1 id=$2 srv=$3 i=$4
  local ns=rcl$id-b$i
  echo "board$i=$ns" >>"$dir/lab.env"
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip link add "rcl$id-v$i" type veth peer name "rcl$id-p$i"
  ip link set "rcl$id-v$i" netns "$ns"
  ip -n "$ns" link set "rcl$id-v$i" name fei0
  ip -n "$ns" link set fei0 up
  ip link set "rcl$id-p$i" netns "$srv"
  ip -n "$srv" link set "rcl$id-p$i" master br0 up
  local board="$dir/b$i"
  if [[ "${LAB_FRAMES:-shared}" == separate ]]; then
    # Boards whose folders share a parent share a frame: each gets a parent of its own,
    # reached by the usual name.
    board="$dir/f$i/b$i"
    mkdir -p "$dir/f$i"
    ln -sfn "f$i/b$i" "$dir/b$i"
  fi
  mkdir -p "$board/ata0" "$board/ata1"
}

# The time servers that the installation's sets name on the lab's network (the timestd tables
# of ROOT/Config/*) get their addresses on the bridge and are served by chronyd in the server
# namespace, from this machine's clock, which it leaves alone: the boards' SNTP requests are
# answered instead of timing out. Without chronyd the lab says so and runs on without them.
serve_time() {
  local dir=$1 srv=$2 root=$3 pc=$4
  local prefix=${pc%.*} addresses address
  addresses=$(cat "$root"/Config/*/timestd 2>/dev/null | grep -oE '(^|[^0-9.])[0-9]{1,3}(\.[0-9]{1,3}){3}' |
    grep -oE '[0-9.]+$' | awk -v prefix="$prefix." -v pc="$pc" 'index($0, prefix) == 1 && $0 != pc' | sort -u)
  [[ -n "$addresses" ]] || return 0
  if ! command -v chronyd >/dev/null; then
    echo "labnet: no chronyd on this machine: the sets' time servers ($(echo $addresses)) go unanswered" >&2
    return 0
  fi
  for address in $addresses; do ip -n "$srv" addr add "$address/24" dev br0; done
  cat >"$dir/chrony.conf" <<CONF
local stratum 10
allow $prefix.0/24
cmdport 0
pidfile $dir/chronyd.pid
CONF
  ip netns exec "$srv" chronyd -x -d -u root -f "$dir/chrony.conf" >"$dir/chronyd.log" 2>&1 &
  { echo "chronyd_pid=$!"; echo "time_servers=\"$(echo $addresses)\""; } >>"$dir/lab.env"
}

# The lab of an installation: the bridge on its network, the board namespaces, the sets' time
# servers, no board started.
up_suite() {
  local dir=$1 build=$2 boards=$3 root=$4
  local base
  base=$("$build/platform/registry/corvane-settings" --root "$root" get \
    'HKEY_LOCAL_MACHINE\SOFTWARE\Tarnwood\Corvane\Network' 'Base IP Address') ||
    { echo "labnet: $root has no Base IP Address (scripts/suite-install)" >&2; return 1; }
  base=${base% (text)}
  [[ "$base" =~ ^([0-9]+\.[0-9]+\.[0-9]+)\.[0-9]+$ ]] || { echo "labnet: Base IP Address \"$base\" is no IPv4 address" >&2; return 1; }
  local pc=${BASH_REMATCH[1]}.1
  mkdir -p "$dir"
  local id srv
  id=$(new_lab_id) || return 1
  srv=rcl$id-s
  { echo "srv=$srv"; echo "boards=$boards"; echo "frames=${LAB_FRAMES:-shared}"; echo "server_ip=$pc"; echo "suite=$root"; } >"$dir/lab.env"
  ip -n "$srv" link set lo up
  ip -n "$srv" link add br0 type bridge mcast_snooping 0
  ip -n "$srv" addr add "$pc/24" dev br0
  ip -n "$srv" link set br0 up
  # The PC's only network: board commands broadcast to 255.255.255.255 go out here.
  ip -n "$srv" route add default dev br0
  serve_time "$dir" "$srv" "$root" "$pc"
  local i
  for ((i = 1; i <= boards; i++)); do add_board "$dir" "$id" "$srv" "$i"; done
  # The boards' folders share a parent: marked as a router frame, a board and the standby
  # started beside it share the frame as the set's redundant pair does.
  [[ "${LAB_FRAMES:-shared}" == separate ]] || "$CORVANE_SOURCE_DIR/scripts/router-frame" "$dir"
}

# Whether the Ethernet address MAC (aa:bb:cc:dd:ee:ff) is the redundant address of a board of
# the installation ROOT's active set, as its compiled set lists the boards
# ("  1  CTRLA     type W  redundant  address 00 00 0A 0A 01 0D").
redundant_in_active_set() {
  local build=$1 root=$2 mac=$3
  # The compiled set's name is matched ignoring case, as the suite's programs match it (the
  # control center writes "complete.cfg").
  local complete
  complete=$(find "$root/active" -maxdepth 1 -type f -iname complete.cfg -print -quit 2>/dev/null)
  [[ -n "$complete" ]] || return 1
  local bytes
  bytes=$(tr 'a-f:' 'A-F ' <<<"$mac")
  "$build/Orin/crvtabs32/cfgdump" "$complete" --boards 2>/dev/null |
    awk -v bytes="$bytes" '/^boards:/ { on = 1; next } /^[a-z]/ { on = 0 }
      on && / redundant / && index($0, "address " bytes) { found = 1 }
      END { exit found ? 0 : 1 }'
}

# Writes board folder $4's serial cards (scripts/serial-cards) for the ports that the active set
# of installation $2 gives the board of Ethernet address $3; nothing without an active set.
lab_serial_cards() {
  local build=$1 root=$2 mac=$3 board=$4 complete
  complete=$(find "$root/active" -maxdepth 1 -type f -iname complete.cfg -print -quit 2>/dev/null)
  [[ -n "$complete" ]] || return 0
  mkdir -p "$board"
  (
    # shellcheck source=scripts/serial-cards
    source "$CORVANE_SOURCE_DIR/scripts/serial-cards"
    serial_cards_from_set "$board" "$build/Orin/crvtabs32/cfgdump" "$complete" "$mac"
  )
}

# Starts board i under the supervisor, so that a reboot starts it again; --mac and --ip
# give its Ethernet and IP address (default: the lab's own for board i).
start_board() {
  local dir=$1 build=$2 i=$3
  shift 3
  local mac ip standby=""
  mac=$(mac_of "$i")
  ip=$(ip_of "$i")
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --mac | --ip)
        [[ $# -ge 2 ]] || { echo "labnet: start-board: $1 needs a value" >&2; return 2; }
        if [[ "$1" == --mac ]]; then mac=$2; else ip=$2; fi
        shift 2 ;;
      --standby) standby=--standby; shift ;;
      *) echo "labnet: start-board: unknown argument $1" >&2; return 2 ;;
    esac
  done
  local server_ip=$server_ip
  # shellcheck disable=SC1091
  source "$dir/lab.env"
  if [[ -z "$standby" && -n "${suite:-}" ]] && redundant_in_active_set "$build" "$suite" "$mac"; then
    standby=--standby
  fi
  local ns_var=board$i
  local ns=${!ns_var:-}
  if [[ -z "$ns" ]]; then
    # A board the lab was not built with (the active set's third board, say): its namespace
    # and interface are made now, its folder under a parent of its own (a frame of its own).
    [[ "$i" =~ ^[1-9][0-9]?$ ]] || { echo "labnet: start-board: no board $i" >&2; return 2; }
    local id=${srv#rcl}
    id=${id%-s}
    LAB_FRAMES=separate add_board "$dir" "$id" "$srv" "$i"
    # shellcheck disable=SC1091
    source "$dir/lab.env"
    ns=${!ns_var}
  fi
  local bootline="fei(0,0)bootHost:RC.SYS e=$ip:ffffff00 h=$server_ip tn=board$i"
  local board="$dir/b$i"
  [[ "${frames:-shared}" == separate || -d "$dir/f$i/b$i" ]] && board="$dir/f$i/b$i"
  if [[ -n "${suite:-}" ]]; then
    lab_serial_cards "$build" "$suite" "$mac" "$board" || echo "labnet: board $i gets no serial cards" >&2
  fi
  ip netns exec "$ns" "$CORVANE_SOURCE_DIR/scripts/board-supervisor" "$build/RouterControl/app/routercontrol" \
    --board "$board" --mac "$mac" --bootline "$bootline" --shell-socket "$dir/b$i/shell" ${standby:+"$standby"} \
    </dev/null >"$dir/b$i/console.log" 2>&1 &
}

# Waits (at most 5 s) until namespace $1 holds no process, then kills what is left, so that the
# lab folder is no longer written when it is removed.
drain() {
  local t pids
  for ((t = 0; t < 50; t++)); do
    pids=$(ip netns pids "$1" 2>/dev/null || true)
    [[ -z "$pids" ]] && return 0
    sleep 0.1
  done
  kill -9 $pids 2>/dev/null || true
}

# Stops every process in the lab's namespaces (only ours: the namespaces are new).
down() {
  local dir=$1
  [[ -f "$dir/lab.env" ]] || return 0
  # shellcheck disable=SC1091
  source "$dir/lab.env"
  local ns pids
  # Every board's namespace, those that start-board added included.
  for ns in $(sed -n 's/^board[0-9]*=//p' "$dir/lab.env"); do
    pids=$(ip netns pids "$ns" 2>/dev/null || true)
    # The supervisor runs in the board's namespace too: stop it before its board.
    [[ -n "$pids" ]] && kill $pids 2>/dev/null || true
    drain "$ns"
    ip netns del "$ns" 2>/dev/null || true
  done
  pids=$(ip netns pids "${srv:-none}" 2>/dev/null || true)
  [[ -n "$pids" ]] && kill $pids 2>/dev/null || true
  drain "${srv:-none}"
  ip netns del "${srv:-none}" 2>/dev/null || true
}

cmd=${1:-}
shift || true
case "$cmd" in
  up)
    if [[ "${5:-}" == --suite ]]; then up_suite "$1" "$2" "$3" "$6"
    elif [[ "${4:-}" == --suite ]]; then up_suite "$1" "$2" "$3" "$5"
    else up "$@"; fi ;;
  down) down "$@" ;;
  start-board) start_board "$@" ;;
  *) echo "usage: labnet.sh up LABDIR BUILD_DIR BOARDS [SET] [--pc ROOT] [--suite ROOT] | start-board LABDIR BUILD_DIR N [--mac MAC --ip IP] [--standby] | down LABDIR" >&2; exit 2 ;;
esac
