/*
 * Reads action attributes from XML nodes as text, numbers or bounded unsigned values, and decides
 * whether a parameter change counts as a user's edit. The readers share one path: FindRaw fetches
 * the attribute, then text goes through constant expansion and numbers through the expression
 * evaluator. A missing attribute gives nullopt or the default in the optional readers and throws
 * in the required ones. The shared build context may be null, in which case constants are simply
 * not applied.
 */
#include "wrapperlib/src/actions/ActionReading.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace ActionReading
{
namespace
{
std::string Prefix(std::string_view inContext)
{
    return inContext.empty() ? std::string() : std::string(inContext) + ": ";
}

uint32_t CheckUnsigned(double inValue, std::string_view inName, uint32_t inMax,
                       std::string_view inContext)
{
    // The fraction is dropped before the upper test but not before the lower one: with a maximum
    // of 10, 10.9 passes as 10, 11 throws, and -0.5 throws although it would truncate to 0. NaN
    // needs its own test because its comparisons are false.
    if (std::isnan(inValue) || inValue < 0.0 || std::trunc(inValue) > static_cast<double>(inMax))
    {
        std::ostringstream value;
        // Converting NaN or a double beyond the int64 range is undefined, so NaN prints as 0 and
        // the rest is clamped just inside that range.
        value << static_cast<int64_t>(
            std::isnan(inValue) ? 0.0 : std::trunc(std::clamp(inValue, -9.0e18, 9.0e18)));
        THROW_EXCEPTION(Prefix(inContext) << "attribute " << inName << " too big: " << value.str()
                                          << " (max " << inMax << ")");
    }
    return static_cast<uint32_t>(std::trunc(inValue));
}
} // namespace

std::string Expand(const BasicShared* inShared, const std::string& inText)
{
    return inShared ? inShared->ExpandConstants(inText) : inText;
}

std::optional<std::string> FindRaw(const Node* inNode, std::string_view inName)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, nullptr);
    if (attribute == nullptr)
        return std::nullopt;
    // Copied by size, since rapidxml values need not end in a zero. An attribute that is present
    // but empty gives an empty string, not nullopt.
    return std::string(attribute->value(), attribute->value_size());
}

std::string RequiredText(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                         std::string_view inContext)
{
    const auto raw = FindRaw(inNode, inName);
    if (!raw)
        THROW_EXCEPTION(Prefix(inContext) << "Attribute (" << inName << ") required not defined");
    return Expand(inShared, *raw);
}

std::optional<std::string> OptionalText(const Node* inNode, std::string_view inName,
                                        const BasicShared* inShared)
{
    const auto raw = FindRaw(inNode, inName);
    if (!raw)
        return std::nullopt;
    return Expand(inShared, *raw);
}

double Evaluate(const std::string& inText, const BasicShared* inShared)
{
    if (inShared == nullptr)
        return ArithmeticExpression::Evaluate(inText);
    // Only the double constants serve as variables; string constants are not expanded in numbers.
    return ArithmeticExpression::Evaluate(inText, ExpressionVariables(inShared->mDoubleConstants));
}

std::optional<double> OptionalNumber(const Node* inNode, std::string_view inName,
                                     const BasicShared* inShared)
{
    const auto raw = FindRaw(inNode, inName);
    if (!raw)
        return std::nullopt;
    return Evaluate(*raw, inShared);
}

double RequiredNumber(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                      std::string_view inContext)
{
    const auto raw = FindRaw(inNode, inName);
    if (!raw)
        THROW_EXCEPTION(Prefix(inContext) << "Attribute (" << inName << ") required not defined");
    return Evaluate(*raw, inShared);
}

uint32_t OptionalUnsigned(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                          uint32_t inDefault, uint32_t inMax, std::string_view inContext)
{
    const auto value = OptionalNumber(inNode, inName, inShared);
    // The default is returned unchecked: with a maximum of 16, a default of 100 comes back as it
    // is, while an attribute of 20 throws.
    return value ? CheckUnsigned(*value, inName, inMax, inContext) : inDefault;
}

uint32_t RequiredUnsigned(const Node* inNode, std::string_view inName, const BasicShared* inShared,
                          uint32_t inMax, std::string_view inContext)
{
    return CheckUnsigned(RequiredNumber(inNode, inName, inShared, inContext), inName, inMax,
                         inContext);
}

uint32_t ResolveParam(const ParamIdResolver& inResolver, const BasicShared* inShared,
                      const std::string& inText)
{
    // Constants are expanded first, so the resolver gets the finished text.
    return inResolver(Expand(inShared, inText));
}

// Returns a reference to one of its arguments, so the fallback must outlive its use. It is not
// emptied here.
BasicShared& SharedOrEmpty(BasicShared* inShared, BasicShared& ioFallback)
{
    return inShared ? *inShared : ioFallback;
}
} // namespace ActionReading

bool IsUserEdit(IActionController& inController, uint32_t inChangeSource)
{
    if (inChangeSource == ChangeSource::kSilent || inChangeSource == ChangeSource::kPresetLock)
        return false;
    // Values written while a state is applied or a slot is rebuilt come from the program, whatever
    // source they carry.
    if (inController.IsApplyingState() || inController.IsAnySlotRebuilding())
        return false;
    const auto* presetManager = inController.GetPresetManager();
    // Without a preset manager no preset can be loading, so the change counts as an edit.
    return presetManager == nullptr || !presetManager->IsPresetLoading();
}
} // namespace Talvesk::WrapperLib
