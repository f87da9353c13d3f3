/*
 * Turns hex text into bytes, two digits per byte; a leftover last digit is dropped.
 */
#pragma once

#include <string>
#include <vector>

inline std::vector<unsigned char> hexBytes(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}
