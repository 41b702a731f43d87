/*
 * Judges one relayed call against a table: the sender picks the table, the name picks the entry,
 * and the arguments must then agree in count, kind and size. Only `submit_input` has its record
 * looked into, field by field. Everything is a pure check that answers false for a misfit.
 */
#include "network/quorrel_relay_protocol.hpp"

#include <cmath>

namespace {
using Arg = NetProtocol::Arg;

bool stick_fits(const Value* value) {
    if (!value || !value->is_vec2()) return false;
    const Vec2 stick = value->as_vec2();
    // The limit is on the stick's length, not on each axis: (1, 1) is about 1.41 long and is
    // refused.
    return std::isfinite(stick.x) && std::isfinite(stick.y) &&
           std::hypot(stick.x, stick.y) <= QuorrelRelayProtocol::MAX_STICK;
}

bool choice_fits(const Value* value) {
    return value && value->is_int() && value->as_int() >= QuorrelRelayProtocol::MIN_CHOICE &&
           value->as_int() <= QuorrelRelayProtocol::MAX_CHOICE;
}
}  // namespace

const std::vector<QuorrelRelayProtocol::Call> QuorrelRelayProtocol::HOST_METHODS = {
    {"refuse", {Arg::Text}},
    {"lobby_state", {Arg::List, Arg::List}},
    {"begin_match", {Arg::List}},
    {"receive_state", {Arg::Bytes}},
};

const std::vector<QuorrelRelayProtocol::Call> QuorrelRelayProtocol::GUEST_METHODS = {
    {"register", {Arg::Text, Arg::Whole}},
    {"select_remote", {Arg::Whole}},
    {"remote_ready", {}},
    {"submit_input", {Arg::Whole, Arg::Record}},
};

bool QuorrelRelayProtocol::within_limits(const Value& value) {
    if (value.is_bytes()) return value.as_bytes()->size() <= MAX_BYTES;
    if (value.is_string()) return NetProtocol::text_length(value.as_string()) <= MAX_TEXT;
    if (value.is_array()) return value.size() <= MAX_LIST;  // contents are the game's own business
    return true;
}

bool QuorrelRelayProtocol::valid_input(const Value& record) {
    const Value* attack = record.get("attack");
    // Five fields in all, with these five present, leaves no place for an unknown one.
    return record.size() == 5 && stick_fits(record.get("move")) && stick_fits(record.get("aim")) && attack &&
           attack->is_bool() && choice_fits(record.get("skill")) && choice_fits(record.get("shop"));
}

bool QuorrelRelayProtocol::valid_call(std::string_view method, const Value::Array& args,
                                      std::int64_t sender) {
    const std::vector<Call>& table = sender == NetProtocol::HOST_SENDER ? HOST_METHODS : GUEST_METHODS;
    const Call* call = nullptr;
    for (const Call& entry : table)
        if (entry.name == method) call = &entry;
    // Equal counts make the indexing below valid, including `args[1]` of `submit_input`, whose
    // entry has two arguments.
    if (!call || args.size() != call->args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!NetProtocol::matches(args[i], call->args[i]) || !within_limits(args[i])) return false;
    return method != "submit_input" || valid_input(args[1]);
}
