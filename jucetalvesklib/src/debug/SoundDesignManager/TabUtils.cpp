/*
 * Builds a tab of bulk preset actions and turns each click or choice into a call on the shared
 * controller. The handlers read the widgets first, copy the values into a lambda and pass it to
 * RunTask, so a task works on the controller without touching the widgets. Macro resets run
 * directly, while the instrument check and the list refresh call the controller or its preset
 * browser without a task. The operator box decides how the value field is read: a comparison needs
 * a number, whereas "=" and "New" take free text. Exceptions that reach the two event handlers end
 * up in ReportFailure.
 */
#include "jucetalvesklib/src/debug/SoundDesignManager/TabUtils.h"

#include <algorithm>
#include <set>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// The catalogue rows the instrument chooser offers.
constexpr int32_t kLastInstrumentChooserRow = 103;

// Button k: no index for "All", else macro k - 1.
std::optional<uint32_t> MacroButtonChoice(int inButton)
{
    // Button 0 gives no index and button 3 gives macro 2; testing 0 first keeps the subtraction
    // from wrapping to a huge unsigned value.
    if (inButton == 0)
        return std::nullopt;
    return static_cast<uint32_t>(inButton - 1);
}
} // namespace

std::optional<int32_t> TabUtils::ComparisonCode(const std::string& inOperator)
{
    // These codes do not follow the order of the operator box, where ">=" is the second item but
    // has code 2 here. Look operators up by text, never by item id.
    static const std::pair<const char*, int32_t> kCodes[] = {{"==", 0}, {"<=", 1}, {">=", 2},
                                                             {"<", 3},  {">", 4},  {"!=", 5}};
    for (const auto& [text, code] : kCodes)
        if (inOperator == text)
            return code;
    // "=", "New" and an empty text end here, since the whole string has to match.
    return std::nullopt;
}

TabUtils::TabUtils(SoundDesignerModeController& inController) : mController(inController)
{
    for (juce::Label* label : {&mAffixLabel, &mNamesLabel, &mInstrumentLabel, &mResetLabel,
                               &mRenameLabel, &mParameterLabel, &mDesignerLabel})
        addAndMakeVisible(*label);

    addAndMakeVisible(mAffixText);
    mPosition.addItem("Prefix", 1);
    mPosition.addItem("Suffix", 2);
    mPosition.setSelectedId(1, juce::dontSendNotification);
    mAction.addItem("Add", 1);
    mAction.addItem("Remove", 2);
    mAction.setSelectedId(1, juce::dontSendNotification);

    // JUCE reserves item id 0 for "nothing selected", so each row is offered as row + 1, up to id
    // 104 for row 103. Rows without a name leave a gap in the ids rather than shifting later ones.
    for (int32_t row = 0; row <= kLastInstrumentChooserRow; ++row)
    {
        const std::string name = GetCatalogueName(row);
        if (!name.empty())
            mInstrument.addItem(juce::String::fromUTF8(name.c_str()), row + 1);
    }
    mInstrument.setTextWhenNothingSelected("Instrument");
    // Row 0 has no name: nothing is selected.
    mInstrument.setSelectedId(1, juce::dontSendNotification);

    mOperator.addSectionHeading("Get");
    // The comparisons take ids 1 to 6, which is why the two setting entries below continue at 7
    // and 8.
    int id = 1;
    for (const char* text : {"==", ">=", "<=", ">", "<", "!="})
        mOperator.addItem(text, id++);
    mOperator.addSeparator();
    mOperator.addSectionHeading("Set");
    mOperator.addItem("=", 7);
    mOperator.addItem("New", 8);
    mOperator.addListener(this);

    for (juce::ComboBox* box : {&mPosition, &mAction, &mOperator, &mInstrument})
    {
        box->setJustificationType(juce::Justification::centred);
        addAndMakeVisible(*box);
    }

    mDesigner.addItem("ALL", 1);
    mDesigner.addSeparator();
    // A failure while reading the presets is reported and construction goes on, leaving a usable
    // tab whose designer box may hold "ALL" alone.
    try
    {
        // The set merges presets with the same designer and sorts the names for the box.
        std::set<std::string> designers;
        for (const PresetDataId& preset : mController.GetAllPresets())
            designers.insert(preset.mSoundDesigner);
        // Id 1 belongs to "ALL". With the names "", "A" and "B", the empty one uses up 2, and "A"
        // and "B" are offered as 3 and 4.
        int designerId = 2;
        for (const std::string& designer : designers)
        {
            // An empty name keeps its id but is not offered.
            if (!designer.empty())
                mDesigner.addItem(juce::String::fromUTF8(designer.c_str()), designerId);
            ++designerId;
        }
    }
    catch (const std::exception& error)
    {
        mController.ReportFailure("A utilities tab action failed", error);
    }
    mDesigner.addListener(this);
    addAndMakeVisible(mDesigner);

    mParameter = std::make_unique<TypeaheadEditor>(mController);
    mParameter->SetPart(0);
    addAndMakeVisible(*mParameter);
    // Starts with the numeric restrictions because the first operator selected below is a
    // comparison.
    mValue.setInputRestrictions(kFilterLength, kFilterCharacters);
    addAndMakeVisible(mValue);

    // Every button given mLook here must also be reset in the destructor.
    const auto setUp = [this](juce::TextButton& ioButton, juce::uint32 inColour)
    {
        ioButton.setColour(juce::TextButton::buttonColourId, juce::Colour(inColour));
        ioButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        ioButton.setLookAndFeel(&mLook);
        ioButton.addListener(this);
        addAndMakeVisible(ioButton);
    };
    for (juce::TextButton* button :
         {&mAffixOk, &mCapitalize, &mInstrumentSet, &mReformat, &mParameterGo})
        setUp(*button, 0xFF008000);
    for (int k = 0; k < 5; ++k)
    {
        setUp(mReset[k], 0xFF008000);
        setUp(mRename[k], 0xFF008000);
    }
    setUp(mCheck, 0xFF47464D);
    setUp(mResetList, 0xFFFFA500);

    // The first choice tells the tab once, after construction: filter mode.
    mOperator.setSelectedId(1, juce::sendNotificationAsync);
}

// JUCE expects a look-and-feel to have no users left when it is destroyed, so the buttons let go
// of mLook before the members are torn down.
TabUtils::~TabUtils()
{
    mOperator.removeListener(this);
    mDesigner.removeListener(this);
    for (juce::TextButton* button : {&mAffixOk, &mCapitalize, &mInstrumentSet, &mReformat,
                                     &mParameterGo, &mCheck, &mResetList})
        button->setLookAndFeel(nullptr);
    for (int k = 0; k < 5; ++k)
    {
        mReset[k].setLookAndFeel(nullptr);
        mRename[k].setLookAndFeel(nullptr);
    }
}

void TabUtils::paint(juce::Graphics& ioGraphics)
{
    ioGraphics.fillAll(juce::Colour(kBackground));
    ioGraphics.setColour(juce::Colour(0xFFFFFFFF));
    // One eighth of the height equals four layout units of resized(), so the line runs along the
    // top of the instrument row, apart from rounding.
    ioGraphics.drawLine(0.f, 0.125f * static_cast<float>(getHeight()),
                        static_cast<float>(getWidth()), 0.125f * static_cast<float>(getHeight()),
                        static_cast<float>(kLineThickness));
}

void TabUtils::resized()
{
    const int W = getWidth();
    // The vertical unit: a height of 640 gives 20 pixels, and the rows are placed at multiples of
    // it.
    const int d = getHeight() / 32;
    // Every width is limited to the room left in its row.
    const auto put = [W](juce::Component& ioChild, int inX, int inY, int inWidth, int inHeight)
    { ioChild.setBounds(inX, inY, std::max(0, std::min(inWidth, W - inX)), inHeight); };
    const int w5 = W / 5;
    const int w10 = W / 10;
    const int w4 = W / 4;
    const int w20 = W / 20;

    put(mAffixLabel, 0, 0, w5, d);
    put(mAffixText, w5, 0, w10 + w5, d);
    put(mPosition, W / 2, 0, w5, d);
    put(mAction, W / 2 + w5, 0, w5, d);
    put(mAffixOk, W / 2 + 2 * w5, 0, w10, d);

    put(mNamesLabel, 0, 2 * d, w5, d);
    put(mCapitalize, W / 2, 2 * d, w10, d);

    put(mInstrumentLabel, 0, 4 * d, w5, d);
    put(mInstrument, W / 2, 4 * d, 2 * w5, d);
    put(mInstrumentSet, W / 2 + 2 * w5, 4 * d, w10, d);

    put(mResetLabel, 10, 8 * d, w4, d);
    put(mRenameLabel, 10, 10 * d, w4, d);
    for (int k = 0; k < 5; ++k)
    {
        // Multiplying before halving limits the rounding loss: at a width of 150, w10 is 15 and
        // the fifth button is offset by 30, where four times w20 would give 28.
        put(mReset[k], w4 + (k * w10) / 2, 8 * d, w20, d);
        put(mRename[k], w4 + (k * w10) / 2, 10 * d, w20, d);
    }
    put(mReformat, w4 + 3 * w10, 10 * d, (3 * w10) / 2, d);

    put(mParameterLabel, 0, 12 * d, W, d + 4);
    // The label above is 4 pixels taller than a unit, so this row starts 4 pixels lower to clear
    // it.
    const int row = 13 * d + 4;
    put(mCheck, 0, row, w10, d);
    put(*mParameter, w10, row, w5, d);
    put(mOperator, w10 + w5, row, w5, d);
    put(mValue, w10 + 2 * w5, row, w5, d);
    put(mParameterGo, w10 + 3 * w5, row, w10, d);
    put(mResetList, 2 * w10 + 3 * w5, row, w10, d);

    put(mDesignerLabel, 0, 19 * d + 4, w5, d);
    put(mDesigner, w5, 19 * d + 4, w5, d);
}

// Keeps the button text and the value field in step with the operator. A length of 0 and an empty
// character set mean no restriction in JUCE. New restrictions apply to later typing and leave the
// present text alone, so StartParameterAction still checks the number itself.
void TabUtils::ApplyOperatorMode()
{
    const juce::String text = mOperator.getText();
    mSetMode = text == "=" || text == "New";
    mParameterGo.setButtonText(mSetMode ? "SET" : "GET");
    if (mSetMode)
        mValue.setInputRestrictions(0, {});
    else
        mValue.setInputRestrictions(kFilterLength, kFilterCharacters);
}

void TabUtils::comboBoxChanged(juce::ComboBox* inBox)
{
    try
    {
        if (inBox == &mOperator)
            ApplyOperatorMode();
        else if (inBox == &mDesigner)
        {
            // Copied here because the task may run after the selection has changed.
            const std::string designer = mDesigner.getText().toStdString();
            SoundDesignerModeController& controller = mController;
            controller.RunTask(
                [&controller, designer] { controller.FilterBySoundDesigner(designer); }, true);
        }
    }
    catch (const std::exception& error)
    {
        mController.ReportFailure("A utilities tab action failed", error);
    }
}

void TabUtils::buttonClicked(juce::Button* inButton)
{
    SoundDesignerModeController& controller = mController;
    try
    {
        if (inButton == &mAffixOk)
        {
            // Anything other than id 2 counts as the first choice, so the fallback is "Prefix"
            // and, below, "Add".
            const bool prefix = mPosition.getSelectedId() != 2;
            const bool add = mAction.getSelectedId() != 2;
            const std::string affix = mAffixText.getText().toStdString();
            controller.RunTask([&controller, prefix, add, affix]
                               { controller.SetNameAffix(prefix, add, affix); },
                               true);
        }
        else if (inButton == &mCapitalize)
            controller.RunTask([&controller] { controller.CapitalizeNames(); }, true);
        else if (inButton == &mInstrumentSet)
        {
            // A negative lookup result becomes 0 before the cast; -1 would otherwise turn into
            // 4294967295.
            const auto id = static_cast<uint32_t>(
                std::max(0, GetInstrumentIdFromName(mInstrument.getText().toStdString())));
            controller.RunTask([&controller, id] { controller.SetInstrumentId(id); }, true);
        }
        else if (inButton == &mReformat)
            controller.RunTask([&controller] { controller.ReformatMacros(); }, true);
        else if (inButton == &mCheck)
            Check();
        else if (inButton == &mResetList)
            RefreshResultList();
        else if (inButton == &mParameterGo)
            StartParameterAction();
        else
            for (int k = 0; k < 5; ++k)
            {
                // The same k addresses both rows of macro buttons, but a reset runs at once while
                // a rename goes through a task.
                if (inButton == &mReset[k])
                    ResetMacrosNow(MacroButtonChoice(k));
                else if (inButton == &mRename[k])
                {
                    const std::optional<uint32_t> macro = MacroButtonChoice(k);
                    controller.RunTask([&controller, macro] { controller.RenameMacros(macro); },
                                       true);
                }
            }
    }
    catch (const std::exception& error)
    {
        controller.ReportFailure("A utilities tab action failed", error);
    }
}

void TabUtils::ResetMacrosNow(std::optional<uint32_t> inMacro)
{
    // On the message thread: the direct run ends idle and tells the observers, so later tasks of
    // every tab can start.
    SoundDesignerModeController& controller = mController;
    controller.RunTask([&controller, inMacro] { controller.ResetMacros(inMacro); }, false);
}

void TabUtils::Check()
{
    // The check has to come before the question on the next line, which picks the message.
    mController.CheckSameInstrument();
    if (mController.AreAllSameInstrument())
        mController.SetStatus(kStatusDone, "All presets shared the same instrument");
    else
        mController.SetStatus(kStatusFailure, "All presets doesnt share the same instrument");
    // The bar's timer may have stopped after its fade: the message is shown now.
    mController.ShowStatus();
}

void TabUtils::RefreshResultList()
{
    IPresetManager& manager = mController.GetPresetManager();
    // The exception reaches buttonClicked, which reports it; testing first avoids asking for a
    // browser controller that is not there.
    if (!manager.HasPresetBrowserController())
        throw std::runtime_error(SoundDesignerModeController::kBrowserMissingMessage);
    manager.GetPresetBrowserController().RefreshPresetList(false, false);
}

void TabUtils::StartParameterAction()
{
    // Comes first, so without a preset browser the action stops before any task starts.
    RefreshResultList();
    const std::string op = mOperator.getText().toStdString();
    const std::string name = mParameter->GetText();
    const std::string value = mValue.getText().toStdString();
    SoundDesignerModeController& controller = mController;
    // Setting branches off before the number check because its value may be any text, which is
    // passed on unconverted.
    if (op == "=" || op == "New")
    {
        const bool create = op == "New";
        controller.RunTask([&controller, name, value, create]
                           { controller.SetParameterValue(name, value, create); },
                           true);
        return;
    }
    // No task starts for a bad number, so the status is set first and the observers are then told
    // by hand that the action has ended.
    if (!IsFloatString(value))
    {
        controller.SetStatus(kStatusFailure, "Wrong value");
        controller.NotifyTaskEnded();
        controller.ShowStatus();
        return;
    }
    // For ">=" and "0.5" the filter receives code 2 and threshold 0.5; an operator without a code
    // ends the action silently.
    const std::optional<int32_t> code = ComparisonCode(op);
    if (!code)
        return;
    // A number too large for a float makes stof throw, which buttonClicked catches and reports.
    const float threshold = std::stof(value);
    controller.RunTask([&controller, name, kind = *code, threshold]
                       { controller.FilterByParameterValue(name, kind, threshold); },
                       true);
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
