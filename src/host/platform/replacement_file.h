// Files that are replaced whole or not at all. The new contents go to a temporary file beside the target;
// only after they reached the disk does the temporary file take the target's name, so a full disk, a failed
// write or a killed process leaves the earlier file as it was.
#pragma once

#include <cstdio>
#include <string>

// The temporary file that stands in for target while it is written.
std::string replacement_name(const std::string& target);

// Opens the temporary file of target for writing, empty, or holding a copy of target's present contents
// when keep_contents is set (for appending). Null on failure, with the system's reason in error.
std::FILE* replacement_open(const std::string& target, bool keep_contents, std::string& error);

// Flushes the stream to the disk, closes it and renames its temporary file over target. On any failure the
// temporary file is removed, target keeps its earlier contents and error holds the reason. The stream is
// closed in every case.
bool replacement_commit(std::FILE* stream, const std::string& target, std::string& error);

// Closes the stream and removes the temporary file; target stays as it was.
void replacement_abandon(std::FILE* stream, const std::string& target);
