#include "core/run_save.hpp"

Value RunSave::load_data(Main& /*g*/) {
    // No checkpoint can be trusted before its validator exists, so none is read.
    return Value(Value::Dictionary{});
}

bool RunSave::save(Main& /*g*/) {
    status = "Run checkpoints are not available in this version.";
    return false;
}
