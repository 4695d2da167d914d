#pragma once
// Bounded text buffer that composed parameter names are written into. It never overflows and is
// always NUL-terminated; the needed counter keeps the full length asked for, so the creator can
// tell a cut name from a complete one.
#include <cstdint>
#include <string_view>

namespace Talvesk::dsp
{
class Module;

struct ParamNameBuffer
{
    uint64_t capacity = 0; // bytes including the terminating NUL
    char* data = nullptr;
    uint64_t length = 0; // characters written
    uint64_t needed = 0; // full length of every append, fitted or not, plus the creator's start

    ParamNameBuffer() = default;
    // Starts empty (terminated at once when there is room) with the given needed start value.
    ParamNameBuffer(char* inData, uint64_t inCapacity, uint64_t inNeededStart = 1);

    void Append(const char* inText, uint64_t inLength);
    void Append(std::string_view inText) { Append(inText.data(), inText.size()); }
    void AppendNumber(uint32_t inValue);

    std::string_view View() const { return {data != nullptr ? data : "", length}; }
    bool WasCut() const { return needed > capacity; }
};

// "prefix_name", or just "name" when the prefix is empty.
void AppendPrefixedName(std::string_view inPrefix, std::string_view inName,
                        ParamNameBuffer& ioBuffer);
// "prefix_" followed by whatever the child writes for its parameter inIndex.
void AppendPrefixedChildParamName(std::string_view inPrefix, Module& inChild, uint32_t inIndex,
                                  ParamNameBuffer& ioBuffer);
} // namespace Talvesk::dsp
