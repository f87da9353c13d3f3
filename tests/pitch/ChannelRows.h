#pragma once
// Multichannel sample rows with the row pointers the pitch classes take; a copy points at
// its own rows.

#include <cstddef>
#include <vector>

namespace pitchtest {

template <typename Sample>
struct ChannelRows {
    ChannelRows(int channels, int length, Sample fill = Sample())
        : data(static_cast<std::size_t>(channels), std::vector<Sample>(static_cast<std::size_t>(length), fill)) {
        point();
    }
    ChannelRows(const ChannelRows& other) : data(other.data) { point(); }
    ChannelRows& operator=(const ChannelRows&) = delete;

    Sample** get() { return ptrs.data(); }

    std::vector<std::vector<Sample>> data;
    std::vector<Sample*> ptrs;

private:
    void point() {
        ptrs.clear();
        for (auto& row : data) ptrs.push_back(row.data());
    }
};

using Rows = ChannelRows<float>;

}  // namespace pitchtest
