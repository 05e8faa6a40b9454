// The names of a game's set files as they are listed: each name once, without regard to case, the first
// form and member that hold it winning.
#pragma once

#include <string>
#include <unordered_set>

#include "base/types.h"
#include "core/osd.h"

class SetFileNames {
  public:
    SetFileNames(OsdSetFileFn each, void* context) : each_(each), context_(context) {}

    // Hands a name to the listing unless it is empty or listed already.
    void add(const std::string& name, u64 length);
    // Lists the members of an archive that are files; false when it cannot be opened.
    bool add_archive(const char* path);
    int count() const { return count_; }

  private:
    OsdSetFileFn each_;
    void* context_;
    std::unordered_set<std::string> seen_; // lower-case names: a large set is listed in time linear in it
    int count_ = 0;
};
