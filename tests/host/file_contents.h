// A file's bytes as text for the host's file tests; "<missing>" where there is no file.
#pragma once

#include <cstdio>
#include <string>

inline std::string contents(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}
