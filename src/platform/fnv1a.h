// fnv1a.h — the 64-bit FNV-1a hash of a run of bytes: the recovery file's checksum and the gallery cache's file names.
#pragma once
#include <cstdint>
#include <string_view>

inline uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}
