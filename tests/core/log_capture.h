// Routes the log into memory for the life of the object.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"

class LogCapture {
  public:
    LogCapture() {
        stream_ = open_memstream(&buffer_, &size_);
        log_attach(stream_);
    }
    ~LogCapture() {
        log_attach(nullptr);
        std::fclose(stream_);
        std::free(buffer_);
    }
    std::string text() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

  private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE* stream_ = nullptr;
};
