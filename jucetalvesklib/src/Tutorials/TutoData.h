#pragma once
// The records of a guided tutorial as its file describes it: steps that first change the
// instrument (preset, parameters, slot calls) and then show a screen (texts, bright zones,
// tooltips on zones, reachable components). Plain values; the runner owns the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "constants/TutorialVocabulary.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
// Text styles, by id; the names are the file's and the views' style element names.
enum TutoTextStyle : int32_t
{
    kStyleTitle = 0,
    kStyleHeader = 1,
    kStyleBody = 2,
    kStyleHeader2 = 3,
    kStyleBody2 = 4,
    kStyleHeader3 = 5,
    kStyleBody3 = 6,
    kStyleTips = 7,
    kStyleImage = 8,
    kStyleMainTitle = 9,
    kStyleAboveHeader = 10,
};
inline constexpr int32_t kTextStyleCount = 11;

// The style names in id order.
const std::vector<std::string>& TextStyleNames();
// -1 for a name that is no style.
int32_t TextStyleFromName(std::string_view inName);
// Throws std::out_of_range for an id outside the table.
const std::string& TextStyleName(int32_t inStyle);

// What lets the user go on from a screen.
enum TutoCondition : int32_t
{
    kConditionNext = TutorialVocabulary::kConditionNext,
    kConditionNone = TutorialVocabulary::kConditionNone,
};

struct TutoParamSetting
{
    int32_t mParamId = -1;
    float mValue = 0.0f;
    // The value is a plain value of the parameter, not a normalised one.
    bool mMapped = false;
};

struct TutoSignal
{
    std::string mDest;
    std::string mSlot;
    std::string mValue;
};

struct TutoText
{
    int32_t mStyle = kStyleBody;
    // For the image style, the image path.
    std::string mText;

    friend bool operator==(const TutoText&, const TutoText&) = default;
};

// A rectangle of the editor kept out of the dimming.
struct TutoZone
{
    std::string mId;
    // Unscaled editor coordinates, as written in the file.
    juce::Rectangle<int> mRect;
    // mRect times the zoom, widened to whole pixels; then where the overlay places it.
    juce::Rectangle<int> mScaledRect;
    juce::Rectangle<int> mPlacedRect;
    int32_t mOffsetY = 0;
    std::string mParent;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
};

struct TutoTooltip : TutoZone
{
    std::string mText;
    // Given without position: the overlay places it next to its zone.
    bool mNoCoords = false;
};

using TutoTooltipMap = std::unordered_map<std::string, std::vector<TutoTooltip>>;

struct TutoScreen
{
    std::string mTitle;
    std::vector<TutoText> mTexts;
    int32_t mCondition = kConditionNone;
    // Component names separated by ";".
    std::string mComponents;
    std::vector<TutoZone> mZones;
    TutoTooltipMap mTooltips;
};

struct TutoStep
{
    std::string mPreset;
    std::vector<TutoParamSetting> mParams;
    std::vector<TutoSignal> mSignals;
    TutoScreen mScreen;
};

struct TutoData
{
    std::string mName;
    std::string mCategory;
    std::string mPath;
    std::vector<TutoStep> mSteps;
    // The runner's own fields: a preset loaded at the start, a step run at the close. Files
    // leave both empty.
    std::string mPreset;
    TutoStep mClosingStep;
};

// One tutorial file: its name (the file name without ".xml") and its full path.
struct TutoFile
{
    std::string mName;
    std::string mPath;

    friend auto operator<=>(const TutoFile&, const TutoFile&) = default;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
