// SPDX-License-Identifier: MIT
#include "WindowsArguments.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <climits>
#include <cstddef>

#include "Arguments.h"
#include "Input.h"

namespace eolica::batch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<CommandArgument> SplitWindowsCommandLine(std::string_view line) {
    std::size_t i = 0;
    // The program's name: no backslash rules, one quoted part at most.
    if (i < line.size() && line[i] == '"') {
        const std::size_t end = line.find('"', 1);
        i = end == std::string_view::npos ? line.size() : end + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) ++i;

    std::vector<CommandArgument> arguments;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        CommandArgument argument;
        bool inQuotes = false;
        while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
            const char c = line[i];
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < line.size() && line[i] == '"') {
                    argument.text.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument.text.push_back('"');
                        ++i;
                    }
                    // An even count: the quote is read next, as a quote.
                } else {
                    argument.text.append(backslashes, '\\');
                }
            } else if (c == '"') {
                argument.quoted = true;
                if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
                    // Two quotes inside a quoted part: one quote as text.
                    argument.text.push_back('"');
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else {
                argument.text.push_back(c);
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::vector<std::string> ExpandFileArguments(
    const std::vector<CommandArgument>& arguments,
    const std::function<std::vector<std::string>(const std::string&)>& matches) {
    std::vector<std::string_view> texts;
    texts.reserve(arguments.size());
    for (const CommandArgument& argument : arguments) texts.emplace_back(argument.text);
    // Only the files of a run are expanded: not the values of options, and
    // nothing when the arguments ask for the help, the version or are wrong.
    const CommandLine command = ParseCommandLine(texts);
    std::vector<bool> expand(arguments.size(), false);
    if (command.action == CommandLine::Action::kRun) {
        for (const std::size_t index : command.fileArguments) {
            expand[index] = !arguments[index].quoted && HasWildcard(arguments[index].text);
        }
    }
    std::vector<std::string> expanded;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::vector<std::string> names = expand[i] ? matches(arguments[i].text) : std::vector<std::string>{};
        if (names.empty()) {
            expanded.push_back(arguments[i].text);
            continue;
        }
        for (const std::string& name : names) expanded.push_back(name.starts_with('-') ? ".\\" + name : name);
    }
    return expanded;
}

#ifdef _WIN32
namespace {

// Ordinal order of names without regard to case, then ordinal.
bool NameBefore(const std::wstring& a, const std::wstring& b) {
    const int size = INT_MAX / 2;
    const int caseless = CompareStringOrdinal(a.data(), static_cast<int>(std::min<std::size_t>(a.size(), size)),
                                              b.data(), static_cast<int>(std::min<std::size_t>(b.size(), size)),
                                              TRUE);
    if (caseless != CSTR_EQUAL) return caseless == CSTR_LESS_THAN;
    return a < b;
}

}  // namespace

std::vector<std::string> FindMatchingFiles(const std::string& pattern) {
    const std::wstring wide = WideName(pattern);
    if (wide.empty()) return {};
    // The folder part, as written: up to the last separator, or a drive's colon.
    const std::size_t cut = wide.find_last_of(L"\\/:");
    const std::string folder = cut == std::wstring::npos ? std::string() : Utf8Name(wide.substr(0, cut + 1));
    // The folder part itself may not hold a wildcard: Windows matches the
    // last component only.
    if (cut != std::wstring::npos && wide.find_first_of(L"*?") < cut) return {};
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), NameBefore);
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const std::wstring& name : names) files.push_back(folder + Utf8Name(name));
    return files;
}
#endif

}  // namespace eolica::batch
