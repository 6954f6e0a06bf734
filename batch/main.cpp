// eolica-batch: the wind energy calculation for many speeds at once.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "BatchCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return eolica::batch::RunBatch(args, STDIN_FILENO, stdout, stderr);
}
