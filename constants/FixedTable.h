#pragma once
// Lookup tables that are complete before any code runs. The vocabulary tables are read from
// other modules' start-up code and by threads that outlive module unload, so they must not
// depend on dynamic initialisation or destruction order: every table here is a literal type
// built by constant initialisation. A duplicate key is a compile error.
#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace Talvesk::Constants
{
template <typename Key, typename Value, std::size_t N> class FixedMap
{
public:
    using Entry = std::pair<Key, Value>;

    // inSortByKey gives the iteration order of an ordered map; otherwise the table's order.
    constexpr explicit FixedMap(const std::array<Entry, N>& inEntries, bool inSortByKey = false)
        : mEntries(inEntries)
    {
        if (inSortByKey)
            std::sort(mEntries.begin(), mEntries.end(),
                      [](const Entry& inA, const Entry& inB) { return inA.first < inB.first; });
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = i + 1; j < N; ++j)
                if (mEntries[i].first == mEntries[j].first)
                    throw std::logic_error("duplicate key in a fixed table");
    }

    constexpr std::size_t size() const { return N; }
    constexpr auto begin() const { return mEntries.begin(); }
    constexpr auto end() const { return mEntries.end(); }

    // Null when the key is absent. Keys compare exactly (length, then bytes).
    constexpr const Value* Find(const Key& inKey) const
    {
        for (const auto& entry : mEntries)
            if (entry.first == inKey)
                return &entry.second;
        return nullptr;
    }
    constexpr bool Contains(const Key& inKey) const { return Find(inKey) != nullptr; }
    // Checked access: an absent key throws std::out_of_range.
    const Value& At(const Key& inKey) const
    {
        if (const Value* found = Find(inKey))
            return *found;
        throw std::out_of_range("key not in fixed table");
    }

private:
    std::array<Entry, N> mEntries;
};

template <typename Key, std::size_t N> class FixedSet
{
public:
    constexpr explicit FixedSet(const std::array<Key, N>& inKeys) : mKeys(inKeys)
    {
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = i + 1; j < N; ++j)
                if (mKeys[i] == mKeys[j])
                    throw std::logic_error("duplicate key in a fixed set");
    }

    constexpr std::size_t size() const { return N; }
    constexpr auto begin() const { return mKeys.begin(); }
    constexpr auto end() const { return mKeys.end(); }
    constexpr bool Contains(const Key& inKey) const
    {
        return std::find(mKeys.begin(), mKeys.end(), inKey) != mKeys.end();
    }

private:
    std::array<Key, N> mKeys;
};

// Joins string literals (and other constexpr string_view objects with static storage) at
// compile time: JoinedText<kA, kB>::kValue is a string_view over a static buffer.
template <const std::string_view&... Parts> struct JoinedText
{
private:
    static constexpr std::size_t kLength = (Parts.size() + ... + 0);
    static constexpr std::array<char, kLength + 1> MakeBuffer()
    {
        std::array<char, kLength + 1> buffer{};
        std::size_t at = 0;
        ((std::copy(Parts.begin(), Parts.end(), buffer.begin() + at), at += Parts.size()), ...);
        buffer[kLength] = '\0';
        return buffer;
    }
    static constexpr std::array<char, kLength + 1> kBuffer = MakeBuffer();

public:
    static constexpr std::string_view kValue{kBuffer.data(), kLength};
};

// Decimal text of a non-negative number at compile time, for texts built from numbers.
template <long long Number> struct DecimalText
{
private:
    static_assert(Number >= 0);
    static constexpr std::size_t CountDigits()
    {
        std::size_t digits = 1;
        for (long long rest = Number / 10; rest > 0; rest /= 10)
            ++digits;
        return digits;
    }
    static constexpr std::size_t kDigits = CountDigits();
    static constexpr std::array<char, kDigits + 1> MakeBuffer()
    {
        std::array<char, kDigits + 1> buffer{};
        long long rest = Number;
        for (std::size_t i = kDigits; i > 0; --i, rest /= 10)
            buffer[i - 1] = static_cast<char>('0' + rest % 10);
        return buffer;
    }
    static constexpr std::array<char, kDigits + 1> kBuffer = MakeBuffer();

public:
    static constexpr std::string_view kValue{kBuffer.data(), kDigits};
};
} // namespace Talvesk::Constants
