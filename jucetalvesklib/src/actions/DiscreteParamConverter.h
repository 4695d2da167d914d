#pragma once
// Turns an index into one value of a list (a text, a colour, a gradient, one to three integers,
// one or two reals) and emits it on the signal of the list's kind. The index arrives on a slot
// (signal form), is the value of a discrete parameter (parameter form), or is fixed (constant
// form, emitted once its output is connected). An index outside the list emits nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
enum ConverterType : int32_t
{
    kConvertString = 0,
    kConvertColor = 1,
    kConvertInt = 2,
    kConvertDouble = 3,
    kConvertStringInt = 4,
    kConvertIntInt = 5,
    kConvertIntIntInt = 6,
    kConvertDoubleDouble = 7,
    kConvertGradient = 8,
};

struct ChildInfo
{
    std::string mText;
    std::string mStyleText;
    int32_t mInt1 = 0;
    int32_t mInt2 = 0;
    int32_t mInt3 = 0;
    double mDouble1 = 0.0;
    double mDouble2 = 0.0;
    bool mIgnored = false;
};

class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public DeclarativeUI::ISmartComponentListener,
                                public DeclarativeUI::IDiscreteConverter
{
public:
    using Node = rapidxml::xml_node<char>;

    // "discrete_signal_converter" and "discrete_constant_converter"; errors throw CException.
    static std::unique_ptr<DiscreteSignalConverter> Create(const Node& inNode, const std::string& inTitle,
                                                           const std::string& inElementName,
                                                           DeclarativeUI::SShared& ioShared);
    // inPrefix names the form in error texts ("[discrete_signal_converter]").
    static int32_t GetTypeAndChildrenInfo(const Node& inNode, const std::string& inTitle,
                                          const std::string& inPrefix, DeclarativeUI::SShared& ioShared,
                                          std::vector<ChildInfo>& outChildren);
    // The output signal of a kind; throws for a code outside the table.
    static std::string GetSignalName(int32_t inType, const std::string& inPrefix = "[discrete_signal_converter]");

    DiscreteSignalConverter(const std::string& inTitle, int32_t inType, std::vector<ChildInfo> inChildren);

    bool CreateSignal(const std::string& inName) override;
    // A signal of the source the source does not have throws.
    virtual bool ConnectFromSignal(DeclarativeUI::Signals& ioSource, const std::string& inSignal);
    virtual bool ConnectToSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot);
    bool ConnectInput(DeclarativeUI::Signals& ioSource, const std::string& inSignal) override
    {
        return ConnectFromSignal(ioSource, inSignal);
    }
    bool ConnectOutput(DeclarativeUI::Slots& ioTarget, const std::string& inSlot) override
    {
        return ConnectToSlot(ioTarget, inSlot);
    }

    void Convert(int inIndex);

    int32_t GetType() const { return mType; }
    const std::vector<ChildInfo>& GetChildren() const { return mChildren; }

protected:
    void SetChildren(std::vector<ChildInfo> inChildren) { mChildren = std::move(inChildren); }

private:
    int32_t mType = kConvertString;
    std::vector<ChildInfo> mChildren;
    bool mEnabled = true;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mStringChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mColorChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> mDoubleChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> mStringIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> mIntIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int, int)>> mIntIntIntChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(double, double)>> mDoubleDoubleChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mGradientChanged;
};

class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& inTitle, int32_t inType, std::vector<ChildInfo> inChildren,
                              int32_t inConstant)
        : DiscreteSignalConverter(inTitle, inType, std::move(inChildren)), mConstant(inConstant)
    {
    }
    // Emits the constant's entry whether or not the connection was made.
    bool ConnectToSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot) override;

private:
    int32_t mConstant = -1;
};

class DiscreteParamConverter : public DeclarativeUI::IViewControlled, public DiscreteSignalConverter
{
public:
    static std::unique_ptr<DiscreteParamConverter> Create(const Node& inNode, const std::string& inTitle,
                                                          DeclarativeUI::SShared& ioShared);

    DiscreteParamConverter(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           int32_t inParamId, int32_t inType, std::vector<ChildInfo> inChildren);

    void UpdateViewFromModel(int32_t inParamId) override;
    void onAllGUILoaded() override;
    using DeclarativeUI::IViewControlled::SetParamValue;
    // An index outside the parameter's values changes nothing.
    void SetParamValue(int inIndex);
    void ConvertAndSignalParam();
    void SetSignalOnParamChanged(bool inOn) { mSignalOnParamChanged = inOn; }

private:
    int32_t mParamId = -1;
    bool mSignalOnParamChanged = true;
};
} // namespace Talvesk::JuceTalveskLib
