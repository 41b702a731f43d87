/*
 * Translates between guest commands and positional call arguments, and sorts arriving calls into
 * the inbox's command, snapshot or general handler. `command_args` and `command_of` must keep the
 * same argument order, because position alone tells the values apart.
 */
#include "multiplayer/duel_calls.hpp"

#include "network/net_protocol.hpp"

namespace {
// `submit_input`'s arguments, already checked: sequence, move, aim, fire, dash, ability,
// rocket and, when given, ammo.
SentCommand command_of(const Value::Array& args) {
    SentCommand sent;
    sent.sequence = args[0].as_int();
    // Seven arguments give ammo -1; an eighth is taken as the ammo. The first seven are read
    // without a size check, so the list must be validated before it gets here.
    sent.command = {.move = args[1].as_vec2(),
                    .aim = args[2].as_vec2(),
                    .fire = args[3].as_bool(),
                    .dash = args[4].as_bool(),
                    .ability = args[5].as_bool(),
                    .rocket = args[6].as_bool(),
                    .ammo = args.size() > 7 ? static_cast<int>(args[7].as_int()) : -1};
    return sent;
}
}  // namespace

Value::Array DuelCalls::command_args(const SentCommand& sent) {
    const DuelCommand& c = sent.command;
    return {Value(sent.sequence), Value(c.move),    Value(c.aim),    Value(c.fire),
            Value(c.dash),        Value(c.ability), Value(c.rocket), Value(c.ammo)};
}

std::string_view DuelCalls::snapshot_method(bool reliable) {
    return reliable ? "receive_transition" : "receive_snapshot";
}

void DuelCalls::deliver(const DuelLinkInbox& inbox, const std::string& method, const Value::Array& args,
                        int sender) {
    if (method == "submit_input") {
        if (inbox.command && sender == NetProtocol::GUEST_SENDER) inbox.command(command_of(args));
    } else if (method == "receive_snapshot" || method == "receive_transition") {
        // A snapshot from a sender other than the host is dropped, and does not fall through to
        // `inbox.call`.
        if (inbox.snapshot && sender == NetProtocol::HOST_SENDER) inbox.snapshot(*args[0].as_bytes());
    } else if (inbox.call) {
        inbox.call(method, args, sender);
    }
}
