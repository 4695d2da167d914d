/*
 * Answers the lookups by name that a GUI build makes: components, signal sources, slot targets,
 * styles and constants. The maps hold plain pointers that are filled elsewhere, and an entry with
 * a null pointer counts as absent in the component and action lookups. Failures there raise
 * exceptions whose text carries the requested name, so callers can use the result without a null
 * check; FindStyleNode is the exception and answers null.
 */
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

#include <memory>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
constexpr const char* kLookupSource = "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils";

std::string Decorated(std::string_view inContext, const std::string& inText,
                      std::string_view inDetail)
{
    // With context "popup" and detail "here" the result is "[popup] <text> here"; an empty part
    // also drops its brackets or space.
    std::string text;
    if (!inContext.empty())
        text.append("[").append(inContext).append("] ");
    text += inText;
    if (!inDetail.empty())
        text.append(" ").append(inDetail);
    return text;
}

[[noreturn]] void ThrowLookup(const std::string& inText, int inLine)
{
    throw CException(inText, kLookupSource, inLine);
}
} // namespace

SmartComponent& SShared::GetRequiredComponent(std::string_view inName, std::string_view inContext,
                                              std::string_view inDetail) const
{
    const auto it = mComponents.find(std::string(inName));
    if (it == mComponents.end() || it->second == nullptr)
        throw CException(Decorated(inContext,
                                   "Mandatory component " + std::string(inName) + " not found.",
                                   inDetail),
                         "Talvesk::JuceTalveskLib::DeclarativeUI::SShared::GetRequiredComponent",
                         __LINE__);
    return *it->second;
}

void SShared::ThrowWrongType(std::string_view inName, std::string_view inContext,
                             std::string_view inDetail)
{
    throw CException(
        Decorated(inContext, "Mandatory component " + std::string(inName) + " has wrong type.",
                  inDetail),
        "Talvesk::JuceTalveskLib::DeclarativeUI::SShared::GetRequiredComponentAs", __LINE__);
}

Signals* SShared::GetSignalSource(const std::string& inName)
{
    // The order decides when names collide: a component hides an action of the same name, and an
    // action hides a sample memory.
    if (const auto it = mComponents.find(inName); it != mComponents.end() && it->second != nullptr)
        return it->second;
    if (const auto it = mActions.find(inName); it != mActions.end() && it->second != nullptr)
    {
        // A cross-cast, since the map stores actions as listeners. An action that is no signal
        // source ends the search with an error of its own, and the sample memories are not tried.
        if (auto* signals = dynamic_cast<Signals*>(it->second))
            return signals;
        ThrowLookup("Action '" + inName + "' can't send signals.", __LINE__);
    }
    for (ISampleMemory* memory : mSampleMemories)
        if (memory != nullptr && memory->GetName() == inName)
            return &memory->GetSignals();
    ThrowLookup("'" + inName + "' not found in components and actions.", __LINE__);
}

Slots* SShared::GetSlotTarget(const std::string& inName)
{
    if (const auto it = mComponents.find(inName); it != mComponents.end() && it->second != nullptr)
        return it->second;
    if (const auto it = mActions.find(inName); it != mActions.end() && it->second != nullptr)
    {
        if (auto* slots = dynamic_cast<Slots*>(it->second))
            return slots;
        ThrowLookup("Action '" + inName + "' can't receive signals.", __LINE__);
    }
    // Sample memories only send, so they are not searched here and their names end in this error.
    ThrowLookup("'" + inName + "' not found in components and actions.", __LINE__);
}

std::string SShared::ResolveConstants(std::string_view inValue) const
{
    // The base runs first, so the parameter name inside the parentheses may itself come from a
    // constant.
    std::string resolved = BasicShared::ResolveConstants(inValue);
    static constexpr std::string_view kPrefix = "item_list(";
    // The call must span the whole value. The prefix has ten characters, and the bare prefix fails
    // the test for ')', so the length computed below cannot drop under zero: "item_list(abc)" has
    // 14 characters and leaves 14 - 10 - 1 = 3. Without a controller generator the text is
    // returned unexpanded.
    if (mControllerGenerator == nullptr || resolved.size() <= 9 ||
        resolved.compare(0, kPrefix.size(), kPrefix) != 0 || resolved.back() != ')')
        return resolved;
    const std::string param =
        resolved.substr(kPrefix.size(), resolved.size() - kPrefix.size() - 1);
    bool internal = false;
    // The text "with" stands in for the component name, as no component is involved here. Without
    // a resolver the generator is asked for identifier -1.
    const int32_t id = mParamResolver ? mParamResolver("with", param, internal) : -1;
    // The controller exists only to read the item names and is destroyed on return, so the names
    // are copied into the joined text before that.
    std::unique_ptr<IParameterController> controller(
        mControllerGenerator->CreateController(id, nullptr, nullptr));
    if (controller == nullptr || controller->GetItemNames().empty())
        ThrowLookup("item_list(param) needs a discrete parameter. " + param + " is not discrete.",
                    __LINE__);
    std::string joined;
    for (const std::string& item : controller->GetItemNames())
    {
        if (!joined.empty())
            joined += ",";
        joined += item;
    }
    return joined;
}

const SShared::Node* SShared::FindStyleNode(std::string_view inName) const
{
    const auto it = mPredefinedStyles.find(inName);
    // Unknown names are no error at this level; the caller has to handle null.
    return it == mPredefinedStyles.end() ? nullptr : it->second;
}

const SShared::Node* SShared::GetStyleNode(const Node* inNode) const
{
    return GetPredefinedStyleOf(inNode);
}

std::vector<std::string> SShared::GetStringListAttribute(std::string_view inName,
                                                         const Node* inNode,
                                                         const Node* inStyleNode,
                                                         std::string_view inSeparators) const
{
    // The qualification is needed: inside the class the bare name finds this member, which hides
    // the free function of the same name. Passing *this gives that function the constants of this
    // build.
    return DeclarativeUI::GetStringListAttribute(inName, inNode, inStyleNode, *this, inSeparators);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
