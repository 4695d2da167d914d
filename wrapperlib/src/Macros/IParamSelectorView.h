#pragma once
// The face of a parameter selector widget that the mapping manager drives: its text, its
// configuration and its five signals. The selector widget implements it, so the manager needs
// no GUI library.
#include <cstdint>
#include <string>

namespace Talvesk::WrapperLib
{
class IParamSelectorView
{
public:
    virtual ~IParamSelectorView() = default;

    virtual const std::string& GetParamName() const = 0;
    // -1: no mapping index (a macro label).
    virtual int32_t GetMappingIndex() const = 0;
    virtual bool GetShowPrefix() const = 0;
    virtual std::string GetSelectorText() const = 0;
    // Sets the text and repaints.
    virtual void SetSelectorText(const std::string& inText) = 0;
    virtual bool IsParamDefined() const = 0;
    virtual bool WasClickableAsBuilt() const = 0;
    // Mouse-click interception of the selector and its children.
    virtual void SetClickInterception(bool inOn) = 0;

    // "SetParamDefined" also sets the param-defined field.
    virtual void EmitSetParamDefined(int32_t inValue) = 0;
    virtual void EmitSetAssociatedMacroDefined(int32_t inValue) = 0;
    virtual void EmitSetNbDiscretizationSteps(int32_t inValue) = 0;
    virtual void EmitSetBipolar(int32_t inValue) = 0;
    virtual void EmitEnableClick(int32_t inValue) = 0;
};
} // namespace Talvesk::WrapperLib
