/*
 * Checks that the user's data folder follows XDG_DATA_HOME when that holds an absolute path and
 * otherwise falls back to .local/share under HOME, with the same last folder either way.
 */
#include "platform/os.hpp"

#include <gtest/gtest.h>

#include "fixtures/scoped_environment.hpp"

namespace {
struct DataDirCase {
    const char* label;
    // Without a value the variable is unset, a case kept apart from one set to nothing.
    std::optional<std::string> data_home;
    const char* expected;
};

TEST(UserDataDir, FollowsXdgDataHomeElseTheHomeFolder) {
    const DataDirCase cases[] = {
        {"XDG_DATA_HOME set", "/srv/data", "/srv/data/vesk-korvex"},
        {"XDG_DATA_HOME unset", std::nullopt, "/home/pilot/.local/share/vesk-korvex"},
        {"XDG_DATA_HOME empty", "", "/home/pilot/.local/share/vesk-korvex"},
        {"XDG_DATA_HOME relative", "data", "/home/pilot/.local/share/vesk-korvex"},
    };
    for (const DataDirCase& c : cases) {
        ScopedEnvironment environment({{"HOME", "/home/pilot"}, {"XDG_DATA_HOME", c.data_home}});
        EXPECT_EQ(Os::user_data_dir(), c.expected) << c.label;
    }
}
}  // namespace
