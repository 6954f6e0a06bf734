// SPDX-License-Identifier: MIT
// Where the batch command's rows go: standard output, or a named file that
// is written whole or not at all; and the check that no input is the
// output itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace eolica::batch {

/// Which file a descriptor reads or writes, as the system names it: the
/// device and the inode, on Windows the volume's serial number and the
/// file's index.
struct FileIdentity {
    bool known = false;    ///< false: the system would not say (or no file)
    bool regular = false;  ///< a regular file, not a pipe, terminal or device
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    /// Whether both are known and name the same file.
    bool SameFile(const FileIdentity& other) const {
        return known && other.known && volume == other.volume && index == other.index;
    }
};

/// The file behind a descriptor.
FileIdentity IdentityOf(int fd);

/// The file a UTF-8 name names now; unknown when there is none.
FileIdentity IdentityOfName(const std::string& name);

/// Whether reading the input fd would read the output itself: the output
/// is a regular file, the input is that file, and bytes are left to read
/// from where the input stands (a file that is empty is no trouble, as
/// there is nothing to feed back). Reading such an input would feed each
/// row back in, for ever.
/// Example: for `eolica-batch y >> y` with y not empty, true for y.
bool ReadsTheOutput(int fd, const FileIdentity& output);

/// The message for an input that is the output.
inline constexpr const char* kInputIsOutput = "input file is output file";

/// A named output written all or nothing: the rows go to a new temporary
/// file in the same folder, which replaces the named file only at Commit;
/// Discard, or the end of the object without Commit, removes it and leaves
/// the named file as it was (or absent). The temporary file's name starts
/// with a dot and the named file's name. A name that is a device or a pipe
/// (the null device, a terminal) is written directly, as it cannot be
/// replaced.
///
/// Example: OutputFile file; if (file.Create("out.csv", &error)) { write
/// to file.Stream(); if (all went well) file.Commit(&error); }
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Creates the temporary file for the named one. False with the errno
    /// value in *error when it cannot be made, or when the name is a folder
    /// (EISDIR).
    bool Create(const std::string& name, int* error);

    /// The temporary file's stream, binary.
    std::FILE* Stream() const { return stream_; }

    /// Makes the temporary file the named one: its bytes on the disk, then
    /// renamed over the named file. False with the errno value in *error;
    /// the temporary file is then removed.
    bool Commit(int* error);

    /// Removes the temporary file, if there still is one.
    void Discard();

private:
    std::string name_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};

}  // namespace eolica::batch
