#pragma once
// "--bank-chart-test": saved runs driven through a scratch checkpoint store and the star
// chart, then the neighbouring rules: plate bounds, gate completion rings, jump gate travel.

#include "platform/value.hpp"

class Main;

class BankChartChecks {
public:
    static Value run(Main& g);
};
