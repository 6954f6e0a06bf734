// SPDX-License-Identifier: MIT
// What a first write to fresh memory costs on this machine: maps a region,
// writes one byte in each of its pages, unmaps it, several times; prints the
// median time per page. A call that fills new result arrays and objects
// pays this for every page it touches first; a program that reuses one
// buffer does not.
//
// Usage: eolica-fresh-pages [MEBIBYTES [RUNS]] (default 64 MiB, 15 runs)
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    const std::size_t bytes = mebibytes << 20;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = bytes / page;
    std::vector<double> perPage;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        volatile char* bytesOf = static_cast<char*>(region);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t p = 0; p < pages; ++p) bytesOf[p * page] = 1;
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        munmap(region, bytes);
        perPage.push_back(took.count() / static_cast<double>(pages));
    }
    std::sort(perPage.begin(), perPage.end());
    std::printf("%zu MiB, %zu pages of %zu bytes, %zu runs: first write %.2f us a page (median), "
                "%.2f to %.2f\n",
                mebibytes, pages, page, perPage.size(), perPage[perPage.size() / 2], perPage.front(),
                perPage.back());
    return 0;
}
