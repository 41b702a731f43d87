#pragma once
// The game object as a self-check starts it: a user argument keeps the profile in memory, so
// no benchmark reads or writes progress files. No window, no sound device.

#include <memory>
#include <string>
#include <vector>

#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

class HeadlessGame {
public:
    // `program` stands as the first argument, as the executable's name would.
    explicit HeadlessGame(std::string program) {
        std::string flag = "--bench";
        std::vector<char*> argv{program.data(), flag.data()};
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());  // copies the texts
        tree.set_root(std::make_unique<Main>(GameServices{.add_checks = register_built_in_checks}));
    }
    Main& main() { return static_cast<Main&>(*tree.root()); }

private:
    SceneTree tree;
};
