#include "app/cli/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    return kwarp16::ExecutaCli(argumentos, std::cin, std::cout, std::cerr);
}
