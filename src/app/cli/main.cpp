#include "app/cli/Cli.h"

#include <cstdio>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Memory running out is an error with a message, never an abort; the subcommands catch it
    // themselves, this covers the rest (the command line, the streams).
    try {
        std::vector<std::string> argumentos(argv + 1, argv + argc);
        return kwarp16::ExecutaCli(argumentos, std::cin, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::fputs("kwarp16-cli: memória insuficiente\n", stderr);
        return kwarp16::StatusUso;
    }
}
