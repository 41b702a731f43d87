/*
 * Hands the command-line arguments to Os, then returns exit code 0.
 */
#include "platform/os.hpp"

int main(int argc, char** argv) {
    Os::set_arguments(argc, argv);
    return 0;
}
