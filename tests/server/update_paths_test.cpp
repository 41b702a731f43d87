// The manifest and the package files of a real vesk-host, built from its packages folder.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"

using namespace host_test;

namespace {
// Expected digests come from the bytes the test itself made, not from anything the host sent.
std::string sha(const std::string& data) { return Crypto::sha256_hex(byte_view(data)); }

// `exe` is declared before `zip`, whose initializer reads it, and `folder` before `certificate`
// for the same reason.
class UpdatePathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        const fs::path packages = folder.path() / "packages";
        // Creates the packages folder as well, being its parent.
        fs::create_directories(packages / "nested");
        write_file(packages / "build-80970.apk", apk);
        write_file(packages / "build-80970.zip", zip);
        // The line break is deliberate: the manifest must give the version without it.
        write_file(packages / "build-80970.version", "8.9.7.0\n");
        // An older build beside the new one: neither the manifest nor the page may pick it.
        write_file(packages / "build-80969.apk", android_package('o'));
        write_file(packages / "nested" / "inner.apk", apk);
        // The word inside is the marker that the refusal test looks for in every reply.
        write_file(folder.path() / "outside.txt", "private");
        // By its name this is an ordinary package in the folder; only following the link shows
        // that the file lies outside.
        fs::create_symlink(folder.path() / "outside.txt", packages / "link.apk");
        std::vector<std::string> flags = host_flags(folder.path() / "data", certificate);
        // The site differs from the address the host listens on, so the manifest test shows that
        // its links are built from `--site`.
        flags.insert(flags.end(), {"--packages", packages.string(), "--site", "https://127.0.0.1:1", "--rate",
                                   "1000", "--burst", "1000"});
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
    }

    TempFolder folder;
    Certificate certificate{folder.path()};
    HostProcess host;
    TestClient client{certificate.certificate};
    const std::string apk = android_package();
    // 1503 bytes packed into the zip, so the digest of the program and that of the zip differ.
    const std::string exe = std::string(1500, 'X') + "end";
    const std::string zip = stored_zip("VeskKorvex/VeskKorvex.exe", exe);
};

TEST_F(UpdatePathsTest, TheManifestDescribesTheNewestPackagesFromTheirFiles) {
    // The caller names the older build and is still told about 80970.
    const Reply reply = client.get(host.origin() + "/app-version.json?build=80969");
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto manifest = Json::parse(reply.body);
    ASSERT_TRUE(manifest && manifest->is_dictionary());
    // `windows_exe_sha256` covers the program inside the zip, so the host has to read the
    // archive's entry as well as hash the file. The minimum for multiplayer equals the newest
    // build.
    const Value expected = Value::Dictionary{
        {"code", 80970},
        {"minimum_multiplayer_code", 80970},
        {"version", "8.9.7.0"},
        {"android_download_url", "https://127.0.0.1:1/update/build-80970.apk"},
        {"android_sha256", sha(apk)},
        {"android_size", static_cast<std::int64_t>(apk.size())},
        {"windows_download_url", "https://127.0.0.1:1/update/build-80970.zip"},
        {"windows_sha256", sha(zip)},
        {"windows_size", static_cast<std::int64_t>(zip.size())},
        {"windows_exe_sha256", sha(exe)},
    };
    // Whole dictionaries are compared, so an extra or a missing key fails too.
    EXPECT_EQ(*manifest, expected);
}

TEST_F(UpdatePathsTest, PackagesAreServedAsTheyAreAndOnlyByPlainNamesInTheFolder) {
    Reply file = client.get(host.origin() + "/update/build-80970.apk");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, apk);
    // The manifest's size and digest describe the file on disk, so the body must arrive at that
    // length, with no content encoding and no redirect.
    EXPECT_EQ(file.headers["content-length"], std::to_string(apk.size()));
    EXPECT_EQ(file.headers.count("content-encoding"), 0u);
    EXPECT_EQ(file.headers.count("location"), 0u);
    const struct {
        const char* label;
        const char* path;
    } refused[] = {
        {"a file outside, by an encoded climb", "/update/..%2foutside.txt"},
        {"an encoded dot-dot", "/update/%2e%2e/outside.txt"},
        {"a link out of the folder", "/update/link.apk"},
        {"a file in a subfolder", "/update/nested/inner.apk"},
        {"the subfolder itself", "/update/nested"},
        {"a hidden name", "/update/.version"},
        {"a missing package", "/update/build-1.apk"},
    };
    for (const auto& c : refused) {
        const Reply reply = client.get(host.origin() + c.path);
        // Files that exist get the same 404 as the package that does not.
        EXPECT_EQ(reply.status, 404) << c.label;
        EXPECT_EQ(reply.body.find("private"), std::string::npos) << c.label;
    }
}

TEST_F(UpdatePathsTest, TheUpdatePageLinksTheNewestPackages) {
    Reply page = client.get(host.origin() + "/update/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
    // The page links by path alone, while the manifest gives full addresses.
    EXPECT_NE(page.body.find("href=\"/update/build-80970.apk\""), std::string::npos);
    EXPECT_NE(page.body.find("href=\"/update/build-80970.zip\""), std::string::npos);
    EXPECT_EQ(page.body.find("build-80969"), std::string::npos);
}
}  // namespace
