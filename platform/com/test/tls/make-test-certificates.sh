#!/usr/bin/env bash
# Makes the certificates of the remote-component tests, in this directory:
#   ca.pem                 the product CA of the tests
#   pc.pem, pc.key         a PC's certificate (localhost, 127.0.0.1) signed by that CA,
#                          used as server and as client
#   other-ca.pem           a CA of someone else
#   other.pem, other.key   a certificate that CA signed
# The keys are test keys only; nothing else trusts these CAs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
days=36500
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_ca() {  # name subject
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$tmp/$1.key" \
    -out "$1.pem" -days $days -subj "$2" 2>/dev/null
}
make_cert() {  # name ca subject
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$1.key" -out "$tmp/$1.csr" \
    -subj "$3" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth,clientAuth\n' >"$tmp/ext"
  openssl x509 -req -in "$tmp/$1.csr" -CA "$2.pem" -CAkey "$tmp/$2.key" -CAcreateserial \
    -CAserial "$tmp/$2.srl" -out "$1.pem" -days $days -extfile "$tmp/ext" 2>/dev/null
  chmod 600 "$1.key"
}

make_ca ca "/CN=Corvane Test CA"
make_cert pc ca "/CN=localhost"
make_ca other-ca "/CN=Other Test CA"
make_cert other other-ca "/CN=localhost"
