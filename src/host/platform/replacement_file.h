// Files that are replaced whole or not at all. The new contents go to a temporary file of their own in the
// target's directory; only after they reached the disk does the temporary file take the target's name, so a
// full disk, a failed write, a killed process or a second process saving the same file at the same moment
// leaves the target as one writer's whole file.
#pragma once

#include <cstdio>
#include <string>

// Where one save goes: the file that is replaced (a symbolic link's target, not the link) and the name of the
// temporary file, empty while the temporary file has no name in the directory.
struct ReplacementTarget {
    std::string target;
    std::string temporary;
};

// Opens a new temporary file for path, empty, or holding a copy of the present contents when keep_contents
// is set (for appending). It takes the mode and, where the process may, the group of the file it replaces.
// Null on failure, with the system's reason in error.
std::FILE* replacement_open(const std::string& path, bool keep_contents, ReplacementTarget& where,
                            std::string& error);

// Flushes the stream to the disk, closes it and puts the temporary file in place of the target. On any
// failure the temporary file is removed, the target keeps its earlier contents and error holds the reason.
// The stream is closed in every case.
bool replacement_commit(std::FILE* stream, const ReplacementTarget& where, std::string& error);

// Closes the stream and removes the temporary file; the target stays as it was.
void replacement_abandon(std::FILE* stream, const ReplacementTarget& where);
