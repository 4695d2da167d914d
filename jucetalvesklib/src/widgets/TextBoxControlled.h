#pragma once
// The text box bound to one parameter: the bytes of a data parameter shown and written as text
// or as a number, or the index of a discrete parameter shown and set as a decimal or hexadecimal
// number. The first committed edit opens a change gesture; every way out of editing (Return,
// Escape, focus loss, a text set from outside, destruction) closes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException naming the box when the parameter is neither data nor discrete, or is
    // discrete under a data type other than "dec" or "hex".
    TextBoxControlled(const std::string& inName, const TextBoxAttributes& inAttributes,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~TextBoxControlled() override;

    // The factory's creator for "textbox" with "param" and for "textbox-controlled".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The bytes a data parameter receives for inText: the text itself, or for "dec"/"hex" the
    // number as four little-endian bytes. Not a number: logged, no bytes.
    static std::vector<uint8_t> EncodeText(const std::string& inText, int32_t inDataType);

    void UpdateViewFromModel(int32_t inParamId) override;
    void NotifyTextChanged() override;
    void NotifyTextValidated(bool inValidated) override;
    void SetTextBoxText(const std::string& inText) override;
    void textEditorFocusLost(juce::TextEditor& inEditor) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    bool CreateSignal(const std::string& inName) override;
    // "textboxcontrolled": the text box's table unchanged.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;

    bool IsGestureOpen() const { return mGestureOpen; }

private:
    void WriteData(DeclarativeUI::IParameterController& ioController);
    void WriteDiscrete();
    void EndGesture();

    bool mGestureOpen = false;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mTextUpdated;
};
} // namespace Talvesk::JuceTalveskLib
