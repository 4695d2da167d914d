/*
 * Builds a panel that edits one block of floats at a time: the selection parameter picks a data
 * parameter, and the sliders show and rewrite that parameter's block. Parameter ids and names sit
 * in parallel lists, with the selection at 0, the data parameters from 1 and any LED parameters
 * after them, so item k of the selection is entry k + 1. A slider change goes through WriteSliders
 * to the parameter, while a model change comes back through UpdateViewFromModel, and mUpdating
 * keeps the second path from starting the first. Export and import work on all data parameters,
 * whichever is selected.
 */
#include "jucetalvesklib/src/widgets/dispersion/DispersionPanel.h"

#include <cstring>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/src/widgets/dispersion/DispersionFile.h"
#include "jucetalvesklib/src/widgets/meters/Led.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kContext = "Talvesk::JuceTalveskLib::DispersionPanel::DispersionPanel";

std::string DispersionPanelSixDecimals(float inValue)
{
    // 64 characters hold any finite float in this format: the largest has 39 digits before the
    // point, which with the sign, the point, six decimals and the terminator makes 48.
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(inValue));
    return text;
}

// The three buttons share one row and differ only in text and x. At 100 pixels wide and x of 0,
// 100 and 200 they touch and together span the 300 pixels of the combo box above.
void StyleButton(Button& ioButton, const char* inText, int inX)
{
    ioButton.GetTextDrawable().SetText(inText);
    ioButton.setBounds(inX, 120, 100, 70);
    ioButton.SetBackgroundColour(juce::Colour(0xff000000u));
    ioButton.GetTextDrawable().SetTextColour(juce::Colour(0xffffffffu));
    ioButton.GetTextDrawable().SetFontSize(30.0f);
    ioButton.setEnabled(true);
    ioButton.setVisible(true);
}
} // namespace

// ---- slider -------------------------------------------------------------------------------------

DispersionSlider::DispersionSlider(const std::string& inName, DispersionPanel* inPanel)
    : IUncontrolledSlider(inName), mPanel(inPanel)
{
}

void DispersionSlider::SetValue(float inValue)
{
    // Stored before the panel is called, because WriteSliders collects GetValue() of every slider,
    // this one included.
    mValue = inValue;
    GetTextDrawable().SetText(DispersionPanelSixDecimals(inValue));
    repaint();
    if (mPanel != nullptr && !mPanel->IsUpdating())
        mPanel->WriteSliders();
}

// A double click takes the same path as any other change, so the zero is also written to the
// selected parameter.
void DispersionSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    SetValue(0.0f);
}

// ---- panel --------------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> DispersionPanel::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const int32_t voices = XMLUtils::GetRequiredIntAttribute(
        "nb-voices", &ioRequest.mNode, nullptr, ExpressionVariables(shared.mDoubleConstants),
        ioRequest.mTitle, std::numeric_limits<int32_t>::max());
    // A description may give a list of ids or a single one; the single id serves only when the
    // list is empty, and -1 stands for no id. With neither, the list stays empty and the
    // constructor throws.
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    return std::make_unique<DispersionPanel>(ioRequest.mTitle, voices, ids,
                                             shared.mControllerGenerator);
}

DispersionPanel::DispersionPanel(const std::string& inName, int32_t inVoices,
                                 const std::vector<int32_t>& inIds,
                                 UI::IParameterControllerGenerator* inGenerator)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this),
      ISmartComponentListener(inName + "_Listener"), mIds(inIds)
{
    // A missing controller gets an empty name rather than being left out, so that mNames[i] keeps
    // belonging to mIds[i]. ExportTo and ImportFrom index both lists with the same numbers.
    for (size_t i = 0; i < mIds.size(); ++i)
    {
        const UI::IParameterController* controller = FindParamController(mIds[i]);
        mNames.push_back(controller != nullptr ? controller->GetName() : std::string());
    }
    const UI::IParameterController* selection =
        mIds.empty() ? nullptr : FindParamController(mIds[0]);
    // The order of the tests matters: a non-null selection proves that mIds, and with it mNames,
    // has an entry 0. Passing this check is also what lets SelectedIndex use mIds[0] without
    // testing the size.
    if (selection == nullptr || mNames[0] != kSelectionName || !selection->IsDiscrete())
        throw CException(
            "[DispersionPanel] Dispersion panel must define a discrete parameter named "
            "Dispersion_ParameterSelection",
            kContext, 0);
    mSelectable = selection->GetItemCount();
    const auto count = static_cast<int64_t>(mIds.size());
    // With 3 selectable items and 4 voices, 4 ids mean no LEDs and 8 ids mean one LED per voice;
    // any other count is refused. The sum is made in 64 bits because nb-voices may be as large as
    // an int32_t allows. A negative voice count could satisfy the sum, hence its own test below.
    const bool withLeds = count == static_cast<int64_t>(mSelectable) + 1 + inVoices;
    if (inVoices < 0 || (count != mSelectable + 1 && !withLeds))
        throw CException("[DispersionPanel] Dispersion panel must define as many parameter as the "
                         "number of discrete "
                         "value of Dispersion_ParameterSelection + 1. It can also defines "
                         "nb-voices extra parameters "
                         "for voice led feedbacks",
                         kContext, 0);

    const std::string name = inName;
    // The combo box is bound to the selection parameter itself, so the panel doesn't listen to it:
    // a new choice reaches the sliders through the parameter and UpdateViewFromModel.
    mSelector = new Combobox(name + "_ParameterSelection", inGenerator, mIds[0]);
    Adopt(mSelector);
    mSelector->setBounds(0, 0, 300, 75);
    mSelector->GetTextDrawable().SetFontSize(30.0f);
    mSelector->GetTextDrawable().SetTextColour(juce::Colour(0xffffffffu));
    mSelector->setVisible(true);
    mReset = new Button(name + "_ResetButton", false);
    mExport = new Button(name + "_ExportButton", false);
    mImport = new Button(name + "_ImportButton", false);
    for (Button* button : {mReset, mExport, mImport})
        Adopt(button);
    StyleButton(*mReset, "RST", 0);
    StyleButton(*mExport, "EXP", 100);
    StyleButton(*mImport, "IMP", 200);
    for (Button* button : {mReset, mExport, mImport})
        button->AddListener(this);
    for (int32_t i = 0; i < inVoices; ++i)
    {
        // The slider gets the panel's pointer so that its SetValue can call WriteSliders. Voices
        // stand 90 pixels apart and are 70 wide, which leaves gaps of 20; voice 2 starts at x =
        // 500.
        auto* slider = new DispersionSlider("Dispersion_Voice_" + std::to_string(i), this);
        Adopt(slider);
        slider->setBounds(320 + 90 * i, 0, 70, 100);
        slider->SetBackgroundColour(juce::Colour(0xff000000u));
        slider->SetColour(0xff555555u);
        slider->GetTextDrawable().SetTextColour(juce::Colour(0xffffffffu));
        slider->GetTextDrawable().SetFontSize(25.0f);
        slider->SetBipolar(true);
        slider->SetOrientation(1);
        slider->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        slider->setVisible(true);
        mSliders.push_back(slider);
        if (withLeds)
        {
            // LED ids follow the selection and the data parameters: with 3 selectable items, voice
            // 0 uses mIds[4] and voice 1 mIds[5]. The index stays in range because withLeds was
            // set only for the exact count. Each LED sits under the slider of its voice.
            auto* led = new Led(name + "_VoiceLed_" + std::to_string(i), inGenerator,
                                mIds[static_cast<size_t>(mSelectable + 1 + i)]);
            Adopt(led);
            led->setBounds(320 + 90 * i, 120, 70, 70);
            led->SetBackgroundColour(juce::Colour(0xff000000u));
            led->GetForeground().SetColour(juce::Colour(0xffff0000u));
            led->setVisible(true);
            mLeds.push_back(led);
        }
    }
}

DispersionPanel::~DispersionPanel()
{
    // The children go with the component; only the listener links are ours to end.
    for (Button* button : {mReset, mExport, mImport})
        if (button != nullptr)
            button->RemoveListener(this);
}

void DispersionPanel::Adopt(UI::SmartComponent* inChild)
{
    // addChildComponent doesn't make the child visible, which is why each adopted widget is given
    // its own setVisible(true). The second call enters it among the SmartComponent children as
    // well.
    addChildComponent(inChild);
    AddChild(inChild);
}

std::vector<UI::SmartComponent*> DispersionPanel::OwnChildren() const
{
    // The order counts for UpdateAfterChildrenLoading, which brings the children to the front one
    // after another: the last in this list ends up on top. New widgets of the panel must be added
    // here too, or children from the description can cover them.
    std::vector<UI::SmartComponent*> children = {mSelector, mReset, mExport, mImport};
    children.insert(children.end(), mSliders.begin(), mSliders.end());
    children.insert(children.end(), mLeds.begin(), mLeds.end());
    return children;
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    // In front of the children the description gave.
    for (UI::SmartComponent* child : OwnChildren())
        child->toFront(false);
}

void DispersionPanel::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // The popup is looked up only now because it is another component of the interface and must
    // already be in the shared map. If the name is absent, mPopup keeps its value, such as one
    // given through SetMessagePopup; if the component is of another type, the cast leaves null and
    // failures are only logged.
    const auto found = ioShared.mComponents.find(std::string(DialogVocabulary::kMessagePopupName));
    if (found != ioShared.mComponents.end())
        mPopup = dynamic_cast<IMessagePopup*>(found->second);
}

int32_t DispersionPanel::SelectedIndex() const
{
    const UI::IParameterController* selection = FindParamController(mIds[0]);
    return selection != nullptr ? selection->GetCurrentItemIndex() : 0;
}

// inEntry indexes mIds, so 0 is the selection and the data starts at 1. An entry out of range or
// without a controller gives an empty vector, which callers take as no values.
std::vector<float> DispersionPanel::DataOf(size_t inEntry) const
{
    std::vector<float> values;
    const UI::IParameterController* controller =
        inEntry < mIds.size() ? FindParamController(mIds[inEntry]) : nullptr;
    if (controller == nullptr)
        return values;
    const UI::ParamDataBlock block = controller->GetData();
    // The block's size is in bytes. Dividing drops an incomplete float at the end: 18 bytes give 4
    // values. Copying with memcpy also spares the byte block any need to be aligned for float.
    values.resize(block.second / sizeof(float));
    if (!values.empty())
        std::memcpy(values.data(), block.first, values.size() * sizeof(float));
    return values;
}

// The parameter id is ignored: whatever changed, the block of the current selection is read again.
// This one path therefore serves both a new selection and new data.
void DispersionPanel::UpdateViewFromModel(int32_t)
{
    const int32_t k = SelectedIndex();
    if (k < 0 || k >= mSelectable)
        return;
    const std::vector<float> values = DataOf(static_cast<size_t>(k) + 1);
    // Without the flag, the first SetValue would call WriteSliders while the other sliders still
    // show the previous selection, and their old values would land in the newly selected
    // parameter.
    mUpdating = true;
    // One value per slider: an imported block may hold more.
    for (size_t i = 0; i < values.size() && i < mSliders.size(); ++i)
        mSliders[i]->SetValue(values[i]);
    mUpdating = false;
}

void DispersionPanel::WriteSliders()
{
    // The same index rule as in UpdateViewFromModel: a selection outside 0 to mSelectable - 1 has
    // no data parameter, so nothing is written.
    const int32_t k = SelectedIndex();
    if (k < 0 || k >= mSelectable)
        return;
    // The whole block is rebuilt from all sliders even when one moved, in voice order, so that
    // float i belongs to voice i.
    std::vector<float> values;
    for (const auto& slider : mSliders)
        values.push_back(slider->GetValue());
    SetParamData(mIds[static_cast<size_t>(k) + 1],
                 {reinterpret_cast<const uint8_t*>(values.data()),
                  static_cast<uint32_t>(values.size() * sizeof(float))},
                 true);
}

void DispersionPanel::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                              const juce::MouseEvent&)
{
    // The three buttons share this listener and are told apart by address, not by name.
    if (&inComponent == mReset)
        Reset();
    else if (&inComponent == mExport)
        Export();
    else if (&inComponent == mImport)
        Import();
}

void DispersionPanel::Reset()
{
    // Each SetValue writes the whole block, so with voices at 0.5, 0.2 and 0.1 the parameter
    // receives 0, 0.2, 0.1, then 0, 0, 0.1, then three zeros. Only the selected parameter is
    // reset.
    for (auto& slider : mSliders)
        slider->SetValue(0.0f);
}

void DispersionPanel::Export()
{
    FileChooserRequest request{"Export",
                               {},
                               "*",
                               juce::FileBrowserComponent::saveMode |
                                   juce::FileBrowserComponent::canSelectFiles |
                                   juce::FileBrowserComponent::warnAboutOverwriting};
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 // An empty list means that no file was chosen; it is not a
                                 // failure, so nothing is written or reported.
                                 std::string error;
                                 if (!inFiles.isEmpty() && !ExportTo(inFiles[0], error))
                                     ReportFailure(error);
                             });
}

void DispersionPanel::Import()
{
    FileChooserRequest request{"Import",
                               {},
                               "*",
                               juce::FileBrowserComponent::openMode |
                                   juce::FileBrowserComponent::canSelectFiles};
    ModalUi::ShowFileChooser(request, *this,
                             [this](const juce::Array<juce::File>& inFiles)
                             {
                                 std::string error;
                                 if (!inFiles.isEmpty() && !ImportFrom(inFiles[0], error))
                                     ReportFailure(error);
                             });
}

bool DispersionPanel::ExportTo(const juce::File& inFile, std::string& outError) const
{
    std::string text;
    // Starts at 1 to pass over the selection and ends at mSelectable to leave out the LEDs. The
    // values come from the parameters through DataOf, not from the sliders, which show just one of
    // them.
    for (int32_t k = 1; k <= mSelectable; ++k)
        text +=
            FormatDispersionLine(mNames[static_cast<size_t>(k)], DataOf(static_cast<size_t>(k))) +
            "\n";
    const std::string path = inFile.getFullPathName().toStdString();
    // The complete text is built before the file is touched, and any result other than eReplaced
    // counts as failure.
    if (Files::ReplaceFile(path, text) != Files::ReplaceResult::eReplaced)
    {
        outError = "The dispersion values could not be written to " + path;
        return false;
    }
    return true;
}

bool DispersionPanel::ImportFrom(const juce::File& inFile, std::string& outError)
{
    std::string text;
    // The read is limited to kMaxSettingsFileBytes, and any status but eRead ends the import
    // before a parameter is touched.
    if (Platform::ReadRegularFile(inFile.getFullPathName().toStdString(), Platform::kMaxSettingsFileBytes,
                                  text) != Platform::FileReadStatus::eRead)
    {
        outError = "The file " + inFile.getFullPathName().toStdString() + " cannot be read";
        return false;
    }
    // Only the data parameters take values: not the selection, not the LEDs.
    const std::vector<std::string> names(mNames.begin() + 1, mNames.begin() + 1 + mSelectable);
    // The slider count is passed as the limit, so a line with more values than voices loses the
    // surplus.
    const DispersionImport parsed = ParseDispersionText(text, names, mSliders.size());
    if (!parsed.mError.empty())
    {
        outError = "The dispersion file " + inFile.getFileName().toStdString() +
                   " was not imported. " + parsed.mError;
        return false;
    }
    // Reached only once the whole text was accepted. mEntry counts within the list without the
    // selection, hence the + 1: entry 2 goes to mIds[3]. Parameters the file doesn't name are not
    // written.
    for (const DispersionWrite& write : parsed.mWrites)
        SetParamData(mIds[write.mEntry + 1],
                     {reinterpret_cast<const uint8_t*>(write.mValues.data()),
                      static_cast<uint32_t>(write.mValues.size() * sizeof(float))},
                     true);
    return true;
}

void DispersionPanel::ReportFailure(const std::string& inText)
{
    // Logged first, so that the failure leaves a trace even when there is no popup to show it.
    TLOG_AT("gui", eLogError, "[DispersionPanel] " << inText);
    if (mPopup == nullptr)
        return;
    mPopup->SetType(IMessagePopup::kError);
    mPopup->SetMessageTextVisible(true);
    mPopup->SetMessageText(inText);
    mPopup->FitToMessage(inText);
    mPopup->Show();
}

bool RegisterDispersionPanelWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // "dispersion_panel" is the name under which the factory finds Create.
    batch.Widget({"dispersion_panel", {}, 0, &DispersionPanel::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
