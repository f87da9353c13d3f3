#pragma once

namespace standardLib {

// A set of channels of elements of type T.
template <class T>
class IBuffer {
public:
    virtual ~IBuffer() = default;
    // The channel's elements and true; null and false for an index out of range.
    virtual bool getChannel(int index, T*& data) const = 0;
    virtual bool getNumChannels(int& count) const = 0;
};

}  // namespace standardLib
