#pragma once
// A formula over named arguments that the GUI description declares. The arguments follow
// parameter values, constants, signals of other components and actions, and the results of
// other expressions; every evaluation publishes its result on the signal "Result" and pushes it
// into the expressions that read it.
//
// Results fan out synchronously, so expressions that feed each other (through "exprVal" or a
// "Result" wired back into their own slots) would evaluate one another for as long as values
// change: nested evaluations stop at a fixed depth, which is logged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib
{
enum ExpressionType : int32_t
{
    kExpressionBool = 0,
    kExpressionInt = 1,
    kExpressionDouble = 2,
    kExpressionString = 3,
};

enum ParameterSource : int32_t
{
    kParameterNormalized = 0,
    kParameterMapped = 1,
    kParameterData = 2,
};

struct ParameterArgument
{
    // The parameter id while reading; its index in the expression's parameter list after.
    int32_t mParameter = -1;
    int32_t mSource = kParameterNormalized;
};

struct ValueArgument
{
    double mNumber = 0.0;
    std::string mText;
    std::string mSource;
    std::string mSignal;
    int32_t mType = kExpressionInt;
};

struct ExpressionReference
{
    std::string mExpression;
    std::string mArgument;
};

class ExpressionVariables
{
public:
    // Each answers whether the stored value changed.
    bool SetVariable(const std::string& inName, int inValue);
    bool SetVariable(const std::string& inName, double inValue);
    bool SetVariable(const std::string& inName, const std::string& inValue);

    bool mTextMode = false;
    ExpressionVariableHashMap mNumbers;
    ConstantTable mTexts;
};

class Expression : public DeclarativeUI::Signals,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;

    // Nested evaluations beyond this depth are cut: expressions then feed each other in a loop.
    static constexpr int kMaxEvaluationDepth = 64;

    // The expression of an "expression" element; errors throw CException.
    static std::unique_ptr<Expression> Create(const Node& inNode, const std::string& inTitle,
                                              DeclarativeUI::SShared& ioShared);

    // ioShared outlives the expression (it lives as long as the built GUI).
    Expression(const std::string& inTitle,
               DeclarativeUI::IParameterControllerGenerator* inGenerator, std::string inText,
               int32_t inType, std::map<std::string, ParameterArgument> inParameterArguments,
               std::map<std::string, ValueArgument> inValueArguments,
               std::vector<ExpressionReference> inReferences, DeclarativeUI::SShared& ioShared);
    ~Expression() override;

    // Connects the signal-fed arguments whose sources exist; the final pass requires them all.
    void CreateSignalConnection(bool inFinal);
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // Evaluation errors are logged, never thrown.
    void Evaluate();
    void EvaluateIfOnChange();
    void UpdateArgumentsFromParameter(int32_t inParamId);

    void SetEvaluateOnChange(bool inOn) { mEvaluateOnChange = inOn; }
    bool GetEvaluateOnChange() const { return mEvaluateOnChange; }
    const std::string& GetText() const { return mText; }
    int32_t GetType() const { return mType; }
    ExpressionVariables& GetVariables() { return mVariables; }
    const std::map<std::string, ValueArgument>& GetPendingConnections() const
    {
        return mPendingConnections;
    }

private:
    struct Dependent
    {
        Expression* mExpression = nullptr;
        std::string mArgument;
    };

    void EvaluateNow();

    std::string mText;
    int32_t mType = kExpressionInt;
    bool mEvaluateOnChange = true;
    std::map<std::string, ParameterArgument> mParameterArguments;
    std::map<std::string, ValueArgument> mValueArguments;
    std::map<std::string, ValueArgument> mPendingConnections;
    ExpressionVariables mVariables;
    DeclarativeUI::Signal<void(int)> mIntResult;
    DeclarativeUI::Signal<void(double)> mDoubleResult;
    DeclarativeUI::Signal<void(const std::string&)> mTextResult;
    std::vector<ExpressionReference> mReferences;
    DeclarativeUI::SShared* mShared = nullptr;
    std::vector<Dependent> mDependents;
};
} // namespace Talvesk::JuceTalveskLib
