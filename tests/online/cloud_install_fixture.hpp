#pragma once
// Two progress sets for the 18 files a cloud restore swaps, in a folder of the test's own.
// Old progress: every target but the co-op checkpoint and its backup, holding "old/<name>".
// New progress: every target but the vault and its backup, holding "new/<name>". Each file
// may carry `padding` more bytes, so that writing it takes long enough to be cut off.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fixtures/temp_folder.hpp"
#include "online/cloud_restore.hpp"

class CloudInstallFixture : public testing::Test {
protected:
    using Files = std::map<std::string, std::string>;  // target name -> content; absent when missing

    void SetUp() override {
        for (const auto& target : CloudSave::targets(profile)) {
            if (!target.name.starts_with("coop")) old_set[target.name] = filled("old/", target.name, 'o');
            if (!target.name.starts_with("vault")) new_set[target.name] = filled("new/", target.name, 'n');
            const std::string content = new_set.contains(target.name) ? new_set[target.name] : "";
            contents[target.name] = Bytes(content.begin(), content.end());
        }
    }

    // Empties the folder, leaving no file of an earlier round.
    void empty_folder() const {
        std::filesystem::remove_all(temp.path());
        std::filesystem::create_directories(temp.path());
    }
    void write_old_set() const {
        for (const auto& target : CloudSave::targets(profile))
            if (old_set.contains(target.name))
                std::ofstream(target.path, std::ios::binary) << old_set.at(target.name);
    }
    Files targets_now() const {
        Files result;
        for (const auto& target : CloudSave::targets(profile)) {
            if (!std::filesystem::exists(target.path)) continue;
            std::ifstream in(target.path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            result[target.name] = text.str();
        }
        return result;
    }

    // Runs the install in a child process that dies at once after step `stop`; 0 for none.
    // The exit code is 3 after such a stop, 0 for a finished install and 1 for a failed one.
    int install_stopping_after(int stop) const {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool done = CloudRestore::install(profile, contents, [stop](int step) {
                if (step == stop) ::_exit(3);
            });
            ::_exit(done ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::size_t padding = 0;
    TempFolder temp{"install"};
    std::filesystem::path folder = temp.path();
    std::string profile = (folder / "vesk-profile.json").string();
    Files old_set;
    Files new_set;
    CloudRestore::Contents contents;

private:
    std::string filled(const std::string& set, const std::string& name, char fill) const {
        return set + name + "\n" + std::string(padding, fill);
    }
};
