/*
 * Runs the command on the arguments after the program name; a failed write to standard output
 * turns success into 1.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/hostsdat/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = hostsdat::run_hostsdat(arguments, std::cout, std::cerr);
    std::cout.flush();
    return std::cout.fail() && status == 0 ? 1 : status;
}
