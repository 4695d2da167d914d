// Evaluates arbitrary text as an expression: a number or a CException, never a crash or a
// stack overflow.
#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Talvesk::ExpressionVariableHashMap sVariables{
        {"x", 1.5}, {"WIDTH", 800}, {"A_${I}", 2}, {"n", -1}, {"B{x}", 3}};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        Talvesk::ArithmeticExpression::Evaluate(text, sVariables);
    }
    catch (const Talvesk::CException&)
    {
    }
    try
    {
        Talvesk::ArithmeticExpression::Evaluate(text);
    }
    catch (const Talvesk::CException&)
    {
    }
    return 0;
}
