#pragma once
// The gate seals: one ring per completed gate among alpha, beta and gamma, and the single
// triangle once all four are completed.

#include <string>
#include <vector>

class GateUi {
public:
    static constexpr int ALL_GATES = 15;
    static std::vector<std::string> completion_icons(int mask);
};
