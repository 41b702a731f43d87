/*
 * Feeds stored gate records and gate files to the code that checks, converts and reads them, and
 * pins both the verdict and the start of the refusal reason. Many cases begin with sample_record()
 * and change one or two things, so a failure points at a single rule. GalaxyGates::valid_profile
 * judges a Value, GatesRecord::from_value and to_value convert between a Value and the struct, and
 * GatesRecord::parse starts from the framed bytes of a whole file. Several limits are tested from
 * both sides, with the accepted neighbour in the first test and the refused one in the second.
 */
#include "sectors/gates_record.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/value_codec.hpp"
#include "sectors/gates_fixture.hpp"

namespace {

class GatesRecordTest : public GatesFixture {};

// Older shapes must stay acceptable: a record may lack delta, the optional keys or the parked
// runs, though lacking alpha is refused below. An empty run beside parked runs means that none is
// being played. Piece ids count from zero, so 33 is the last id of alpha's 34 parts. Stock 3 may
// go with a parked run of the same gate as long as the portal has no parts yet.
TEST_F(GatesRecordTest, AcceptsSoundRecords) {
    const std::pair<const char*, Value> cases[] = {
        {"sample", sample_record()},
        {"no delta entry (before the delta gate)", without_gate(sample_record(), "delta")},
        {"no optional keys",
         Value::Dictionary{{"version", 1}, {"progress", *sample_record().get("progress")}}},
        {"run only (before parallel gate runs)", with(sample_record(), "run", gate_run("alpha", 3, 2))},
        {"run and its parked copy",
         with(with(sample_record(), "run", gate_run("beta", 2, 10)), "runs",
              Value::Dictionary{{"beta", gate_run("beta", 2, 10)}, {"gamma", gate_run("gamma", 1, 1)}})},
        {"empty run beside parked runs", with(with(sample_record(), "run", Value::Dictionary{}), "runs",
                                              Value::Dictionary{{"gamma", gate_run("gamma", 5, 4)}})},
        {"stock 3 with a parked run and no partial portal",
         with(with_gate(sample_record(), "beta", gate_entry(0, 0, 3)), "run", gate_run("beta", 5, 1))},
        {"pieces of a partial portal",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({33, 0, 7})))},
        {"whole over-health", with(sample_record(), "over_health", 40)},
        {"free spins at their limit", with(sample_record(), "free_spins", GatesRecord::MAX_FREE_SPINS)},
    };
    for (const auto& [label, record] : cases) {
        std::string reason;
        EXPECT_TRUE(GalaxyGates::valid_profile(record, reason)) << label << ": " << reason;
    }
}

// The reason names the key that failed, so a refused file can be told apart in the log.
TEST_F(GatesRecordTest, RefusesBadRecordsNamingTheKey) {
    // The arguments of gate_run are the gate id, the lives and the room, so this parked beta run
    // has 2 lives and stands in room 4.
    const Value runs_of_beta = Value::Dictionary{{"beta", gate_run("beta", 2, 4)}};
    // The fifth key is also an unknown gate holding an alpha run. The expected reason is still the
    // count, so the size of the dictionary has to be judged before its entries.
    const Value five_runs = Value::Dictionary{{"alpha", gate_run("alpha", 2, 4)},
                                              {"beta", gate_run("beta", 2, 4)},
                                              {"gamma", gate_run("gamma", 2, 4)},
                                              {"delta", gate_run("delta", 2, 4)},
                                              {"omega", gate_run("alpha", 2, 4)}};
    Value broken_snapshot = gate_run("alpha", 3, 2);
    // The snapshot is edited in place through the pointer from get, which leaves the lives, room
    // and id of the run sound. The refusal can then come only from the snapshot itself.
    broken_snapshot.get("snapshot")->erase("run_mode");
    struct Case {
        const char* label;
        Value record;
        const char* key;  // the start of the reason
    };
    // The numbers sit just past their limits: 35 parts where alpha has 34, 1,000,001 wins, stock
    // 4, 6 lives, room 11. Reals are refused where integers are due, even whole ones such as 2.0.
    // When both run and runs are present, run must equal the parked entry with its id, so 1 life
    // against the parked 2 fails. The last two cases show that stock 3 beside a parked run is
    // refused for a finished portal of 48 parts as well as for a partial one of 5.
    const Case cases[] = {
        {"not a record", Value(7), "not a record"},
        {"text past the stored-value limits", with(sample_record(), "note", std::string(129, 'x')),
         "holds values"},
        {"version 2", with(sample_record(), "version", 2), "version"},
        {"real version", with(sample_record(), "version", 1.0), "version"},
        {"no progress", Value::Dictionary{{"version", 1}}, "progress: missing"},
        {"unknown gate", with_gate(sample_record(), "omega", gate_entry(0, 0)), "progress.omega"},
        {"no alpha", without_gate(sample_record(), "alpha"), "progress.alpha: missing"},
        {"parts above the gate", with_gate(sample_record(), "alpha", gate_entry(35, 0)),
         "progress.alpha.parts"},
        {"real parts", with_gate(sample_record(), "alpha", with(gate_entry(0, 0), "parts", 2.0)),
         "progress.alpha.parts"},
        {"negative wins", with_gate(sample_record(), "alpha", gate_entry(0, -1)), "progress.alpha.wins"},
        {"wins past a million", with_gate(sample_record(), "gamma", gate_entry(0, 1'000'001)),
         "progress.gamma.wins"},
        {"stock 4", with_gate(sample_record(), "beta", gate_entry(0, 0, 4)), "progress.beta.stock"},
        {"repeated piece",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({1, 1, 2}))),
         "progress.alpha.pieces"},
        {"piece equal to parts",
         with_gate(sample_record(), "alpha", with(gate_entry(1, 0), "pieces", pieces({34}))),
         "progress.alpha.pieces"},
        {"pieces of another length",
         with_gate(sample_record(), "alpha", with(gate_entry(3, 0), "pieces", pieces({1, 2}))),
         "progress.alpha.pieces"},
        {"negative free spins", with(sample_record(), "free_spins", -1), "free_spins"},
        {"over-health too large", with(sample_record(), "over_health", 100000001.0), "over_health"},
        {"run that is not a record", with(sample_record(), "run", Value(3)), "run"},
        {"run with 0 lives", with(sample_record(), "run", gate_run("alpha", 0, 2)), "run: lives"},
        {"run with 6 lives", with(sample_record(), "run", gate_run("alpha", 6, 2)), "run: lives"},
        {"run in room 11", with(sample_record(), "run", gate_run("alpha", 3, 11)), "run: snapshot.room"},
        {"run whose snapshot the checkpoint store refuses", with(sample_record(), "run", broken_snapshot),
         "run: snapshot"},
        {"run of an unknown gate", with(sample_record(), "run", gate_run("omega", 3, 2)), "run: id"},
        {"parked run under another key",
         with(sample_record(), "runs", Value::Dictionary{{"alpha", gate_run("beta", 2, 4)}}), "runs.alpha"},
        {"more than four parked runs", with(sample_record(), "runs", five_runs), "runs: too many"},
        {"parked run in room 11",
         with(sample_record(), "runs", Value::Dictionary{{"beta", gate_run("beta", 2, 11)}}),
         "runs.beta.snapshot.room"},
        {"run differs from its parked copy",
         with(with(sample_record(), "runs", runs_of_beta), "run", gate_run("beta", 1, 4)), "run"},
        {"run missing from the parked runs",
         with(with(sample_record(), "runs", runs_of_beta), "run", gate_run("alpha", 1, 4)), "run"},
        {"stock 3 with a parked run and a partial portal",
         with(with_gate(sample_record(), "beta", gate_entry(5, 0, 3)), "run", gate_run("beta", 5, 1)),
         "progress.beta.stock"},
        {"stock 3, a finished portal and a parked run",
         with(with_gate(sample_record(), "beta", gate_entry(48, 0, 3)), "run", gate_run("beta", 5, 1)),
         "progress.beta.stock"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(GalaxyGates::valid_profile(c.record, reason)) << c.label;
        // Comparing the start alone leaves the wording after the key free to change without
        // breaking these cases.
        EXPECT_TRUE(reason.starts_with(c.key)) << c.label << ": " << reason;
    }
}

// Conversion fills the gaps that validation lets through. The progress array is indexed by gate,
// with alpha at 0, beta at 1 and delta at 3, and a missing gate becomes a default GateProgress.
TEST_F(GatesRecordTest, NormalisesOlderRecords) {
    const GatesRecord no_delta = GatesRecord::from_value(without_gate(sample_record(), "delta"));
    EXPECT_EQ(no_delta.progress[3], GateProgress{});
    EXPECT_EQ(no_delta.progress[0].pieces, (std::vector<int>{0, 1, 2}))
        << "no piece list: the first pieces count";
    EXPECT_EQ(no_delta.progress[1].stock, 2);

    const Value run = gate_run("gamma", 2, 7);
    // A record with run but no runs gets a parked copy under the run's own id, so later code finds
    // the run in one place.
    const GatesRecord run_only = GatesRecord::from_value(with(sample_record(), "run", run));
    ASSERT_EQ(run_only.runs.size(), 1u);
    EXPECT_EQ(run_only.runs[0].first, "gamma");
    EXPECT_EQ(GatesRecord::run_value(run_only.runs[0].second), run);
    EXPECT_TRUE(GatesRecord::from_value(sample_record()).runs.empty());
}

// The fields of a progress entry are parts, wins, stock and pieces. The values are chosen to pass
// valid_profile as well as to differ from the defaults, since a field that to_value dropped would
// otherwise go unnoticed.
TEST_F(GatesRecordTest, RoundTripKeepsEveryField) {
    GatesRecord record;
    // The ids are out of order on purpose: the comparison after reading back fails if storing
    // sorts them.
    record.progress[0] = {3, 2, 1, {5, 1, 9}};
    // The ids of the 48 parts are spelled out because from_value supplies a list when a stored
    // entry has none, and the two sides must compare equal.
    record.progress[1] = {48, 1, 0, GatesRecord::piece_ids({48, 0, 0, {}})};
    record.progress[3] = {0, 7, 3, {}};
    record.runs = {{"beta", parked_run("beta", 4, 3)}, {"alpha", parked_run("alpha", 5, 2)}};
    // Derived from the parked beta run, because validation refuses a run that differs from its
    // parked copy.
    record.run = GatesRecord::run_value(record.runs[0].second);
    record.free_spins = 7;
    record.over_health = 40.5;
    const Value stored = record.to_value();
    std::string reason;
    ASSERT_TRUE(GalaxyGates::valid_profile(stored, reason)) << reason;
    const GatesRecord back = GatesRecord::from_value(stored);
    EXPECT_EQ(back.progress, record.progress);
    EXPECT_EQ(back.runs, record.runs);
    EXPECT_EQ(back.run, record.run);
    EXPECT_EQ(back.free_spins, 7);
    EXPECT_EQ(back.over_health, 40.5);
}

// The codec limit is given here so that a file one byte over the reader's own limit can still be
// built.
Bytes framed(std::string_view header, const Value& value) {
    return ValueCodec::frame(header, value, CodecLimits{.max_bytes = 3'000'000}).bytes;
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The reader's whole entry point, fed the files it may meet on a device.
TEST_F(GatesRecordTest, ReadsOnlyWholeGatesFiles) {
    const Bytes good = framed(GatesRecord::HEADER, sample_record());
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes long_length = good;
    // The header takes eight bytes, as in "VKGG01\r\n", so index 8 is the first byte after it and
    // belongs to the length. Raising it makes the file claim more data than it holds.
    long_length[8] = 0xff;
    const Bytes truncated(good.begin(), good.end() - 3);
    // Files of exactly the size limit and one byte over it; a text too long for a record fills them.
    const auto file_of_size = [&](std::size_t size) {
        const std::size_t base = framed(GatesRecord::HEADER, with(sample_record(), "padding", "")).size();
        return framed(GatesRecord::HEADER, with(sample_record(), "padding", std::string(size - base, 'x')));
    };
    const Bytes at_limit = file_of_size(GatesRecord::MAX_FILE_BYTES);
    const Bytes over_limit = file_of_size(GatesRecord::MAX_FILE_BYTES + 1);
    // The two boundary cases mean nothing unless the padding arithmetic hits these sizes exactly,
    // so the test stops here if it does not.
    ASSERT_EQ(at_limit.size(), GatesRecord::MAX_FILE_BYTES);
    ASSERT_EQ(over_limit.size(), GatesRecord::MAX_FILE_BYTES + 1);
    struct Case {
        const char* label;
        Bytes file;
        const char* reason;  // empty when the file is read
    };
    // The reasons show two stages. Damage to the frame, a foreign header or an oversized file
    // gives "not a gates file", while a file that decodes is judged as a record and gives the
    // reason of that check. At the limit the file gets as far as the second stage; one byte more
    // stops it at the first.
    const Case cases[] = {
        {"a sound file", good, ""},
        {"a file from before the delta gate",
         framed(GatesRecord::HEADER, without_gate(sample_record(), "delta")), ""},
        {"empty", {}, "not a gates file"},
        {"header only", text_bytes("VKGG01\r\n"), "not a gates file"},
        {"another header", framed("VKGG02\r\n", sample_record()), "not a gates file"},
        {"a checkpoint file", framed("VKVR05\r\n", sample_record()), "not a gates file"},
        {"bytes after the value", trailing, "not a gates file"},
        {"a length past the end", long_length, "not a gates file"},
        {"cut short", truncated, "not a gates file"},
        {"at the size limit: read, then refused for its long text", at_limit, "holds values"},
        {"one byte over the size limit", over_limit, "not a gates file"},
        {"a refused record", framed(GatesRecord::HEADER, with(sample_record(), "version", 2)), "version"},
        {"JSON text", text_bytes("{\"version\": 1}"), "not a gates file"},
    };
    for (const Case& c : cases) {
        std::string reason;
        const std::optional<Value> record = GatesRecord::parse(c.file, reason);
        EXPECT_EQ(record.has_value(), std::string_view(c.reason).empty()) << c.label;
        // The reason is compared for refused files alone, since every string starts with the empty
        // text that marks a readable one.
        if (!record) {
            EXPECT_TRUE(reason.starts_with(c.reason)) << c.label << ": " << reason;
        }
    }
    std::string reason;
    // An optional equals a plain value only when it holds one, so this checks success and content
    // together.
    EXPECT_EQ(GatesRecord::parse(good, reason), sample_record());
}

}  // namespace
