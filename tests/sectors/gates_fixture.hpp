/*
 * Builds gate records for tests, starting from a valid sample or a real checkpoint that single
 * edits can then spoil. The edit helpers take their record by value and return the changed copy,
 * so one sample can serve many cases.
 */
#pragma once
// Gates records around a real run checkpoint: parked gate runs must hold a snapshot the
// checkpoint store accepts, so one is taken from a run staged on a memory-only game object.

#include <string>

#include "core/run_fixture.hpp"
#include "fixtures/record_edits.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"

class GatesFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The base SetUp has to run first, since stage_room needs its game object.
        snapshot = stage_room(1).checkpoint();
    }

    Value snapshot_in(Value room) const { return with(snapshot, "room", std::move(room)); }

    // Lives and room are passed as Value so that a test can also put in a wrong type. parked_run
    // builds the same run as a typed GateRun.
    Value gate_run(const char* id, Value lives, Value room) const {
        return Value::Dictionary{
            {"id", id}, {"lives", std::move(lives)}, {"snapshot", snapshot_in(std::move(room))}};
    }

    GateRun parked_run(const char* id, int lives, int room) const {
        return GateRun{id, lives, snapshot_in(room)};
    }

    static Value gate_entry(int parts, int wins, int stock = 0) {
        return Value::Dictionary{{"parts", parts}, {"wins", wins}, {"stock", stock}};
    }

    static Value sample_record() {
        return Value::Dictionary{{"version", 1},
                                 {"progress", Value::Dictionary{{"alpha", gate_entry(3, 1)},
                                                                {"beta", gate_entry(0, 0, 2)},
                                                                {"gamma", gate_entry(82, 0)},
                                                                {"delta", gate_entry(0, 0)}}},
                                 {"free_spins", 3},
                                 {"over_health", 12.5}};
    }

    static Value with_gate(Value record, const std::string& id, Value entry) {
        // The record must already hold a progress dictionary, as sample_record does.
        record.get("progress")->set(id, std::move(entry));
        return record;
    }

    static Value without_gate(Value record, const std::string& id) {
        record.get("progress")->erase(id);
        return record;
    }

    static Value pieces(std::initializer_list<int> list) {
        Value::Array out;
        for (int piece : list) out.emplace_back(piece);
        return out;
    }

    Value snapshot;
};
