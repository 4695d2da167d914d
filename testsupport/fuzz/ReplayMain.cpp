// Replay driver for fuzz entry points in builds without libFuzzer: "<program> <fuzzer> <folders...>"
// runs the named fuzzer's entry point on every file of the given folders, then on a fixed number
// of deterministic mutations of them (byte flips, truncations, insertions), so a crash found once
// stays covered by every ordinary test run.
#include "testsupport/fuzz/ReplayRegistry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
std::map<std::string, kv::fuzz::Entry>& Entries()
{
    // A function-local static is built on the first call, so entries registered during the static
    // initialisation of other source files find a ready map whatever the order.
    static std::map<std::string, kv::fuzz::Entry> entries;
    return entries;
}
} // namespace

bool kv::fuzz::RegisterReplayEntry(const char* name, Entry entry)
{
    // The first registration of a name stands: emplace leaves an existing entry alone and the
    // result is then false.
    return Entries().emplace(name, entry).second;
}

int main(int argc, char** argv)
{
    // end() stands for a missing argument too, so that and an unknown name both lead to the usage
    // text and exit code 2.
    const auto found = argc > 1 ? Entries().find(argv[1]) : Entries().end();
    if (found == Entries().end())
    {
        std::fprintf(stderr, "usage: %s <fuzzer> [corpus folders...]; fuzzers here:\n", argv[0]);
        for (const auto& [name, entry] : Entries())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    const kv::fuzz::Entry testOneInput = found->second;
    std::vector<std::vector<uint8_t>> inputs;
    for (int i = 2; i < argc; ++i)
    {
        std::error_code ec;
        if (!std::filesystem::is_directory(argv[i], ec))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // The empty input is a base as well: a run without folders still makes 1 + 2000 = 2001 calls,
    // and three files make 4 * 2001 = 8004.
    inputs.emplace_back();
    size_t runs = 0;
    // One generator with a fixed seed serves all bases in turn, so the edits an input gets depend
    // on the inputs before it.
    std::mt19937 rng(12345);
    for (const auto& base : inputs)
    {
        testOneInput(base.data(), base.size());
        ++runs;
        for (int m = 0; m < 2000; ++m)
        {
            std::vector<uint8_t> v = base;
            int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e)
            {
                switch (rng() % 4)
                {
                case 0:
                    if (!v.empty())
                        v[rng() % v.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    // A cut always shortens: five bytes become 0 to 4.
                    if (!v.empty())
                        v.resize(rng() % v.size());
                    break;
                case 2:
                    // The new byte goes before an existing one: three bytes give positions 0 to 2.
                    // An empty input takes position 0, as a modulo by its size would be undefined.
                    v.insert(v.begin() + static_cast<long>(v.empty() ? 0 : rng() % v.size()),
                             static_cast<uint8_t>(rng()));
                    break;
                default:
                    if (!v.empty())
                        v[rng() % v.size()] = static_cast<uint8_t>(rng());
                    break;
                }
            }
            testOneInput(v.data(), v.size());
            ++runs;
        }
    }
    std::printf("%s: replayed %zu inputs\n", argv[1], runs);
    return 0;
}
