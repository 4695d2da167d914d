#include "jucetalvesklib/src/DeclarativeUI/Actions/Expression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::IParameterController;
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SignalConnector;
using DeclarativeUI::Signals;
using DeclarativeUI::Slots;
using DeclarativeUI::SmartComponent;

namespace
{
using Attribute = rapidxml::xml_attribute<char>;

// Evaluations running inside one another. Message thread only, like every expression.
int gEvaluationDepth = 0;

int32_t ParseType(const std::string& inName)
{
    if (inName == "bool")
        return kExpressionBool;
    if (inName == "int")
        return kExpressionInt;
    if (inName == "double")
        return kExpressionDouble;
    if (inName == "string")
        return kExpressionString;
    THROW_EXCEPTION("[Expression] Invalid type " << inName);
}

std::string ValueOf(const Attribute& inAttribute)
{
    return std::string(inAttribute.value(), inAttribute.value_size());
}

// x toward zero, within the int range; NaN gives 0.
int TruncateToInt(double inValue)
{
    if (std::isnan(inValue))
        return 0;
    if (inValue >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (inValue <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(inValue);
}

// The text between the opening and the first ")" after it, when the value has both.
bool CutArgument(const std::string& inValue, const char* inOpening, std::string& outName)
{
    const size_t open = inValue.find(inOpening);
    if (open == std::string::npos)
        return false;
    const size_t start = open + std::char_traits<char>::length(inOpening);
    const size_t close = inValue.find(')', start);
    if (close == std::string::npos)
        return false;
    outName = inValue.substr(start, close - start);
    return true;
}
} // namespace

// ---- variables ----------------------------------------------------------------------------------

bool ExpressionVariables::SetVariable(const std::string& inName, int inValue)
{
    if (mTextMode)
        return SetVariable(inName, std::to_string(inValue));
    return SetVariable(inName, static_cast<double>(inValue));
}

bool ExpressionVariables::SetVariable(const std::string& inName, double inValue)
{
    if (mTextMode)
        return SetVariable(inName, std::to_string(inValue));
    double& stored = mNumbers.try_emplace(inName, 0.0).first->second;
    if (!(inValue < stored) && !(inValue > stored))
        return false;
    stored = inValue;
    return true;
}

bool ExpressionVariables::SetVariable(const std::string& inName, const std::string& inValue)
{
    std::string& stored = mTexts.try_emplace(inName).first->second;
    if (stored == inValue)
        return false;
    stored = inValue;
    return true;
}

// ---- reading ------------------------------------------------------------------------------------

std::unique_ptr<Expression> Expression::Create(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared)
{
    const BasicShared& constants = ioShared;
    const auto* evaluate = XMLUtils::FindAttribute("evaluate", &inNode, nullptr);
    if (evaluate == nullptr)
        (void)constants.GetRequiredAttribute("evaluate", &inNode, nullptr, {});
    // Unknown references stay as written: they name the arguments.
    const std::string text = constants.ExpandConstantsTolerant(ValueOf(*evaluate));
    const int32_t type = ParseType(constants.GetRequiredAttribute("type", &inNode, nullptr, {}));
    const bool isString = type == kExpressionString;

    std::map<std::string, ParameterArgument> parameterArguments;
    std::map<std::string, ValueArgument> valueArguments;
    std::vector<ExpressionReference> references;
    for (const Attribute* attribute = inNode.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string name(attribute->name(), attribute->name_size());
        if (name == "evaluate" || name == "type" || name == "evaluate-on-change" ||
            name == "title" || name == "dest" || name == "slot")
            continue;
        const std::string value = constants.ExpandConstants(ValueOf(*attribute));
        std::string argument;
        int32_t source = -1;
        if (CutArgument(value, "normVal(", argument))
            source = kParameterNormalized;
        else if (CutArgument(value, "mappedVal(", argument))
            source = kParameterMapped;
        else if (isString && CutArgument(value, "dataVal(", argument))
            source = kParameterData;
        if (source >= 0)
        {
            bool internal = false;
            const int32_t id =
                ioShared.mParamResolver ? ioShared.mParamResolver(inTitle, argument, internal) : -1;
            if (id == -1)
                THROW_EXCEPTION("[Expression] Unknown parameter in attribute" << value);
            parameterArguments[name] = {id, source};
            continue;
        }
        if (CutArgument(value, "exprVal(", argument))
        {
            references.push_back({argument, name});
            continue;
        }
        if (valueArguments.count(name) != 0)
            THROW_EXCEPTION("attribute " << name << " is defined several times");
        if (isString)
            valueArguments[name] = {0.0, value, {}, {}, kExpressionString};
        else
            valueArguments[name] = {
                ArithmeticExpression::Evaluate(value, constants.mDoubleConstants),
                {},
                {},
                {},
                kExpressionInt};
    }

    IterateChildNodes(
        &inNode, ioShared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            const auto optional = [&](const char* inAttribute)
            { return DeclarativeUI::GetOptionalAttribute(inAttribute, inChild, constants); };
            const std::string typeName = optional("type");
            const int32_t childType =
                typeName.empty() && XMLUtils::FindAttribute("type", &inChild, nullptr) == nullptr
                    ? (isString ? kExpressionString : kExpressionInt)
                    : ParseType(typeName);
            ValueArgument argument{0.0, {}, optional("src"), optional("signal"), childType};
            if (childType == kExpressionString)
                argument.mText = optional("default");
            else if (const auto* value = XMLUtils::FindAttribute("default", &inChild, nullptr))
                argument.mNumber =
                    ArithmeticExpression::Evaluate(ValueOf(*value), constants.mDoubleConstants);
            if (valueArguments.count(name) != 0)
                THROW_EXCEPTION("Argument "
                                << name
                                << " is already defined. Remove it from the standard value "
                                   "attributes");
            valueArguments[name] = std::move(argument);
        },
        kIterateRegisterNumeric);

    auto expression = std::make_unique<Expression>(
        inTitle, ioShared.mControllerGenerator, text, type, std::move(parameterArguments),
        std::move(valueArguments), std::move(references), ioShared);
    if (const auto* onChange = XMLUtils::FindAttribute("evaluate-on-change", &inNode, nullptr))
        expression->mEvaluateOnChange =
            xml_tools::ParseBool(ValueOf(*onChange), inNode.name(), "evaluate-on-change");

    std::string slot;
    std::string dest;
    if (Slots* target = ioShared.ReadSlotConnection(inNode, slot, dest))
    {
        if (!SignalConnector(*expression, *target).Connect("Result", slot))
            THROW_EXCEPTION("Cannot connect expression (" << inTitle << ") to slot " << slot
                                                          << " for component (" << dest << ")");
    }
    return expression;
}

// ---- construction -------------------------------------------------------------------------------

namespace
{
// The parameters of the arguments, each once, in the arguments' order.
std::vector<int32_t> ParameterIds(const std::map<std::string, ParameterArgument>& inArguments)
{
    std::vector<int32_t> ids;
    for (const auto& [name, argument] : inArguments)
        if (std::find(ids.begin(), ids.end(), argument.mParameter) == ids.end())
            ids.push_back(argument.mParameter);
    return ids;
}
} // namespace

Expression::Expression(const std::string& inTitle,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       std::string inText, int32_t inType,
                       std::map<std::string, ParameterArgument> inParameterArguments,
                       std::map<std::string, ValueArgument> inValueArguments,
                       std::vector<ExpressionReference> inReferences,
                       DeclarativeUI::SShared& ioShared)
    : ISmartComponentListener(inTitle),
      IViewControlled(inGenerator, ParameterIds(inParameterArguments), nullptr),
      mText(std::move(inText)), mType(inType), mParameterArguments(std::move(inParameterArguments)),
      mValueArguments(std::move(inValueArguments)), mReferences(std::move(inReferences)),
      mShared(&ioShared)
{
    mVariables.mTextMode = mType == kExpressionString;
    if (mType == kExpressionString)
        RegisterSignal("Result", &mTextResult);
    else if (mType == kExpressionDouble)
        RegisterSignal("Result", &mDoubleResult);
    else
        RegisterSignal("Result", &mIntResult);

    for (auto& [name, argument] : mParameterArguments)
    {
        const bool holdsData = GetParamController(argument.mParameter).HoldsData();
        if (argument.mSource == kParameterData && !holdsData)
            THROW_EXCEPTION("[Expression] Parameter "
                            << name << " has been defined as a data but is not actually a data.");
        if (argument.mSource != kParameterData && holdsData)
            THROW_EXCEPTION("[Expression] Parameter "
                            << name << " has been not defined as a data but is actually a data.");
        argument.mParameter = GetParamIdxFromId(argument.mParameter);
    }

    if (mVariables.mTextMode)
        mVariables.mTexts = ioShared.mStringConstants;
    else
        mVariables.mNumbers = ioShared.mDoubleConstants;

    for (const auto& [name, argument] : mValueArguments)
    {
        if (argument.mType == kExpressionString)
            mVariables.SetVariable(name, argument.mText);
        else
            mVariables.SetVariable(name, argument.mNumber);
        const std::string variable = name;
        RegisterSlot<void(int)>(std::string(DialogVocabulary::kSetIntSlotPrefix) + name,
                                [this, variable](int inValue)
                                {
                                    if (mVariables.SetVariable(variable, inValue))
                                        EvaluateIfOnChange();
                                });
        RegisterSlot<void(double)>(std::string(DialogVocabulary::kSetDoubleSlotPrefix) + name,
                                   [this, variable](double inValue)
                                   {
                                       if (mVariables.SetVariable(variable, inValue))
                                           EvaluateIfOnChange();
                                   });
        if (mVariables.mTextMode)
            RegisterSlot<void(const std::string&)>(
                std::string(DialogVocabulary::kSetStringSlotPrefix) + name,
                [this, variable](const std::string& inValue)
                {
                    if (mVariables.SetVariable(variable, inValue))
                        EvaluateIfOnChange();
                });
    }
    RegisterSlot<void()>("Evaluate", [this]() { Evaluate(); });

    for (const auto& [name, argument] : mParameterArguments)
        mVariables.SetVariable(name, 0.0);
    CreateSignalConnection(false);
}

Expression::~Expression() = default;

// ---- connections --------------------------------------------------------------------------------

void Expression::CreateSignalConnection(bool inFinal)
{
    const std::map<std::string, ValueArgument> arguments =
        inFinal ? mPendingConnections : mValueArguments;
    for (const auto& [name, argument] : arguments)
    {
        if (argument.mSource.empty() || argument.mSignal.empty())
            continue;
        Signals* source = nullptr;
        if (auto found = mShared->mComponents.find(argument.mSource);
            found != mShared->mComponents.end() && found->second != nullptr)
            source = found->second;
        else if (auto action = mShared->mActions.find(argument.mSource);
                 action != mShared->mActions.end() && action->second != nullptr)
        {
            source = dynamic_cast<Signals*>(action->second);
            if (source == nullptr)
                THROW_EXCEPTION("[Expression] Action  " << argument.mSource
                                                        << " does not send signals");
        }
        if (source == nullptr)
        {
            if (inFinal)
                THROW_EXCEPTION("[Expression] no component nor action found under the name "
                                << argument.mSource);
            mPendingConnections[name] = argument;
            continue;
        }
        std::string slot;
        if (argument.mType == kExpressionDouble)
            slot = std::string(DialogVocabulary::kSetDoubleSlotPrefix) + name;
        else if (argument.mType == kExpressionInt)
            slot = std::string(DialogVocabulary::kSetIntSlotPrefix) + name;
        else if (argument.mType == kExpressionString)
            slot = std::string(DialogVocabulary::kSetStringSlotPrefix) + name;
        else
            continue; // no slot kind takes a bool
        if (!SignalConnector(*source, *this).Connect(argument.mSignal, slot))
            THROW_EXCEPTION("[Expression] Cannot connect signal "
                            << argument.mSignal << " from source " << argument.mSource);
    }
    if (inFinal)
        mPendingConnections.clear();
}

void Expression::onAllGUILoaded()
{
    for (size_t index = 0; index < GetParamCount(); ++index)
        UpdateArgumentsFromParameter(GetParamIdFromIdx(index));
    for (const ExpressionReference& reference : mReferences)
    {
        auto found = mShared->mActions.find(reference.mExpression);
        if (found == mShared->mActions.end() || found->second == nullptr)
            THROW_EXCEPTION("[Expression] Expression " << reference.mExpression << " not found");
        auto* source = dynamic_cast<Expression*>(found->second);
        if (source == nullptr)
            THROW_EXCEPTION("[Expression] ISmartComponentListener " << reference.mExpression
                                                                    << " is not an expression");
        source->mDependents.push_back({this, reference.mArgument});
        if (source->mEvaluateOnChange)
            source->Evaluate();
    }
    CreateSignalConnection(true);
    if (mEvaluateOnChange)
        Evaluate();
}

// ---- parameters ---------------------------------------------------------------------------------

void Expression::UpdateViewFromModel(int32_t inParamId)
{
    UpdateArgumentsFromParameter(inParamId);
    if (mEvaluateOnChange)
        Evaluate();
}

void Expression::UpdateArgumentsFromParameter(int32_t inParamId)
{
    for (const auto& [name, argument] : mParameterArguments)
    {
        if (argument.mParameter < 0 ||
            static_cast<size_t>(argument.mParameter) >= GetParamCount() ||
            GetParamIdFromIdx(argument.mParameter) != inParamId)
            continue;
        const IParameterController& controller = GetParamController(inParamId);
        if (argument.mSource == kParameterNormalized)
            mVariables.SetVariable(name, static_cast<double>(controller.GetNormalizedValue()));
        else if (argument.mSource == kParameterMapped)
        {
            if (mVariables.mTextMode)
                mVariables.SetVariable(name, controller.GetValueText());
            else if (controller.IsDiscrete())
                mVariables.SetVariable(name, static_cast<int>(controller.GetCurrentItemIndex()));
            else
                mVariables.SetVariable(name,
                                       static_cast<double>(controller.GetValueMapping().ToValue(
                                           controller.GetNormalizedValue())));
        }
        else if (mVariables.mTextMode)
            mVariables.SetVariable(name, controller.GetDataAsString());
    }
}

// ---- evaluation ---------------------------------------------------------------------------------

void Expression::EvaluateIfOnChange()
{
    if (mEvaluateOnChange)
        Evaluate();
}

void Expression::Evaluate()
{
    if (gEvaluationDepth >= kMaxEvaluationDepth)
    {
        TLOG("gui", eLogError,
             "[Expression]" << GetListenerName() << " Evaluations nested " << kMaxEvaluationDepth
                            << " deep: expressions feed each other in a loop. Stopped here.");
        return;
    }
    ++gEvaluationDepth;
    struct Leave
    {
        ~Leave() { --gEvaluationDepth; }
    } leave;
    try
    {
        EvaluateNow();
    }
    catch (const CException& inError)
    {
        TLOG("gui", eLogError,
             "[Expression]" << GetListenerName() << "Failed to evaluate expression " << mText
                            << ". Error returned: " << inError.what());
    }
}

void Expression::EvaluateNow()
{
    // Dependents may be added while results fan out: iterate over a copy.
    const std::vector<Dependent> dependents = mDependents;
    if (mType == kExpressionString)
    {
        const std::string result = ReplaceConstantsInString(mText, mVariables.mTexts);
        mTextResult(result);
        for (const Dependent& dependent : dependents)
            if (dependent.mExpression->mVariables.SetVariable(dependent.mArgument, result))
                dependent.mExpression->EvaluateIfOnChange();
        return;
    }
    const double x = ArithmeticExpression::Evaluate(mText, mVariables.mNumbers);
    if (mType == kExpressionBool)
        mIntResult(x > 0.0 ? 1 : 0);
    else if (mType == kExpressionInt)
        mIntResult(TruncateToInt(x));
    else
        mDoubleResult(x);
    for (const Dependent& dependent : dependents)
    {
        ExpressionVariables& variables = dependent.mExpression->mVariables;
        const bool changed = mType == kExpressionDouble
                                 ? variables.SetVariable(dependent.mArgument, x)
                                 : variables.SetVariable(dependent.mArgument, TruncateToInt(x));
        if (changed)
            dependent.mExpression->EvaluateIfOnChange();
    }
}
} // namespace Talvesk::JuceTalveskLib
