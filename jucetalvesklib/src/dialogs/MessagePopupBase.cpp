#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"

#include <cmath>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

namespace Talvesk::JuceTalveskLib::Dialogs
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/dialogs/MessagePopupBase";
constexpr int32_t kDefaultJustification = 36;
} // namespace

MessagePopupBase::MessagePopupBase(const std::string& inName, uint8_t inFlags)
    : ATopLevelComponent(inName, inFlags)
{
    mCheckBoxAction = [] { return true; };
    for (ButtonEntry& entry : mButtons)
        entry.mAction = [] { return true; };
}

MessagePopupBase::~MessagePopupBase()
{
    for (ButtonEntry& entry : mButtons)
        if (entry.mButton != nullptr)
            entry.mButton->RemoveListener(this);
}

const char* MessagePopupBase::TitleOfKind(int32_t inKind)
{
    switch (inKind)
    {
    case kSave:
        return "Save";
    case kDelete:
        return "Delete";
    case kError:
        return "Error";
    case kWarning:
        return "Warning";
    default:
        return "Info";
    }
}

const char* MessagePopupBase::IconOfKind(int32_t inKind)
{
    // Characters of the product font's private use area.
    switch (inKind)
    {
    case kSave:
        return "\xEE\xA8\x9C"; // U+EA1C
    case kDelete:
        return "\xEE\xA8\x8A"; // U+EA0A
    default:
        return "\xEE\xA4\x8E"; // U+E90E
    }
}

IButton* MessagePopupBase::FindButton(const std::string& inName)
{
    return dynamic_cast<IButton*>(GetChild(inName, true));
}

void MessagePopupBase::Init()
{
    const std::string name = getName().toStdString();
    if (name.find(GetTypeName()) == std::string::npos)
        throw CException("Popup title must have the format \"<some optional string> " +
                             GetTypeName() + "\"",
                         kSource, __LINE__);
    mTitle = GetChild(name + " Title", true);
    mTitleIcon = GetChild(name + " Title Icon", true);
    mMessage = GetChild(name + " Message", true);
    if (mTitle == nullptr || mMessage == nullptr)
        throw CException("Missing mandatory component in IMessagePopup", kSource, __LINE__);
    mSeparator = GetChild(name + " Separator", true);
    mExtraHeight = getHeight() - mMessage->getHeight();
    mCheckBoxContainer = GetChild(name + " Checkbox Container", true);
    if (mCheckBoxContainer != nullptr)
    {
        mCheckBox = FindButton(name + " Checkbox");
        mCheckBoxText = GetChild(name + " Checkbox Text", true);
    }
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        IButton* button = FindButton(name + " Buttons " + std::to_string(i + 1));
        mButtons[static_cast<size_t>(i)].mButton = button;
        if (button != nullptr)
            button->AddListener(this);
    }
    SetType(6);
}

void MessagePopupBase::SetButtonText(IButton& ioButton, const std::string& inText)
{
    ioButton.SetText(inText);
    ioButton.repaint();
}

void MessagePopupBase::ShowButton(IButton& ioButton, bool inShown)
{
    if (inShown)
        ioButton.Show();
    else
        ioButton.Hide();
    ioButton.setVisible(inShown);
}

void MessagePopupBase::SetTitleText(const std::string& inText)
{
    if (mTitle != nullptr)
        mTitle->SetText(inText);
}

std::string MessagePopupBase::GetTitleText() const
{
    return mTitle != nullptr ? mTitle->GetText() : std::string();
}

void MessagePopupBase::SetType(int32_t inKind)
{
    if (mTitle != nullptr)
    {
        mTitle->SetText(TitleOfKind(inKind));
        if (mTitleIcon != nullptr)
            mTitleIcon->SetText(IconOfKind(inKind));
    }
    if (mMessage != nullptr)
    {
        mMessage->setVisible(false);
        mMessage->SetText("");
        FitToMessage(juce::String());
    }
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        ButtonEntry& entry = mButtons[i];
        if (entry.mButton != nullptr)
        {
            SetButtonText(*entry.mButton, i == 0 ? "Ok" : "");
            ShowButton(*entry.mButton, true);
        }
        entry.mAction = [] { return true; };
        entry.mCloses = true;
    }
    mCheckBoxActive = false;
    if (mCheckBoxContainer != nullptr)
        mCheckBoxContainer->setVisible(false);
    if (mCheckBoxText != nullptr)
        mCheckBoxText->SetText("");
    mCheckBoxAction = [] { return true; };
    mCheckBoxButtons.clear();
    // One "Ok": every button after the first one that exists is hidden.
    bool firstSeen = false;
    for (ButtonEntry& entry : mButtons)
    {
        if (entry.mButton == nullptr)
            continue;
        if (firstSeen)
            ShowButton(*entry.mButton, false);
        firstSeen = true;
    }
}

void MessagePopupBase::OnButtonClicked(SmartComponent* inClicked)
{
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        ButtonEntry& entry = mButtons[i];
        if (entry.mButton == nullptr || static_cast<SmartComponent*>(entry.mButton) != inClicked)
            continue;
        const bool result = entry.mAction ? entry.mAction() : true;
        const bool close = entry.mCloses && result;
        if (mCheckBoxActive && mCheckBox != nullptr && mCheckBox->GetToggleState())
        {
            const auto index = static_cast<int32_t>(i);
            for (int32_t listed : mCheckBoxButtons)
                if (listed == index)
                {
                    if (mCheckBoxAction)
                        mCheckBoxAction();
                    break;
                }
        }
        if (close)
            Hide();
        return;
    }
}

float MessagePopupBase::MeasureTextHeight(const juce::String& inText) const
{
    if (mMessage == nullptr)
        return 0.0f;
    const TextDrawable& text = mMessage->GetTextDrawable();
    int32_t justification = text.GetJustification();
    justification &= juce::Justification::horizontallyJustified |
                     juce::Justification::horizontallyCentred | juce::Justification::left |
                     juce::Justification::right;
    if (justification == 0)
        justification = kDefaultJustification;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(text.GetFont(), inText, 0.0f, 0.0f,
                            static_cast<float>(mMessage->getWidth()),
                            juce::Justification(justification));
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

void MessagePopupBase::FitToMessage(const juce::String& inText)
{
    if (!mAutoResize || mMessage == nullptr)
        return;
    mResizing = true;
    const auto messageHeight = static_cast<int32_t>(
        static_cast<float>(mExtraHeight) * 0.15f + MeasureTextHeight(inText));
    mMessage->setSize(mMessage->getWidth(), messageHeight);
    std::array<int32_t, kButtonCount> distances{};
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].mButton != nullptr)
            distances[i] = getHeight() - mButtons[i].mButton->getY();
    setSize(getWidth(), messageHeight + mExtraHeight);
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        parent->SetChildBounds(this, getX(), getY(), getWidth(), getHeight());
    UpdateDrawableBounds();
    const auto record = [this](SmartComponent* inChild)
    {
        if (inChild != nullptr)
            SetChildBounds(inChild, inChild->getX(), inChild->getY(), inChild->getWidth(),
                           inChild->getHeight());
    };
    record(mTitle);
    record(mSeparator);
    record(mMessage);
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        IButton* button = mButtons[i].mButton;
        if (button == nullptr)
            continue;
        button->setTopLeftPosition(button->getX(), getHeight() - distances[i]);
        record(button);
    }
    mResizing = false;
    repaint();
}

void MessagePopupBase::LayoutChildren()
{
    if (mResizing)
        return;
    ATopLevelComponent::LayoutChildren();
    mExtraHeight = getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void MessagePopupBase::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    Widgets::GuardUi("MessagePopup button", [&] { OnButtonClicked(&inComponent); });
}

void MessagePopupBase::SetMessageTextVisible(bool inVisible)
{
    if (mMessage != nullptr)
        mMessage->setVisible(inVisible);
}

void MessagePopupBase::SetMessageText(const std::string& inText)
{
    if (mMessage != nullptr)
        mMessage->SetText(inText);
}

void MessagePopupBase::FitToMessage(const std::string& inText)
{
    FitToMessage(juce::String::fromUTF8(inText.c_str()));
}

bool MessagePopupBase::HasRow(int32_t inRow) const
{
    return inRow >= 0 && inRow < kButtonCount &&
           mButtons[static_cast<size_t>(inRow)].mButton != nullptr;
}

void MessagePopupBase::SetRowText(int32_t inRow, const std::string& inText)
{
    if (HasRow(inRow))
        SetButtonText(*mButtons[static_cast<size_t>(inRow)].mButton, inText);
}

void MessagePopupBase::SetRowVisible(int32_t inRow, bool inVisible)
{
    if (HasRow(inRow))
        ShowButton(*mButtons[static_cast<size_t>(inRow)].mButton, inVisible);
}

void MessagePopupBase::SetRowCallback(int32_t inRow, RowCallback inCallback, bool inCloses)
{
    if (inRow < 0 || inRow >= kButtonCount)
        return;
    ButtonEntry& entry = mButtons[static_cast<size_t>(inRow)];
    entry.mAction = std::move(inCallback);
    entry.mCloses = inCloses;
}
} // namespace Talvesk::JuceTalveskLib::Dialogs
