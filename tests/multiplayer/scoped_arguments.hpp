#pragma once
// Gives a test its own command-line user arguments and clears them again afterwards, so
// components that read switches can be driven from a table.

#include <string>
#include <vector>

#include "platform/os.hpp"

class ScopedArguments {
public:
    explicit ScopedArguments(std::vector<std::string> user_arguments) : texts(std::move(user_arguments)) {
        texts.insert(texts.begin(), "vesk");
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
    }
    ~ScopedArguments() {
        char program[] = "vesk";
        char* argv[] = {program};
        Os::set_arguments(1, argv);
    }
    ScopedArguments(const ScopedArguments&) = delete;
    ScopedArguments& operator=(const ScopedArguments&) = delete;

private:
    std::vector<std::string> texts;
};
