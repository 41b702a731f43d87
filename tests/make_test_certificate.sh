#!/usr/bin/env bash
# A fresh self-signed certificate for 127.0.0.1: DIR/cert.pem and DIR/key.pem.
# usage: make_test_certificate.sh DIR
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$1/key.pem" -out "$1/cert.pem" > /dev/null 2>&1
