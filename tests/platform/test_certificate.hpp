#pragma once
// A self-signed certificate and key made for a test by the openssl command: for the name
// `name` with the subject alternative name `alt` ("IP:127.0.0.1", "DNS:relay.example").

#include <cstdlib>
#include <filesystem>
#include <string>

struct TestCertificate {
    std::filesystem::path certificate, key;
    bool made = false;
    TestCertificate(const std::filesystem::path& folder, const std::string& name, const std::string& alt) {
        certificate = folder / (name + "-cert.pem");
        key = folder / (name + "-key.pem");
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=" +
            name + " -addext subjectAltName=" + alt + " -keyout " + key.string() + " -out " +
            certificate.string() + " > /dev/null 2>&1";
        made = std::system(command.c_str()) == 0;
    }
};
