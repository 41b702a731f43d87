#include "platform/row_band_pool.hpp"

#include <gtest/gtest.h>

#include <vector>

// Every band of every job runs exactly once, and run returns only after all of them: a band lost,
// run twice or still running when run returns shows in the counts read right after.
TEST(RowBandPool, RunsEveryBandOnceBeforeReturning) {
    const struct {
        const char* label;
        int workers, bands;
    } cases[] = {{"no workers", 0, 5},
                 {"fewer bands than threads", 7, 3},
                 {"more bands than threads", 3, 40},
                 {"one band", 3, 1},
                 {"no bands", 3, 0}};
    for (const auto& c : cases) {
        RowBandPool pool(c.workers);
        EXPECT_EQ(pool.threads(), c.workers + 1) << c.label;
        for (int job = 0; job < 100; ++job) {
            std::vector<int> runs(static_cast<std::size_t>(c.bands));
            pool.run(c.bands, [&](int band) { ++runs[static_cast<std::size_t>(band)]; });
            for (int band = 0; band < c.bands; ++band)
                ASSERT_EQ(runs[static_cast<std::size_t>(band)], 1)
                    << c.label << ", job " << job << ", band " << band;
        }
    }
}
