/*
 * Turns the mapping preferences' XML into destination pages, default macros and per-instrument
 * side data. LoadInstrumentDefaultParams resolves each instrument element to an id, has
 * LoadDefaultParams fill that id's page and side data, then hands any default macros to
 * LoadDefaultMacros, which uses LoadDefaultParams again for each macro. Conditions and envelopes
 * are read by LoadCondition and LoadEnvelopeDef, and "for" elements are unrolled at load time by
 * substituting indexes into the texts. Some malformed elements are skipped or logged, while bad
 * numbers, oversized loops and too many envelope steps throw, leaving the output partly filled.
 */
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <cmath>
#include <memory>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Macros/MappingNumberText.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = ParamMappingInstrumentData::Node;
using MappingNumberText::ParseFloat;
using MappingNumberText::ParseInt;

// A "for" loop of more iterations than this is refused: the counts come from a shipped file,
// and a typo must not make initialisation spin or exhaust memory.
constexpr int64_t kMaxForIterations = 4096;
constexpr const char* kForBadlyFormed =
    "[XML] Mapping : For Node bad formed (from and to are mandatory)";

const rapidxml::xml_attribute<char>* Attr(const Node* inNode, const char* inName)
{
    return inNode->first_attribute(inName);
}

// A missing attribute and an empty one both give an empty string, so callers that must tell them
// apart ask Has first.
std::string AttrText(const Node* inNode, const char* inName)
{
    const auto* attribute = Attr(inNode, inName);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

bool Has(const Node* inNode, const char* inName)
{
    return Attr(inNode, inName) != nullptr;
}

// An absent attribute leaves outValue as it was, so the field's default survives; one that is
// present but not numeric throws from ParseFloat.
void ReadFloat(const Node* inNode, const char* inName, float& outValue)
{
    if (Has(inNode, inName))
        outValue = ParseFloat(AttrText(inNode, inName));
}

// The search resumes after the inserted text, so a replacement that contains inFrom is not
// expanded again. inFrom must not be empty: an empty pattern is found at every position and the
// loop would not end.
std::string ReplaceAll(std::string inText, const std::string& inFrom, const std::string& inTo)
{
    size_t position = 0;
    while ((position = inText.find(inFrom, position)) != std::string::npos)
    {
        inText.replace(position, inFrom.size(), inTo);
        position += inTo.size();
    }
    return inText;
}

// {from, to} of a "for" element; throws when a bound is not a number or the span is too large.
std::pair<int32_t, int32_t> ReadForBounds(const Node* inFor)
{
    const int32_t from = ParseInt(AttrText(inFor, "from"));
    const int32_t to = ParseInt(AttrText(inFor, "to"));
    // The count is computed in 64 bits because the difference of two int32_t bounds can overflow.
    // From 1 to 4096 is 4096 iterations and passes, from 0 to 4096 is refused; a "to" below "from"
    // passes and the callers' loops then run zero times.
    if (static_cast<int64_t>(to) - from + 1 > kMaxForIterations)
        THROW_EXCEPTION("[XML] Mapping : For Node from "
                        << from << " to " << to << " exceeds the limit of " << kMaxForIterations
                        << " iterations");
    return {from, to};
}

// Used for the loops of display and bipolar entries, where a missing bound costs one log line and
// the loop is skipped. A loop inside a "dest" throws instead.
bool HasForBounds(const Node* inFor)
{
    if (Has(inFor, "from") && Has(inFor, "to"))
        return true;
    PARAMS_LOG_AT("parameters", eLogError, kForBadlyFormed);
    return false;
}
} // namespace

// An index of -1 means there is none and its placeholder is not replaced. IDX2 has to go first
// because IDX is its prefix: with indexes 3 and 7, "aIDX_IDX2" becomes "aIDX_7" and then "a3_7",
// while the other order would turn IDX2 into "32".
std::string ParamMappingInstrumentData::SubstituteIndexes(std::string inText, int32_t inIdx,
                                                          int32_t inIdx2)
{
    if (inIdx2 != -1)
        inText = ReplaceAll(std::move(inText), "IDX2", std::to_string(inIdx2));
    if (inIdx != -1)
        inText = ReplaceAll(std::move(inText), "IDX", std::to_string(inIdx));
    return inText;
}

void ParamMappingInstrumentData::LoadEnvelopeDef(const Node* inElement,
                                                 MappingEnvelopeDef& ioEnvelope)
{
    const std::pair<const char*, std::string*> fields[] = {
        {"min", &ioEnvelope.mMin},          {"max", &ioEnvelope.mMax},
        {"env_ymin", &ioEnvelope.mEnvYMin}, {"env_ymid", &ioEnvelope.mEnvYMid},
        {"env_xmid", &ioEnvelope.mEnvXMid}, {"env_ymax", &ioEnvelope.mEnvYMax},
    };
    // Only attributes that are present overwrite their field, so an envelope prefilled from the
    // enclosing destination keeps its other texts.
    for (const auto& [name, field] : fields)
        if (Has(inElement, name))
            *field = AttrText(inElement, name);
    // Steps are numbered from 1 without gaps: with env_step1, env_step2 and env_step4 the loop
    // stops at the missing third, and the fourth is not read.
    for (int n = 1;; ++n)
    {
        const std::string name = "env_step" + std::to_string(n);
        if (!Has(inElement, name.c_str()))
            break;
        ioEnvelope.mSteps.push_back(AttrText(inElement, name.c_str()));
        // Reading stops one step past the limit, which bounds the loop and still leaves the excess
        // visible to the check below.
        if (ioEnvelope.mSteps.size() > MappingEnvelopeDef::kMaxSteps)
            break;
    }
    if (ioEnvelope.mSteps.size() > MappingEnvelopeDef::kMaxSteps)
        THROW_EXCEPTION("Does not support more than 31 steps (e.g 32 points) on envelopes - you "
                        "must modify both gui-macro.xml and macro-internal-params.xml");
}

// Returns false when the element holds no usable condition. ioCondition may be partly written by
// then, so callers store it only on true. The caller also prepares its envelope, since
// LoadEnvelopeDef works on top of what is already there.
bool ParamMappingInstrumentData::LoadCondition(const Node* inElement, MappingCondition& ioCondition,
                                               int32_t inIdx, int32_t inIdx2)
{
    if (!Has(inElement, "if") || !Has(inElement, "param"))
        return false;
    MappingCondition& c = ioCondition;
    c.mIf = SubstituteIndexes(AttrText(inElement, "if"), inIdx, inIdx2);
    c.mParam = SubstituteIndexes(AttrText(inElement, "param"), inIdx, inIdx2);
    const std::pair<const char*, float*> tests[] = {
        {"discrete_value", &c.mDiscreteValue},
        {"not_discrete_value", &c.mNotDiscreteValue},
        {"value", &c.mValue},
        {"greater_than", &c.mGreaterThan},
        {"less_than", &c.mLessThan},
    };
    bool hasTest = false;
    // One test is kept per condition, the first of the table that is present: with both
    // discrete_value and less_than, less_than is ignored. sample_active counts only when none of
    // these is there.
    for (const auto& [name, field] : tests)
        if (Has(inElement, name))
        {
            *field = ParseFloat(AttrText(inElement, name));
            hasTest = true;
            break;
        }
    if (!hasTest && Has(inElement, "sample_active"))
    {
        c.mSampleActive = true;
        hasTest = true;
    }
    // A condition without a test is dropped unless its "if" text, after substitution, is exactly
    // "1".
    if (!hasTest && c.mIf != "1")
        return false;
    c.mDisplayName = AttrText(inElement, "display_name");
    // Unlike the main test, these comparisons are read independently, so several can be set
    // together. The and2 group is nested: without and_if, an and2_if is not read.
    if (Has(inElement, "and_if"))
    {
        c.mAndIf = SubstituteIndexes(AttrText(inElement, "and_if"), inIdx, inIdx2);
        ReadFloat(inElement, "and_discrete_value", c.mAndDiscreteValue);
        ReadFloat(inElement, "and_not_discrete_value", c.mAndNotDiscreteValue);
        ReadFloat(inElement, "and_value", c.mAndValue);
        ReadFloat(inElement, "and_not_value", c.mAndNotValue);
        ReadFloat(inElement, "and_greater_than", c.mAndGreaterThan);
        ReadFloat(inElement, "and_less_than", c.mAndLessThan);
        if (Has(inElement, "and2_if"))
        {
            c.mAnd2If = SubstituteIndexes(AttrText(inElement, "and2_if"), inIdx, inIdx2);
            ReadFloat(inElement, "and2_discrete_value", c.mAnd2DiscreteValue);
            ReadFloat(inElement, "and2_not_discrete_value", c.mAnd2NotDiscreteValue);
            ReadFloat(inElement, "and2_value", c.mAnd2Value);
            ReadFloat(inElement, "and2_not_value", c.mAnd2NotValue);
        }
    }
    c.mElseParam = SubstituteIndexes(AttrText(inElement, "else_param"), inIdx, inIdx2);
    // The else branch inherits the display name only when it has a parameter to show and the
    // condition has a name to lend; an explicit else_display_name wins, even an empty one.
    if (Has(inElement, "else_display_name"))
        c.mElseDisplayName = AttrText(inElement, "else_display_name");
    else if (!c.mDisplayName.empty() && !c.mElseParam.empty())
        c.mElseDisplayName = c.mDisplayName;
    LoadEnvelopeDef(inElement, c.mEnvelope);
    return true;
}

// Rebuilds ioDests and all the side lists of ioData from one element, so a second call with the
// same ioData discards what the first one stored. The destinations must be read first, because the
// display names are partly derived from them.
bool ParamMappingInstrumentData::LoadDefaultParams(const Node* inElement, MappingDestList& ioDests,
                                                   ParamMappingInstrumentData& ioData)
{
    ioDests.clear();
    for (const Node* dest = inElement->first_node("dest"); dest; dest = dest->next_sibling("dest"))
    {
        MappingDest m;
        m.mName = xml_tools::GetRequiredAttribute(dest, "name");
        if (const auto* selectable = Attr(dest, "selectable"))
            m.mSelectable = xml_tools::GetBoolAttribute(selectable, "dest");
        m.mDisplayName = AttrText(dest, "display_name");
        m.mDisplayParamName = AttrText(dest, "display_param_name");
        LoadEnvelopeDef(dest, m.mEnvelope);
        // The destination element can itself carry a condition, which is stored ahead of its
        // children's. It starts with an empty envelope because LoadCondition reads the same
        // attributes again; copying m.mEnvelope in first would store its steps twice.
        MappingCondition own;
        if (LoadCondition(dest, own, -1, -1))
            m.mConditions.push_back(std::move(own));
        // Children are walked in document order, so conditions unrolled from a "for" land between
        // the single conditions around it.
        for (const Node* child = dest->first_node(); child; child = child->next_sibling())
        {
            const std::string_view name(child->name(), child->name_size());
            if (name == "condition")
            {
                MappingCondition condition;
                // A condition without envelope attributes of its own thus keeps the destination's
                // envelope.
                condition.mEnvelope = m.mEnvelope;
                if (LoadCondition(child, condition, -1, -1))
                    m.mConditions.push_back(std::move(condition));
            }
            else if (name == "for")
            {
                if (!Has(child, "from") || !Has(child, "to"))
                    THROW_EXCEPTION(kForBadlyFormed);
                const auto [from, to] = ReadForBounds(child);
                for (int32_t i = from; i <= to; ++i)
                {
                    int32_t idx2 = -1;
                    if (Has(child, "idx2"))
                    {
                        // The second index is an expression of the loop index, worked out anew for
                        // each iteration and truncated toward zero: 1.5 becomes 1 and -0.5 becomes
                        // 0. A result of -1 counts as no second index.
                        const ExpressionVariableMap variables{{"IDX", static_cast<double>(i)}};
                        idx2 = static_cast<int32_t>(std::trunc(
                            ArithmeticExpression::Evaluate(AttrText(child, "idx2"), variables)));
                    }
                    for (const Node* cond = child->first_node("condition"); cond;
                         cond = cond->next_sibling("condition"))
                    {
                        MappingCondition condition;
                        condition.mEnvelope = m.mEnvelope;
                        if (LoadCondition(cond, condition, i, idx2))
                            m.mConditions.push_back(std::move(condition));
                    }
                }
            }
        }
        for (const Node* layout = dest->first_node("layout"); layout;
             layout = layout->next_sibling("layout"))
            m.mLayouts.push_back({xml_tools::GetRequiredAttribute(layout, "name"),
                                  xml_tools::GetRequiredAttribute(layout, "param")});
        ioDests.push_back(std::move(m));
    }

    // A destination with steps is discrete, one without is continuous. Stepped, stepped,
    // continuous is accepted; stepped, continuous, stepped throws. A continuous entry with an
    // empty name does not count.
    bool continuousSeen = false;
    for (const MappingDest& m : ioDests)
    {
        if (!m.mEnvelope.mSteps.empty() && continuousSeen)
            THROW_EXCEPTION("[Mapping] Cannot define a discrete parameter after a continuous "
                            "parameter on mapping");
        if (m.mEnvelope.mSteps.empty() && !m.mName.empty())
            continuousSeen = true;
    }

    ioData.mLinks.clear();
    for (const Node* link = inElement->first_node("link"); link; link = link->next_sibling("link"))
    {
        // An incomplete link is skipped without a log line.
        if (!Has(link, "name") || !Has(link, "linked_param") || !Has(link, "linked_value"))
            continue;
        MappingLink l;
        l.mName = AttrText(link, "name");
        l.mLinkedParam = AttrText(link, "linked_param");
        l.mLinkedValue = ParseFloat(AttrText(link, "linked_value"));
        ReadFloat(link, "linked_if_value", l.mLinkedIfValue);
        // The second parameter and value are taken as a pair; if either is missing, the link keeps
        // only its first target.
        if (Has(link, "linked_param2") && Has(link, "linked_value2"))
        {
            l.mLinkedParam2 = AttrText(link, "linked_param2");
            l.mLinkedValue2 = ParseFloat(AttrText(link, "linked_value2"));
            ReadFloat(link, "linked_if_value2", l.mLinkedIfValue2);
        }
        ioData.mLinks.push_back(std::move(l));
    }

    ioData.mDisplayParams.clear();
    for (const Node* names = inElement->first_node("names"); names;
         names = names->next_sibling("names"))
        if (Has(names, "name") && Has(names, "display_param_name"))
            ioData.mDisplayParams.push_back(
                {AttrText(names, "name"), AttrText(names, "display_param_name")});

    ioData.mDisplayNames.clear();
    for (const Node* display = inElement->first_node("display"); display;
         display = display->next_sibling("display"))
        if (Has(display, "param") && Has(display, "display_name"))
            ioData.mDisplayNames.push_back({AttrText(display, "param"),
                                            AttrText(display, "display_name"),
                                            AttrText(display, "cond_param"),
                                            Has(display, "cond_discrete_value")
                                                ? ParseInt(AttrText(display, "cond_discrete_value"))
                                                : 0});
    for (const Node* loop = inElement->first_node("for"); loop; loop = loop->next_sibling("for"))
    {
        if (!HasForBounds(loop))
            continue;
        const auto [from, to] = ReadForBounds(loop);
        // Entries come out index by index: from 1 to 2 with two display elements gives both for 1,
        // then both for 2. Here the condition attributes are mandatory, and an element lacking one
        // is passed over.
        for (int32_t i = from; i <= to; ++i)
            for (const Node* display = loop->first_node("display"); display;
                 display = display->next_sibling("display"))
                if (Has(display, "param") && Has(display, "display_name") &&
                    Has(display, "cond_param") && Has(display, "cond_discrete_value"))
                    ioData.mDisplayNames.push_back(
                        {SubstituteIndexes(AttrText(display, "param"), i, -1),
                         AttrText(display, "display_name"),
                         SubstituteIndexes(AttrText(display, "cond_param"), i, -1),
                         ParseInt(AttrText(display, "cond_discrete_value"))});
    }
    // Names derived from the destinations are appended after the explicit display entries, with an
    // empty condition parameter and -1 as its value. For each destination the conditions'
    // parameters come before the destination itself.
    for (const MappingDest& m : ioDests)
    {
        for (const MappingCondition& c : m.mConditions)
        {
            if (!c.mParam.empty() && !c.mDisplayName.empty())
                ioData.mDisplayNames.push_back({c.mParam, c.mDisplayName, "", -1});
            if (!c.mElseParam.empty() && !c.mElseDisplayName.empty())
                ioData.mDisplayNames.push_back({c.mElseParam, c.mElseDisplayName, "", -1});
        }
        if (!m.mName.empty() && !m.mDisplayName.empty())
        {
            ioData.mDisplayNames.push_back({m.mName, m.mDisplayName, "", -1});
            // The name of the display parameter is recorded only for a destination that also has a
            // display name.
            if (!m.mDisplayParamName.empty())
                ioData.mDisplayParams.push_back({m.mName, m.mDisplayParamName});
        }
    }

    ioData.mBipolar.clear();
    for (const Node* bipolar = inElement->first_node("bipolar"); bipolar;
         bipolar = bipolar->next_sibling("bipolar"))
        if (Has(bipolar, "name"))
            ioData.mBipolar.push_back(AttrText(bipolar, "name"));
    // The same "for" elements are walked a second time, now for their bipolar children, so a loop
    // that lacks a bound is logged in both passes.
    for (const Node* loop = inElement->first_node("for"); loop; loop = loop->next_sibling("for"))
    {
        if (!HasForBounds(loop))
            continue;
        const auto [from, to] = ReadForBounds(loop);
        for (int32_t i = from; i <= to; ++i)
            for (const Node* bipolar = loop->first_node("bipolar"); bipolar;
                 bipolar = bipolar->next_sibling("bipolar"))
                if (Has(bipolar, "name"))
                    ioData.mBipolar.push_back(SubstituteIndexes(AttrText(bipolar, "name"), i, -1));
    }
    // False means that no destination was found; the links, names and bipolar lists have been
    // filled all the same.
    return !ioDests.empty();
}

// The name is tried as the catalogue's name first and as its full name when that gives no id in
// range. Valid ids run from 1 to kMappingInstrumentCount - 1, which leaves 0 free to report an
// unknown name.
uint32_t ParamMappingInstrumentData::ResolveInstrumentElement(const Node* inElement)
{
    const std::string name = xml_tools::GetRequiredAttribute(inElement, "name");
    int32_t id = GetInstrumentIdFromName(name);
    if (id < 1 || id >= static_cast<int32_t>(kMappingInstrumentCount))
        id = GetInstrumentIdFromFullName(name);
    if (id >= 1 && id < static_cast<int32_t>(kMappingInstrumentCount))
        return static_cast<uint32_t>(id);
    PARAMS_LOG_AT("parameters", eLogError, "[XML] Mapping : bad instrument name found : " << name);
    return 0;
}

// Pages are indexed by instrument id, so they are sized up front and an instrument that has no
// element keeps its page as it was. Loading stops at the first unknown name or empty instrument,
// and the pages read before it stay in ioPages.
bool ParamMappingInstrumentData::LoadInstrumentDefaultParams(const Node* inElement,
                                                             std::vector<MappingDestList>& ioPages,
                                                             DefaultMacroArray& ioMacros,
                                                             InstrumentDataArray& ioData)
{
    ioPages.resize(kMappingInstrumentCount);
    for (const Node* child = inElement->first_node("instrument"); child;
         child = child->next_sibling("instrument"))
    {
        const uint32_t id = ResolveInstrumentElement(child);
        if (id == 0)
            return false;
        if (!LoadDefaultParams(child, ioPages[id], ioData[id]))
        {
            // For id 60 an empty destination list is no error, but it ends the load: instrument
            // elements after it are not read.
            if (id == 60)
                return true;
            PARAMS_LOG_AT("parameters", eLogError,
                          "[XML] Mapping : instrument "
                              << GetCatalogueName(static_cast<int32_t>(id)) << " not found.");
            return false;
        }
        if (const Node* macros = child->first_node("defaultmappingmacro"))
        {
            // Side data inside default macros has no lasting effect.
            auto scratch = std::make_unique<InstrumentDataArray>();
            // LoadDefaultParams clears the side lists it is given, so passing ioData here would
            // wipe the links and names just loaded for this instrument.
            LoadDefaultMacros(macros, ioMacros, *scratch, id);
        }
    }
    return true;
}

// Replaces the macro list of one instrument. An id out of range changes nothing, and a null
// element leaves the list empty; the result is true in every case.
bool ParamMappingInstrumentData::LoadDefaultMacros(const Node* inElement,
                                                   DefaultMacroArray& ioMacros,
                                                   InstrumentDataArray& ioData,
                                                   uint32_t inInstrumentId)
{
    if (inInstrumentId >= kMappingInstrumentCount)
        return true;
    DefaultMacroList& macros = ioMacros[inInstrumentId];
    macros.clear();
    if (inElement == nullptr)
        return true;
    for (const Node* macro = inElement->first_node("macro"); macro;
         macro = macro->next_sibling("macro"))
    {
        DefaultMacro m;
        m.mName = AttrText(macro, "name");
        m.mDisplayParamName = AttrText(macro, "display_param_name");
        // The result is ignored, so a macro without destinations is still stored and keeps its
        // place in the list. Each macro resets the instrument's side data, which ends up holding
        // the last macro's.
        LoadDefaultParams(macro, m.mDests, ioData[inInstrumentId]);
        macros.push_back(std::move(m));
    }
    return true;
}
} // namespace Talvesk::WrapperLib
