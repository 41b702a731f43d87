#pragma once
// The system clipboard as the controls see it. The display supplies the real one; tests
// supply a string of their own. An empty function means no clipboard.

#include <functional>
#include <string>

struct Clipboard {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
