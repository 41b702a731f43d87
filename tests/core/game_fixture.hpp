#pragma once
// A game object started the way a self-check starts it: a user argument makes the profile
// memory-only, so no test reads or writes progress files. No window, no sound device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { start({"--unit-test"}); }

    // Starts a fresh game with these user arguments.
    void start(std::vector<std::string> arguments) {
        tree.set_root(nullptr);
        arguments.insert(arguments.begin(), "vesk_tests");
        argument_text = std::move(arguments);
        argv.clear();
        for (std::string& argument : argument_text) argv.push_back(argument.data());
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        tree.set_root(std::make_unique<Main>(GameServices{.add_checks = register_built_in_checks}));
    }

    Main& game() { return static_cast<Main&>(*tree.root()); }
    void frames(int count, double dt = SceneTree::PHYSICS_DT) {
        for (int i = 0; i < count; ++i) tree.step_frame(dt, nullptr);
    }

    SceneTree tree;

private:
    std::vector<std::string> argument_text;
    std::vector<char*> argv;
};
