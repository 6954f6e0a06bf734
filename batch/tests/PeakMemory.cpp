// SPDX-License-Identifier: MIT
// Runs a command and writes its peak resident memory (KiB) to a file:
//   batch_peak_memory RESULT_FILE ADDRESS_SPACE_KIB COMMAND [ARG]...
// ADDRESS_SPACE_KIB 0 sets no limit. Exits with the command's status (128 +
// the signal when a signal ended it). The test that measures spawns this
// small program instead of the command: a child started from a large
// process counts that process's peak as its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RESULT_FILE ADDRESS_SPACE_KIB COMMAND [ARG]...\n", argv[0]);
        return 125;
    }
    const long limitKilobytes = std::strtol(argv[2], nullptr, 10);
    const pid_t pid = ::fork();
    if (pid < 0) return 126;
    if (pid == 0) {
        if (limitKilobytes > 0) {
            const auto bytes = static_cast<rlim_t>(limitKilobytes) * 1024;
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(argv[3], argv + 3);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return 126;
    if (std::FILE* result = std::fopen(argv[1], "w")) {
        std::fprintf(result, "%ld\n", usage.ru_maxrss);
        std::fclose(result);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
