/*
 * Keeps a text box and its one parameter in step. UpdateViewFromModel turns the parameter's bytes
 * or normalised value into text; NotifyTextChanged sends committed text back, through WriteData
 * for a data parameter and WriteDiscrete for a discrete one. The two directions mirror each
 * other's encoding, so a change to one needs the matching change to the other. The writers share
 * mGestureOpen with EndGesture: the gesture opens before a user edit's first write and stays open
 * over later writes until validation, focus loss, an outside text or destruction closes it.
 */
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "basictools/exception/CException.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
namespace V = TextBoxComboboxVocabulary;

namespace
{
constexpr const char* kFunction = "Talvesk::JuceTalveskLib::TextBoxControlled::TextBoxControlled";

bool IsNumberType(int32_t inDataType)
{
    return inDataType == TextBoxAttributes::kDec || inDataType == TextBoxAttributes::kHex;
}
} // namespace

TextBoxControlled::TextBoxControlled(const std::string& inName, const TextBoxAttributes& inAttributes,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     int32_t inParamId)
    : TextBox(inName, inAttributes), IViewControlled(inGenerator, inParamId, this)
{
    const DeclarativeUI::IParameterController& controller = GetParamController(-1);
    // A data parameter goes with any data type, since its bytes can be read as text or as a
    // number. A discrete one is shown as an index that WriteDiscrete has to parse back, so it
    // needs a number type.
    if (!controller.HoldsData())
    {
        if (!controller.IsDiscrete())
            throw CException(inName + ": TextBox parameter must be data or discrete.", kFunction,
                             __LINE__);
        if (!IsNumberType(inAttributes.mDataType))
            throw CException(inName +
                                 ": TextBox with discrete param must have data-type=\"dec\" or "
                                 "data-type=\"hex\".",
                             kFunction, __LINE__);
    }
    // Gives the box its first text. Called from a constructor, this runs the version of this
    // class, even when a derived class overrides it.
    UpdateViewFromModel(-1);
}

TextBoxControlled::~TextBoxControlled()
{
    // Must run here, while the base classes that EndGesture uses to find the controller still
    // exist.
    EndGesture();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
TextBoxControlled::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const TextBoxAttributes attributes = GetTextBoxAttribute(ioRequest.mNode, shared);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto box = std::make_unique<TextBoxControlled>(ioRequest.mTitle, attributes,
                                                   &ioRequest.mBuilder, params.mId);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *box, false);
    return box;
}

std::vector<uint8_t> TextBoxControlled::EncodeText(const std::string& inText, int32_t inDataType)
{
    if (!IsNumberType(inDataType))
        return {inText.begin(), inText.end()};
    const std::optional<uint32_t> value = ReadNumberText(inText, inDataType == TextBoxAttributes::kHex);
    if (!value)
        return {};
    // Lowest byte first, the order UpdateViewFromModel reads: "10000" under "dec" is 0x2710 and
    // gives the hexadecimal bytes 10 27 00 00.
    return {static_cast<uint8_t>(*value & 0xFFu), static_cast<uint8_t>((*value >> 8) & 0xFFu),
            static_cast<uint8_t>((*value >> 16) & 0xFFu), static_cast<uint8_t>(*value >> 24)};
}

void TextBoxControlled::UpdateViewFromModel(int32_t)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const TextBoxAttributes& attributes = GetTextBoxAttributes();
    const bool hex = attributes.mDataType == TextBoxAttributes::kHex;
    std::string text;
    if (controller->HoldsData())
    {
        const DeclarativeUI::ParamDataBlock block = controller->GetData();
        if (IsNumberType(attributes.mDataType))
        {
            uint32_t value = 0;
            // A block shorter than four bytes leaves the missing high bytes at zero; bytes after
            // the fourth are ignored.
            for (uint32_t i = 0; i < 4 && i < block.second; ++i)
                value |= static_cast<uint32_t>(block.first[i]) << (8 * i);
            text = WriteNumberText(value, hex);
        }
        else if (block.first != nullptr)
        {
            // The zero bytes that pad the block are no part of the text.
            const auto* begin = reinterpret_cast<const char*>(block.first);
            text.assign(begin, std::find(begin, begin + block.second, '\0'));
        }
    }
    else
    {
        const int32_t count = controller->GetItemCount();
        const float value = controller->GetNormalizedValue();
        int64_t index = 0;
        // Without items or with a NaN value the index stays 0, as neither the clamp nor the
        // integer conversion would be defined. The clamp also catches the top of the range: with 4
        // items, value 1.0 gives 4 and is held at 3.
        if (count > 0 && !std::isnan(value))
            index = std::clamp<int64_t>(
                static_cast<int64_t>(std::trunc(static_cast<double>(count) * static_cast<double>(value))),
                0, count - 1);
        const int64_t shown = index + attributes.mDiscreteOffset;
        // WriteNumberText takes an unsigned value, so a negative number appears in decimal even in
        // a hex box: index 0 with offset -1 shows "-1".
        text = hex && shown >= 0 ? WriteNumberText(static_cast<uint32_t>(shown), true)
                                 : std::to_string(shown);
    }
    // The replacement becomes the box's actual text, so it is held back during editing, where it
    // would land in the editor like typed input.
    if (text.empty() && attributes.mForceEmptyText && !IsEditing())
        text = attributes.mEmptyText;
    if (text != GetText())
    {
        ADrawable::SetText(text);
        // The false keeps the editor from reporting a text that came from the parameter as a
        // change.
        GetEditor().setText(juce::String::fromUTF8(text.c_str()), false);
        if (attributes.mHideEditorWhenNotFocused && !IsEditing())
        {
            GetEditor().setVisible(text.empty());
            SetTextDisplay(!text.empty());
        }
        repaint();
    }
    Emit(mTextUpdated, GetText());
}

void TextBoxControlled::NotifyTextChanged()
{
    TextBox::NotifyTextChanged();
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    if (controller->HoldsData())
        WriteData(*controller);
    else
        WriteDiscrete();
}

void TextBoxControlled::WriteData(DeclarativeUI::IParameterController& ioController)
{
    // A number box's text that is no number (logged) writes zero bytes.
    std::vector<uint8_t> bytes = EncodeText(GetText(), GetTextBoxAttributes().mDataType);
    // The parameter receives exactly its default size: "abc" for a size of 8 is followed by five
    // zero bytes, which UpdateViewFromModel drops again, and longer input is cut.
    bytes.resize(static_cast<size_t>(std::max(ioController.GetDefaultDataSize(), 0)), 0);
    if (!mGestureOpen && IsUserEdit())
        mGestureOpen = ioController.BeginGesture();
    ioController.SetDataFromGui(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

void TextBoxControlled::WriteDiscrete()
{
    const std::string text = GetText();
    // Empty text and text of more than 9 characters, a "0x" prefix included, is not parsed; the
    // box returns to the parameter's current value.
    if (text.empty() || text.size() > 9)
    {
        UpdateViewFromModel(-1);
        return;
    }
    const bool hex = GetTextBoxAttributes().mDataType == TextBoxAttributes::kHex;
    const int64_t read = std::strtoll(text.c_str(), nullptr, hex ? 16 : 10);
    int64_t index = read - GetTextBoxAttributes().mDiscreteOffset;
    DeclarativeUI::IParameterController& controller = GetParamController(-1);
    const int32_t count = controller.GetItemCount();
    bool clamped = index < 0;
    if (index >= count)
    {
        index = count - 1;
        clamped = true;
    }
    // Spreads the items evenly from 0 to 1. With 4 items and offset 1, the text "3" is index 2 and
    // writes 2/3; UpdateViewFromModel truncates 4 * 2/3 to 2 and shows 3 again. One item or none
    // gives 0 and avoids a division by zero.
    const float value = count <= 1 ? 0.0f
                                   : static_cast<float>(std::max<int64_t>(index, 0)) /
                                         static_cast<float>(count - 1);
    if (!mGestureOpen && IsUserEdit())
        mGestureOpen = controller.BeginGesture();
    // Notified when clamped, so that the box shows the value actually written.
    SetParamValue(-1, value, clamped);
}

void TextBoxControlled::EndGesture()
{
    if (!mGestureOpen)
        return;
    // Cleared before the controller is called, so a nested call finds no open gesture and returns
    // at once.
    mGestureOpen = false;
    if (DeclarativeUI::IParameterController* controller = FindParamController(-1))
        controller->EndGesture();
}

void TextBoxControlled::NotifyTextValidated(bool inValidated)
{
    // The base class goes first, so that a write it causes still falls inside the gesture.
    TextBox::NotifyTextValidated(inValidated);
    EndGesture();
}

void TextBoxControlled::SetTextBoxText(const std::string& inText)
{
    // A text set from outside is one edit of its own, unless the user's edit is under way.
    const bool wasOpen = mGestureOpen;
    TextBox::SetTextBoxText(inText);
    if (!wasOpen)
        EndGesture();
}

void TextBoxControlled::textEditorFocusLost(juce::TextEditor& inEditor)
{
    TextBox::textEditorFocusLost(inEditor);
    // Tab and a click elsewhere end editing here, validated or not.
    EndGesture();
}

bool TextBoxControlled::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, V::kTextUpdatedSignalName, mTextUpdated) ||
           TextBox::CreateSignal(inName);
}

const DeclarativeUI::AttributesTable& TextBoxControlled::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable table("textboxcontrolled", TextBox::GetAttributes());
    return table;
}
} // namespace Talvesk::JuceTalveskLib
