/*
 * Turns placement attributes into a position for a component relative to a reference component.
 * InitFromXML fills the alignment code, padding and explicit x and y; ResolveReferences then looks
 * up the named components in the built tree; InitRefPosition computes pixels, checks that the
 * component fits its parent and converts them to fractions. The three must run in that order,
 * because without a resolved reference the placement returns without doing anything. The members
 * mX and mY are shared by all of these steps and change their unit from pixels to fractions at the
 * end.
 */
#include "jucetalvesklib/src/DeclarativeUI/ReferencePosition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Attribute = rapidxml::xml_attribute<char>;

[[noreturn]] void ThrowBadAlignment(std::string_view inOffending)
{
    THROW_EXCEPTION("bad alignment syntax for reference position: \"" << inOffending << "\"");
}

// The code of a two-letter token.
int32_t PairCode(char inFirst, char inSecond)
{
    // Only 'O' is tested, so another second letter selects the inside variant: "TO" gives 1 and
    // "TI" gives 2.
    const bool outside = inSecond == 'O';
    switch (inFirst)
    {
    case 'T':
        return outside ? 1 : 2;
    case 'B':
        return outside ? 3 : 4;
    case 'L':
        return outside ? 8 : 16;
    case 'R':
        return outside ? 32 : 24;
    default:
        ThrowBadAlignment(std::string{inFirst, inSecond});
    }
}

// The attribute under its name, else under its older name (with the warning).
struct FoundAttribute
{
    // Null when neither name is present. Otherwise mName is the name that matched, so that a
    // caller can read the same attribute again through another accessor.
    const Attribute* mAttribute = nullptr;
    std::string_view mName;
};

FoundAttribute FindWithOldName(std::string_view inName, std::string_view inOldName,
                               const rapidxml::xml_node<char>* inNode,
                               const rapidxml::xml_node<char>* inStyleNode,
                               const std::string& inComponentName)
{
    // The current name wins even when both are present; the old one is then neither read nor
    // reported.
    if (const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyleNode))
        return {attribute, inName};
    const Attribute* old = XMLUtils::FindAttribute(inOldName, inNode, inStyleNode);
    if (old == nullptr)
        return {};
    TLOG("gui", eLogWarning,
         "Old xml parameter used for component " << inComponentName << ": replace " << inOldName
                                                 << " by " << inName);
    return {old, inOldName};
}

double Evaluate(const Attribute* inAttribute, const BasicShared& inStore)
{
    return ArithmeticExpression::Evaluate(
        std::string_view(inAttribute->value(), inAttribute->value_size()),
        inStore.mDoubleConstants);
}

// Halves away from zero, saturating at the 32-bit range.
int32_t RoundToInt(double inValue)
{
    const double rounded = std::round(inValue);
    // Written as a negated comparison so that NaN, for which each comparison is false, also ends
    // here instead of reaching the cast, which would be undefined for it.
    if (!(rounded > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// The reference's top-left corner in the coordinates of inComponent's parent.
juce::Point<float> ReferenceOrigin(const juce::Component& inComponent,
                                   const juce::Component& inReference)
{
    // The position of a component is relative to its own parent, so the conversion starts from the
    // reference's parent, not from the reference. The caller must have checked that inComponent
    // has a parent.
    const juce::Point<int> origin = inComponent.getParentComponent()->getLocalPoint(
        inReference.getParentComponent(), inReference.getPosition());
    return origin.toFloat();
}
} // namespace

int32_t ParseReferenceAlignment(std::string_view inText)
{
    // The text "0" means an explicit position and yields 128, while the code 0 means centred on
    // both axes and comes from "C" or "CC".
    if (inText == "0")
        return kExplicitReferenceAlignment;
    if (inText.empty())
        ThrowBadAlignment(inText);
    if (inText.size() == 1 && inText[0] != 'C')
        ThrowBadAlignment(inText);
    int32_t code = 0;
    size_t position = 0;
    // Reads at most two tokens, where 'C' is one character long and the others two. "TOLI" gives 1
    // | 16 = 17; "CRO" skips the 'C' and gives 32.
    for (int token = 0; token < 2 && position < inText.size(); ++token)
    {
        if (inText[position] == 'C')
        {
            // A centred axis adds no bits, since a zero part already selects centring in
            // ComputeAlignedPosition.
            ++position;
            continue;
        }
        // A lone letter after the first token, as in "CR", has no partner to read.
        if (position + 1 >= inText.size())
            ThrowBadAlignment(inText);
        // The vertical codes 1 to 4 and the horizontal multiples of 8 occupy separate bits, so the
        // order of the two tokens does not matter: "LITO" also gives 17.
        code |= PairCode(inText[position], inText[position + 1]);
        position += 2;
    }
    return code;
}

void ReferencePosition::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                    const std::string& inComponentName, const BasicShared& inStore)
{
    const auto relative = [&](std::string_view inOldName, int32_t& outPadding)
    {
        const Attribute* attribute = XMLUtils::FindAttribute(inOldName, inNode, inStyleNode);
        if (attribute == nullptr)
            return;
        outPadding = RoundToInt(Evaluate(attribute, inStore));
        // Leaves explicit mode, so that InitRefPosition takes the aligned branch. An alignment
        // attribute read further down still replaces this code.
        mAlignment = 0;
        TLOG("gui", eLogWarning,
             "Old xml parameter used for component " << inComponentName << ": replace " << inOldName
                                                     << " by "
                                                     << "alignment and padding.");
    };
    const auto position = [&](std::string_view inName, std::string_view inOldName, float& outValue)
    {
        const FoundAttribute found =
            FindWithOldName(inName, inOldName, inNode, inStyleNode, inComponentName);
        if (found.mAttribute == nullptr)
            return false;
        outValue = static_cast<float>(Evaluate(found.mAttribute, inStore));
        return true;
    };

    // The older relative attributes go first because they reset the alignment, which the alignment
    // attribute below must be able to overwrite. An absent attribute leaves its member as it was.
    relative("custom-comp-x-rel", mPaddingX);
    const bool hasX = position("rf-x", "custom-comp-x", mX);
    relative("custom-comp-y-rel", mPaddingY);
    const bool hasY = position("rf-y", "custom-comp-y", mY);

    const FoundAttribute alignment = FindWithOldName("rf-alignment", "custom-comp-placement",
                                                     inNode, inStyleNode, inComponentName);
    if (alignment.mAttribute != nullptr)
    {
        const std::string text =
            inStore.GetRequiredAttribute(alignment.mName, inNode, inStyleNode, {});
        mAlignment = ParseReferenceAlignment(text);
        // An alignment computes x and y itself and would overwrite the given ones, so the
        // combination is refused. The text "0" may stand beside them.
        if (mAlignment != kExplicitReferenceAlignment && (hasX || hasY))
            THROW_EXCEPTION(inComponentName << " : "
                                            << "rf-alignment"
                                            << " is not compatible with rf-{x|y}[-rel]");
        // Padding is looked up only when an alignment is given. It sets both axes to the same
        // value and replaces what the relative attributes stored.
        const FoundAttribute padding = FindWithOldName(
            "rf-padding-alignment", "padding-around-comp", inNode, inStyleNode, inComponentName);
        if (padding.mAttribute != nullptr)
            mPaddingX = mPaddingY = XMLUtils::GetIntAttributeWithVariables(
                padding.mName, inNode, inStyleNode, 0, inStore.mDoubleConstants,
                std::numeric_limits<int32_t>::max());
    }

    const FoundAttribute change = FindWithOldName("rf-change-comp-pos", "change-comp-pos", inNode,
                                                  inStyleNode, inComponentName);
    if (change.mAttribute != nullptr)
        mChangePosition = xml_tools::GetBoolAttribute(change.mAttribute, inNode->name(),
                                                      inStore.mDoubleConstants);
}

void ReferencePosition::ResolveReferences(DeclarativeUI::SmartComponent& inRoot)
{
    for (const std::string& name : mReferenceNames)
    {
        DeclarativeUI::SmartComponent& found = inRoot.GetRequiredChild(name, true);
        // The pointers are not owned, and copies of this record share them, so they are valid only
        // while the built tree lives. When a later name is missing, the entries found before it
        // stay in the map.
        mReferences[name] = &found;
        mCurrentReference = name;
    }
}

DeclarativeUI::SmartComponent* ReferencePosition::FindCurrentReference() const
{
    // Null until ResolveReferences has stored the current name; both placement methods then leave
    // x and y untouched.
    auto found = mReferences.find(mCurrentReference);
    return found != mReferences.end() ? found->second : nullptr;
}

void ReferencePosition::InitRefPosition(DeclarativeUI::SmartComponent& inComponent)
{
    DeclarativeUI::SmartComponent* reference = FindCurrentReference();
    juce::Component* parent = inComponent.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const auto w = static_cast<float>(inComponent.getWidth());
    const auto h = static_cast<float>(inComponent.getHeight());
    if (mAlignment == kExplicitReferenceAlignment)
    {
        // With both values still at their default of -1, the component goes directly above the
        // reference with left edges aligned. If only one was given, the other stays at -1 and
        // fails the range check below.
        if (mX == -1.0f && mY == -1.0f)
        {
            const juce::Point<float> origin = ReferenceOrigin(inComponent, *reference);
            mX = origin.x;
            mY = origin.y - h;
        }
        else
            mExplicit = true;
    }
    else
        ComputeAlignedPosition(inComponent);

    const int32_t parentWidth = parent->getWidth();
    const int32_t parentHeight = parent->getHeight();
    const std::string referenceName = reference->getName().toStdString();
    // The negated form also rejects NaN. These checks work in pixels and must come before the
    // division: in a parent 800 wide, a component of width 200 at x 600 just fits and is stored as
    // 0.75. A second call in explicit mode would take that 0.75 for pixels.
    if (!(mX >= 0.0f))
        THROW_EXCEPTION("Component not well positionned - x:" << std::to_string(mX));
    if (w + mX > static_cast<float>(parentWidth))
        THROW_EXCEPTION("Component too large - x:"
                        << std::to_string(mX) << " w:" << inComponent.getWidth()
                        << " pw:" << parentWidth << " for component " << referenceName);
    if (!(mY >= 0.0f))
        THROW_EXCEPTION("Component not well positionned - y:" << std::to_string(mY));
    if (h + mY > static_cast<float>(parentHeight))
        THROW_EXCEPTION("Component too high - y:"
                        << std::to_string(mY) << " h:" << inComponent.getHeight()
                        << " ph:" << parentHeight << " for component " << referenceName);
    // A parent without size leaves nothing to divide by: the component stays at its origin.
    mX = parentWidth > 0 ? mX / static_cast<float>(parentWidth) : 0.0f;
    mY = parentHeight > 0 ? mY / static_cast<float>(parentHeight) : 0.0f;
}

void ReferencePosition::ComputeAlignedPosition(DeclarativeUI::SmartComponent& inComponent)
{
    DeclarativeUI::SmartComponent* reference = FindCurrentReference();
    juce::Component* parent = inComponent.getParentComponent();
    if (reference == nullptr || parent == nullptr)
        return;
    const juce::Point<float> origin = ReferenceOrigin(inComponent, *reference);
    const float refX = origin.x;
    const float refY = origin.y;
    const auto refW = static_cast<float>(reference->getWidth());
    const auto refH = static_cast<float>(reference->getHeight());
    const auto w = static_cast<float>(inComponent.getWidth());
    const auto h = static_cast<float>(inComponent.getHeight());
    const float scale = inComponent.GetScaleFactor();
    // Positions and sizes are already in pixels of the built tree, whereas the padding comes
    // unscaled from the description.
    const float px = static_cast<float>(mPaddingX) * scale;
    const float py = static_cast<float>(mPaddingY) * scale;

    // Starts centred, which stays when the vertical bits are 0; padding has no effect then. Codes
    // 1 and 3 put the component above and below the reference, 2 aligns the bottom edges and 4 the
    // top edges. Positive padding moves 1 and 2 down but 3 and 4 up.
    float y = refY + refH / 2.0f - h / 2.0f;
    switch (mAlignment & 0x7)
    {
    case 1:
        y = refY - h + py;
        break;
    case 2:
        y = refY + refH - h + py;
        break;
    case 3:
        y = refY + refH - py;
        break;
    case 4:
        y = refY - py;
        break;
    default:
        break;
    }
    // The same scheme sideways: 8 is left of the reference, 32 right of it, 16 aligns the right
    // edges and 24 the left edges. For code 17, a reference at (100, 50) sized 80 x 20, a
    // component of 40 x 30 and a padding of 5 at scale 1, y is 50 - 30 + 5 = 25 and x is 100 + 80
    // - 40 + 5 = 145.
    float x = refX + refW / 2.0f - w / 2.0f;
    switch (mAlignment & 0x38)
    {
    case 8:
        x = refX - w + px;
        break;
    case 16:
        x = refX + refW - w + px;
        break;
    case 24:
        x = refX - px;
        break;
    case 32:
        x = refX + refW - px;
        break;
    default:
        break;
    }
    // The room is negative when the component is larger than its parent. The result is then either
    // 0 or negative, and the checks in InitRefPosition refuse both.
    const auto keepInside = [](float inValue, float inRoom)
    { return inValue < 0.0f ? 0.0f : std::min(inValue, inRoom); };
    mY = keepInside(y, static_cast<float>(parent->getHeight()) - h);
    mX = keepInside(x, static_cast<float>(parent->getWidth()) - w);
}
} // namespace Talvesk::JuceTalveskLib
