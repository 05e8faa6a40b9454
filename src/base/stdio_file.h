// An owned stdio stream: it is closed when its owner goes, on every path out.
#pragma once

#include <cstdio>
#include <memory>

struct StdioCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, StdioCloser>;
