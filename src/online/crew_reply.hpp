#pragma once
// The check of a crews service reply: taken whole or refused whole. It tests the own crew's
// tag, the five lists, the bank and the total; the rows the screens read are shown from
// whatever keys they hold.

#include "platform/value.hpp"

class CrewReply {
public:
    static constexpr std::size_t MAX_ROWS = 50;
    static constexpr std::size_t MAX_LOG = 6;
    static constexpr double MAX_TAX_RATE = 5;
    static constexpr std::size_t ID_DIGITS = 32;

    static bool valid(const Value& reply);
    static bool valid_bank(const Value& bank);
};
