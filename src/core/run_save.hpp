#pragma once
// The run checkpoint store: where the active run's checkpoint and the library of banked
// runs are kept ("vault-run.save" solo, "coop-run.save" co-op), or only in memory.
//
// The checkpoint record itself (what a run is made of and how it is checked) comes with the
// run; until then the store holds nothing and refuses to write, saying why.

#include <string>

#include "platform/value.hpp"

class Main;

class RunSave {
public:
    bool memory_only = false;
    std::string path;
    Value memory_data = Value(Value::Dictionary{});
    std::string status;

    // The active checkpoint read from the file (or memory); empty when there is none.
    Value load_data(Main& g);
    // Writes the current run; false with `status` set when it cannot.
    bool save(Main& g);
};
