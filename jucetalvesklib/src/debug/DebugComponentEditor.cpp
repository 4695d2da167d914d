#include "jucetalvesklib/src/debug/DebugComponentEditor.h"

#include <algorithm>
#include <cstdio>

#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
constexpr int32_t kLeftJustified = 1;
constexpr juce::uint32 kToolButtonOnColour = 0xFF00BCFAu;
constexpr int32_t kRowsTop = 50;
constexpr int32_t kRowX = 50;
constexpr int32_t kRowMinWidth = 350;
constexpr int32_t kRowHeight = 40;

juce::Colour NamedColour(const std::string& inName)
{
    return AColour::GetInstance()->GetColour(inName);
}
} // namespace

void SetupTitleLabel(SmartComponent& ioLabel, SmartComponent& ioParent, const std::string& inText)
{
    auto& text = ioLabel.GetTextDrawable();
    text.SetTextColour(NamedColour("popupmenu-text"));
    text.SetJustification(kLeftJustified);
    text.SetFontSize(16.0f);
    ioLabel.SetText(inText);
    ioParent.addAndMakeVisible(ioLabel);
}

std::unique_ptr<Button> MakeToolButton(SmartComponent& ioParent,
                                       ISmartComponentListener& inListener,
                                       const std::string& inName, const std::string& inText,
                                       bool inToggle)
{
    auto button = std::make_unique<Button>(inName, inToggle);
    button->SetText(inText);
    button->SetInactiveColour(NamedColour("popupmenu-bg"));
    button->SetToggleColour(juce::Colour(kToolButtonOnColour));
    button->GetTextDrawable().SetTextColour(NamedColour("popupmenu-text"));
    button->AddListener(&inListener);
    ioParent.addAndMakeVisible(*button);
    return button;
}

ComponentAttributeEditor::ComponentAttributeEditor(const std::string& inAttribute)
    : SmartComponent(inAttribute), mLabel(inAttribute + "_label"), mEditor(juce::String(), 0)
{
    auto& text = mLabel.GetTextDrawable();
    text.SetTextColour(NamedColour("popupmenu-text"));
    text.SetJustification(kLeftJustified);
    mLabel.SetText(inAttribute);
    mLabel.setBounds(0, 0, 100, 40);
    mEditor.setBounds(100, 10, 250, 20);
    addAndMakeVisible(mLabel);
    addAndMakeVisible(mEditor);
}

DebugComponentEditor::DebugComponentEditor(const std::string& inName)
    : ISmartComponentListener(inName), SmartComponent(inName)
{
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (mEdited != nullptr)
        mEdited->RemoveListener(this);
}

void DebugComponentEditor::SetEditedComponent(SmartComponent* inComponent)
{
    if (mEdited != nullptr && inComponent == nullptr)
    {
        mEdited->RemoveListener(this);
        mEdited = nullptr;
    }
    else
    {
        mEdited = inComponent;
        if (mEdited != nullptr)
            mEdited->AddListener(this);
    }
    RefreshFromComponent();
}

ComponentAttributeEditor* DebugComponentEditor::GetRow(const std::string& inName) const
{
    for (const auto& row : mRows)
        if (row->getName().toStdString() == inName)
            return row.get();
    return nullptr;
}

int32_t DebugComponentEditor::EvaluateAttributeRow(const std::string& inName) const
{
    const ComponentAttributeEditor* row = GetRow(inName);
    if (row == nullptr)
        return 0;
    const std::string text = row->GetEditor().getText().toStdString();
    if (text.empty())
        return 0;
    return static_cast<int32_t>(ArithmeticExpression::Evaluate(text));
}

ComponentAttributeEditor& DebugComponentEditor::AddRow(const std::string& inName)
{
    mRows.push_back(std::make_unique<ComponentAttributeEditor>(inName));
    addAndMakeVisible(*mRows.back());
    return *mRows.back();
}

void DebugComponentEditor::SetRowText(const std::string& inName, const std::string& inText)
{
    if (ComponentAttributeEditor* row = GetRow(inName))
        row->GetEditor().setText(inText, true);
}

void DebugComponentEditor::LayoutTitleAndRows(SmartComponent& ioTitle)
{
    ioTitle.setBounds(25, 0, getWidth(), 50);
    int32_t y = kRowsTop;
    for (const auto& row : mRows)
    {
        row->setBounds(kRowX, y, std::max(row->getWidth(), kRowMinWidth), kRowHeight);
        y += row->getHeight();
    }
}

// ---- mover -----------------------------------------------------------------------------------

SmartComponentMover::SmartComponentMover(const std::string& inName)
    : DebugComponentEditor(inName), mTitle(inName + "_title")
{
    for (const char* row : {"title", "x", "y", "w", "h"})
        AddRow(row).GetEditor().addListener(this);
    SetupTitleLabel(mTitle, *this, "Component Mover");
}

SmartComponentMover::~SmartComponentMover()
{
    for (const auto& row : mRows)
        row->GetEditor().removeListener(this);
}

void SmartComponentMover::RefreshFromComponent()
{
    if (mEdited == nullptr)
    {
        for (const char* row : {"title", "x", "y", "w", "h"})
            SetRowText(row, {});
        return;
    }
    SetRowText("title", mEdited->getName().toStdString());
    SetRowText("x", std::to_string(mEdited->getX()));
    SetRowText("y", std::to_string(mEdited->getY()));
    SetRowText("w", std::to_string(mEdited->getWidth()));
    SetRowText("h", std::to_string(mEdited->getHeight()));
}

void SmartComponentMover::OnMouseDown(SmartComponent&, const juce::MouseEvent& inEvent)
{
    if (mEdited != nullptr)
    {
        if (inEvent.mods.isShiftDown())
        {
            setWantsKeyboardFocus(true);
            grabKeyboardFocus();
            mDragStartX = mEdited->getX();
            mDragStartY = mEdited->getY();
        }
        else
        {
            // The toolkit hands the focus on, as for any component that does not want it.
            setWantsKeyboardFocus(false);
            grabKeyboardFocus();
        }
    }
    RefreshFromComponent();
}

void SmartComponentMover::OnMouseDrag(SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (!inEvent.mods.isShiftDown())
        return;
    if (auto* parent = dynamic_cast<SmartComponent*>(inComponent.getParentComponent()))
    {
        const juce::Point<int> delta = (inEvent.position - inEvent.mouseDownPosition).roundToInt();
        const int32_t x = std::max(
            std::min(mDragStartX + delta.x, parent->getWidth() - inComponent.getWidth()), 0);
        const int32_t y = std::max(
            std::min(mDragStartY + delta.y, parent->getHeight() - inComponent.getHeight()), 0);
        inComponent.setBounds(x, y, inComponent.getWidth(), inComponent.getHeight());
        parent->SetChildBounds(&inComponent, x, y, inComponent.getWidth(), inComponent.getHeight());
    }
    RefreshFromComponent();
}

bool SmartComponentMover::keyPressed(const juce::KeyPress& inKey)
{
    if (mEdited == nullptr)
        return false;
    int32_t dx = 0;
    int32_t dy = 0;
    if (inKey.isKeyCode(juce::KeyPress::upKey))
        dy = -1;
    else if (inKey.isKeyCode(juce::KeyPress::downKey))
        dy = 1;
    else if (inKey.isKeyCode(juce::KeyPress::leftKey))
        dx = -1;
    else if (inKey.isKeyCode(juce::KeyPress::rightKey))
        dx = 1;
    else
        return false;
    juce::Component* parent = mEdited->getParentComponent();
    const int32_t parentWidth = parent != nullptr ? parent->getWidth() : 0;
    const int32_t parentHeight = parent != nullptr ? parent->getHeight() : 0;
    const int32_t x =
        std::max(std::min(mEdited->getX() + dx, parentWidth - mEdited->getWidth()), 0);
    const int32_t y =
        std::max(std::min(mEdited->getY() + dy, parentHeight - mEdited->getHeight()), 0);
    mEdited->setBounds(x, y, mEdited->getWidth(), mEdited->getHeight());
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
        smartParent->SetChildBounds(mEdited, x, y, mEdited->getWidth(), mEdited->getHeight());
    return true;
}

void SmartComponentMover::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mEdited == nullptr)
        return;
    try
    {
        const int32_t x = EvaluateAttributeRow("x");
        const int32_t y = EvaluateAttributeRow("y");
        const int32_t w = EvaluateAttributeRow("w");
        const int32_t h = EvaluateAttributeRow("h");
        mEdited->setBounds(x, y, w, h);
    }
    catch (const std::exception& inError)
    {
        // A mistyped field leaves the component where it is.
        TLOG("gui", eLogWarning, "Component mover: " << inError.what());
    }
}

void SmartComponentMover::LayoutChildren()
{
    LayoutTitleAndRows(mTitle);
}

// ---- parameter editor ------------------------------------------------------------------------

SmartComponentParamEditor::SmartComponentParamEditor(const std::string& inName)
    : DebugComponentEditor(inName), mTitle(inName + "_title")
{
    AddRow("param");
    AddRow("val");
    AddRow("display_name").GetEditor().addListener(this);
    SetupTitleLabel(mTitle, *this, "Param Editor");
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    if (ComponentAttributeEditor* row = GetRow("display_name"))
        row->GetEditor().removeListener(this);
}

void SmartComponentParamEditor::RefreshFromComponent()
{
    std::string name;
    std::string value;
    std::string displayName;
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(mEdited);
    if (view != nullptr && view->GetParamCount() > 0 &&
        view->GetParamSlots().front().mController != nullptr)
    {
        const int32_t id = view->GetParamSlots().front().mParamId;
        name = view->GetParamName(id);
        const auto recorded = mDisplayNames.find(name);
        displayName =
            recorded != mDisplayNames.end() ? recorded->second : view->GetParamDisplayName(id);
        char text[64];
        std::snprintf(text, sizeof(text), "%.4f",
                      static_cast<double>(view->GetParamSlots().front().mController->GetValue()));
        value = text;
        mCurrentParamName = name;
    }
    SetRowText("param", name);
    SetRowText("val", value);
    SetRowText("display_name", displayName);
}

void SmartComponentParamEditor::RecordDisplayName()
{
    if (mEdited == nullptr || mCurrentParamName.empty())
        return;
    if (ComponentAttributeEditor* row = GetRow("display_name"))
        // The first name given to a parameter is the one kept.
        mDisplayNames.emplace(mCurrentParamName, row->GetEditor().getText().toStdString());
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor&)
{
    RecordDisplayName();
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor&)
{
    RecordDisplayName();
}

void SmartComponentParamEditor::LayoutChildren()
{
    for (const auto& row : mRows)
        addAndMakeVisible(*row);
    LayoutTitleAndRows(mTitle);
}
} // namespace Talvesk::JuceTalveskLib::Debug
