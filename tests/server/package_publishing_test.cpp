// What a careless operator leaves in the packages folder never reaches the manifest: a
// package still being copied, a build without its version file, and stray names of every kind.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"
#include "server/package_folder.hpp"

using namespace host_test;

namespace {
// Starts a host whose packages folder already holds one complete build, 80970. That is the
// baseline of the tests: whatever they add must leave 80970 published until a newer build is
// complete.
class PackagePublishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test talks to a host
        // that did not start.
        ASSERT_TRUE(certificate.made);
        fs::create_directories(packages);
        write_file(packages / "build-80970.apk", apk);
        write_file(packages / "build-80970.version", "8.9.7.0\n");
        std::vector<std::string> flags = host_flags(folder.path() / "data", certificate);
        // The raised rate limits matter because the tests ask repeatedly: a throttled request
        // would not be a 200 and published_code would turn it into -1.
        flags.insert(flags.end(), {"--packages", packages.string(), "--site", "https://127.0.0.1:1", "--rate",
                                   "1000", "--burst", "1000"});
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
    }

    // Any failure, be it another status, a body that is no JSON or a missing code, gives -1, which
    // no check here expects.
    std::int64_t published_code() {
        const Reply reply = client.get(host.origin() + "/app-version.json?build=1");
        const auto manifest = Json::parse(reply.body);
        return reply.status == 200 && manifest ? Json::get_int(*manifest, "code", -1) : -1;
    }

    // The space after the name makes the match end there: build-80971.apk does not count lines
    // about build-80971.apk.part. It counts lines, not occurrences.
    std::size_t log_lines_naming(const std::string& name) const {
        std::ifstream in(folder.path() / "host.log");
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("packages: " + name + " ") != std::string::npos) ++count;
        return count;
    }

    // Members are initialized in this order: the certificate and the packages path need the
    // folder, and the client needs the certificate. Destruction runs backwards, so the host goes
    // before the folder it works in.
    TempFolder folder;
    Certificate certificate{folder.path()};
    HostProcess host;
    TestClient client{certificate.certificate};
    const fs::path packages = folder.path() / "packages";
    const std::string apk = android_package();
};

TEST_F(PackagePublishingTest, AHalfCopiedBuildAppearsOnlyOnceItsCopyIsRenamed) {
    write_file(packages / "build-80971.version", "8.9.7.1\n");
    // The package is 2184 bytes long, so 1500 bytes end inside its entry's data.
    write_file(packages / "build-80971.apk.part", apk.substr(0, 1500));
    EXPECT_EQ(published_code(), 80970);
    // A whole package beside a copy still going on is held back too.
    write_file(packages / "build-80971.zip", stored_zip(PackageFolder::WINDOWS_EXE_ENTRY, std::string(2000, 'X')));
    EXPECT_EQ(published_code(), 80970);
    EXPECT_EQ(client.get(host.origin() + "/update/latest.apk").body, apk);

    // Another filler gives a package of equal size but different bytes, so comparing bodies shows
    // which build is served.
    const std::string next = android_package('B');
    write_file(packages / "build-80971.apk.part", next);
    // The rename removes the .part name and makes the whole package appear in one step; with no
    // copy left in progress, the build is published.
    fs::rename(packages / "build-80971.apk.part", packages / "build-80971.apk");
    EXPECT_EQ(published_code(), 80971);
    EXPECT_EQ(client.get(host.origin() + "/update/latest.apk").body, next);
    // The host was asked several times while the partial copy lay there, yet it may mention it
    // once only.
    EXPECT_EQ(log_lines_naming("build-80971.apk.part"), 1u);
}

TEST_F(PackagePublishingTest, AnAndroidPackageCopiedUnderItsFinalNameCountsOnlyOnceWhole) {
    write_file(packages / "build-80971.version", "8.9.7.1\n");
    const std::string next = android_package('B');
    // Cut in its entry's data, in the central directory, in the end-of-directory record.
    for (const std::size_t cut : {next.size() / 2, next.size() - 40, next.size() - 1}) {
        // With 2184 bytes the cuts fall at 1092, 2144 and 2183: the data ends at 2097, the central
        // directory at 2162, and the last cut drops a single byte.
        write_file(packages / "build-80971.apk", next.substr(0, cut));
        EXPECT_EQ(published_code(), 80970) << "cut at " << cut;
        EXPECT_EQ(client.get(host.origin() + "/update/latest.apk").body, apk) << "cut at " << cut;
    }
    // The same name is accepted once its content is whole, so an earlier refusal must not stick to
    // the name.
    write_file(packages / "build-80971.apk", next);
    EXPECT_EQ(published_code(), 80971);
    EXPECT_EQ(client.get(host.origin() + "/update/latest.apk").body, next);
    EXPECT_EQ(log_lines_naming("build-80971.apk"), 1u);
}

TEST_F(PackagePublishingTest, StrayNamesAndIncompleteBuildsAreIgnoredWithOneLogLine) {
    // A valid package, so build-90002 is turned down for being a symbolic link and not for its
    // content.
    const fs::path outside = folder.path() / "outside.apk";
    write_file(outside, apk);
    write_file(packages / "build-90000.apk", apk);  // no version file
    fs::create_directories(packages / "build-90001.apk");
    write_file(packages / "build-90001.version", "9.0.0.1\n");
    fs::create_symlink(outside, packages / "build-90002.apk");
    write_file(packages / "build-90002.version", "9.0.0.2\n");
    write_file(packages / "build-90003.zip", std::string(4096, 'Z'));  // no executable inside
    write_file(packages / "build-90003.version", "9.0.0.3\n");
    write_file(packages / "build-90004.apk", "short");
    write_file(packages / "build-90004.version", "9.0.0.4\n");
    write_file(packages / "notes.txt", "operator's notes");
    // Repeated so that the log check below can tell one line per name from one line per request.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(published_code(), 80970) << "round " << round;
    for (const char* name : {"build-90000", "build-90001", "build-90002", "build-90003", "build-90004", "notes.txt"})
        EXPECT_EQ(log_lines_naming(name), 1u) << name;
    // The older build's own minimum stands: nothing stray raised it.
    const auto manifest = Json::parse(client.get(host.origin() + "/app-version.json?build=1").body);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(Json::get_int(*manifest, "minimum_multiplayer_code", -1), 80970);
}

TEST_F(PackagePublishingTest, TheAccessLogCountsTheBytesOfAFileReply) {
    // Also proves that the whole file arrived, which makes its size the right number to look for
    // in the log.
    ASSERT_EQ(client.get(host.origin() + "/update/build-80970.apk").body, apk);
    std::ifstream in(folder.path() / "host.log");
    // Each line with this path overwrites the flag, so the last one decides; with no such line it
    // stays false.
    bool logged = false;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"path\":\"/update/build-80970.apk\"") != std::string::npos)
            logged = line.find("\"bytes\":" + std::to_string(apk.size())) != std::string::npos;
    EXPECT_TRUE(logged);
}
}  // namespace
