// SPDX-License-Identifier: MIT
// eolica-check-front-ends FOLDER...: searches every file under the folders
// (their tests/ folders left out: tests may state what they expect) for the
// form's captions and rectangles and for the outcomes' words and messages
// and the columns' names (FindFormFacts), prints each one found as
// FILE:LINE with the fact's home and exits with 1 when there is any: each
// front end takes them from the form's table and the calculation's
// vocabulary instead. Exits with 2 when a folder is missing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FrontEndCheck.h"

namespace fs = std::filesystem;

int main(int argc, char* argv[]) {
    int found = 0;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!fs::is_directory(argv[i], error)) {
            std::fprintf(stderr, "eolica-check-front-ends: no folder %s\n", argv[i]);
            return 2;
        }
        for (auto it = fs::recursive_directory_iterator(argv[i]); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename() == "tests") {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (text.find('\0') != std::string::npos) continue;  // an image, not a source
            ++files;
            for (const eolica::FormFactFound& fact : eolica::FindFormFacts(it->path().string(), text)) {
                std::printf("%s:%d: states the %s; take it from %s\n", it->path().string().c_str(), fact.line,
                            fact.what.c_str(), fact.home.c_str());
                ++found;
            }
        }
    }
    std::printf("%d file(s) searched, %d fact(s) stated outside their home\n", files, found);
    return found == 0 ? 0 : 1;
}
