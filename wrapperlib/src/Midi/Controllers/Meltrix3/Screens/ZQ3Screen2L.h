#pragma once
// The ZQ3 pages drawn as two text lines with optional icons: the generic screen, the page of
// browsed presets, the pages on which the encoder edits one of several settings (keyboard
// settings; the edit-preset page builds on the same base) and the short-lived popups that
// report a moved parameter, the split point or a part's octave or transposition.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexScreen.h"

namespace Talvesk::WrapperLib
{
class SysexShared;

class ZQ3Screen2L : public SysexScreen
{
public:
    static constexpr int kSplitShortcutTimer = 1;
    static constexpr int kSplitShortcutDelayMs = 250;

    ZQ3Screen2L(std::string inName, OutputHWManager& inManager);

    void timerCallback(int inTimerId) override;
    void UpdateScreenContent(bool inDisplay) override { (void)inDisplay; }

    // "text-l1", "text-l2", "color-l1", "color-l2", "icon-left", "icon-right".
    void ReadScreenAttributes(const rapidxml::xml_node<char>& inNode, const SysexShared& inShared);

    // Line 0 or 1, cut before the first line feed; other indices are logged.
    void SetLineText(int inLine, const std::string& inText);
    void SetLineColour(int inLine, uint32_t inColour, bool inHasColour);
    ZQ3Format::TextLine GetLine(int inLine) const;
    void SetIcons(std::optional<ZQ3Format::Icon> inLeft, std::optional<ZQ3Format::Icon> inRight)
    {
        mLeftIcon = inLeft;
        mRightIcon = inRight;
    }
    std::optional<ZQ3Format::Icon> GetLeftIcon() const { return mLeftIcon; }
    std::optional<ZQ3Format::Icon> GetRightIcon() const { return mRightIcon; }
    void SetSelectedIcon(uint16_t inIcon) { mSelectedIcon = inIcon; }
    uint16_t GetSelectedIcon() const { return mSelectedIcon; }
    void SetParameterLayout(bool inOn) { mParameterLayout = inOn; }
    bool IsSplitShortcutShown() const { return mSplitShortcutShown; }
    // The screen's message as DisplayImpl sends it.
    ZQ3Format::Bytes BuildMessage() const;

protected:
    void DisplayImpl() override;

private:
    void OnSplitShortcut(int inHeld);

    bool mSplitShortcutShown = false;
    std::array<ZQ3Format::TextLine, 2> mLines;
    std::optional<ZQ3Format::Icon> mLeftIcon;
    std::optional<ZQ3Format::Icon> mRightIcon;
    uint16_t mSelectedIcon = 0;
    bool mParameterLayout = false;
};

class ZQ3BrowsePresetsScreen : public ZQ3Screen2L
{
public:
    ZQ3BrowsePresetsScreen(std::string inName, OutputHWManager& inManager);

    void UpdateScreenContent(bool inDisplay) override;
    bool HandleEvent(const HardwareEvent& inEvent) override;
    void UpdatePresetNameLine();
    void UpdateLines();
    void SetHotswapSlot(bool inOn) { mHotswapSlot = inOn; }

private:
    bool mHotswapSlot = false;
    boost::signals2::scoped_connection mPresetShown;
    boost::signals2::scoped_connection mPresetsScreen;
};

// A page of a fixed number of controls; each has an active parameter (0 none) and a value
// text, and the encoder is swallowed while the active control is idle.
class ZQ3ParamControlScreen : public ZQ3Screen2L
{
public:
    ZQ3ParamControlScreen(std::string inName, OutputHWManager& inManager);

    void OnAllComponentsBuilt(SysexShared& ioShared) override;
    bool HandleEvent(const HardwareEvent& inEvent) override;

    virtual int GetActiveControl() const = 0;
    virtual int GetControlCount() const = 0;
    virtual void SetActiveControl(int inIndex) = 0;
    // 5 for an index out of range.
    virtual int GetControlActiveParam(int inIndex) const = 0;
    virtual int GetParamCount() const { return 5; }
    virtual void SetControlActiveParam(int inIndex, int inParam) = 0;
    virtual bool IsControlIdle(int inIndex) const = 0;
    virtual std::string GetControlValueText(int inIndex) const = 0;
    virtual void SetControlValueText(int inIndex, const std::string& inText) = 0;
    virtual std::string GetParamName(int inIndex, int inParam) const = 0;

    void SetBackLeavesPage(bool inOn) { mBackLeavesPage = inOn; }

protected:
    // The two lines of a page in its parameter form (value and name) or its title form.
    void ShowParameterLines(const std::string& inValue, const std::string& inName);
    void ShowTitleLines(ZQ3Format::Icon inIcon, const std::string& inTitle,
                        const std::string& inSubtitle);

private:
    ZQ3Format::TextLine mSavedLine1;
    ZQ3Format::TextLine mSavedLine2;
    bool mBackLeavesPage = true;
};

// Two controls, one per part: low key, high key, transposition, octave.
class ZQ3KeyboardSettingsScreen : public ZQ3ParamControlScreen
{
public:
    using ZQ3ParamControlScreen::ZQ3ParamControlScreen;

    void UpdateScreenContent(bool inDisplay) override;
    int GetActiveControl() const override { return mActiveControl; }
    int GetControlCount() const override { return 2; }
    void SetActiveControl(int inIndex) override;
    int GetControlActiveParam(int inIndex) const override;
    void SetControlActiveParam(int inIndex, int inParam) override;
    bool IsControlIdle(int inIndex) const override;
    std::string GetControlValueText(int inIndex) const override;
    void SetControlValueText(int inIndex, const std::string& inText) override;
    std::string GetParamName(int inIndex, int inParam) const override;

private:
    int mActiveControl = 0;
    std::array<int, 2> mActiveParams{};
    std::array<std::string, 2> mValueTexts;
};

class ZQ3Popup : public ZQ3Screen2L
{
public:
    enum Type : int
    {
        kPlain = 0,
        kParamValue = 1,
        kSplitPoint = 2,
        kTransposition = 3,
    };
    // A colour text that is no hexadecimal number.
    static constexpr uint32_t kFallbackValueColour = 0xFFFFFFFF;

    ZQ3Popup(std::string inName, OutputHWManager& inManager);

    bool HandleEvent(const HardwareEvent& inEvent) override;
    void SetType(int inType) { mType = inType; }
    int GetType() const { return mType; }
    uint32_t GetValueColour() const { return mValueColour; }

protected:
    void DisplayImpl() override;

private:
    int mType = kPlain;
    bool mAbsolute = false;
    std::string mParamName;
    std::string mValueText;
    uint8_t mValue = 0;
    uint32_t mValueColour;
    uint8_t mSplitNote = 0;
    int mPart = 0;
    std::string mPartValueText;
    bool mIsTransposition = false;
    int mPartValue = 0;
};

// Text before the first line feed.
std::string FirstLine(const std::string& inText);
} // namespace Talvesk::WrapperLib
