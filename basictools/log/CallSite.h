#pragma once
// The caller's file, line and function, taken as a default argument (CallSite::Here()), for log
// lines that name who called. The compiler builtins work in GCC and in clang 14, which has no
// std::source_location yet.
namespace Talvesk
{
struct CallSite
{
    const char* mFile = "";
    int mLine = 0;
    const char* mFunction = "";

    static constexpr CallSite Here(const char* inFile = __builtin_FILE(),
                                   int inLine = __builtin_LINE(),
                                   const char* inFunction = __builtin_FUNCTION())
    {
        return {inFile, inLine, inFunction};
    }
};
} // namespace Talvesk
