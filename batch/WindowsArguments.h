// SPDX-License-Identifier: MIT
// The batch command's arguments on Windows: the command line split as
// Windows programs split it, and wildcards in file names expanded, since
// neither cmd nor PowerShell expands them for a program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eolica::batch {

/// One argument of a command line, and whether any of it was in quotes.
struct CommandArgument {
    std::string text;
    bool quoted = false;

    bool operator==(const CommandArgument&) const = default;
};

/// Splits a command line (UTF-8) into its arguments after the program's
/// name, by the rules of Windows programs: blanks (spaces, tabs) outside
/// quotes separate arguments; a double quote starts or ends a quoted part,
/// in which blanks are text and two double quotes are one; 2n backslashes
/// before a double quote are n backslashes and the quote starts or ends a
/// quoted part, 2n+1 are n backslashes and a double quote as text; other
/// backslashes are text. The program's name ends at the first blank, or,
/// when it starts with a quote, at the next quote.
/// Example: `eolica-batch.exe a*.txt "b c.txt" x\"y` gives {"a*.txt",
/// false}, {"b c.txt", true}, {"x\"y", false}.
std::vector<CommandArgument> SplitWindowsCommandLine(std::string_view line);

/// Whether a text holds a wildcard, "*" or "?".
/// Example: "a*.txt" and "?.txt" do, "a.txt" does not.
bool HasWildcard(std::string_view text);

/// The arguments with each file argument (as ParseCommandLine finds them)
/// that holds a wildcard and no quoted part replaced by the names matches
/// gives for it, in its order; one that matches nothing stays as it is, to
/// be reported as a missing file. Options, their values, quoted names and
/// names without a wildcard are kept as they are. A match that starts with
/// "-" is given as ".\" and the name, so that it is not taken for an option.
/// Example: {"--quiet", "a*.txt", "\"b*.txt\""} with a*.txt matching a1.txt
/// and a2.txt gives {"--quiet", "a1.txt", "a2.txt", "b*.txt"}.
std::vector<std::string> ExpandFileArguments(
    const std::vector<CommandArgument>& arguments,
    const std::function<std::vector<std::string>(const std::string&)>& matches);

#ifdef _WIN32
/// The files (not folders) whose names match the last component of a
/// pattern (UTF-8) with "*" and "?", in the folder its other components
/// name, as FindFirstFileW and FindNextFileW find them: each given as the
/// pattern's folder part followed by the name, sorted by name ordinally
/// without regard to case (as NTFS orders a folder), then ordinally.
/// Example: with a1.txt, A2.txt and a10.txt in the folder data,
/// "data\\a*.txt" gives {"data\\a1.txt", "data\\a10.txt", "data\\A2.txt"}.
std::vector<std::string> FindMatchingFiles(const std::string& pattern);
#endif

}  // namespace eolica::batch
