#pragma once
// A preset manager over the menu browser fake, with six presets: "Warm" (Pad), a blank name
// (Bass), "Deep" (Bass), all factory presets of pack "Core"; "Mine" (Pad) of the user pack
// "Own"; "Ghost" (Pad, hidden); "Duo", a multi preset (Pad). The current preset plays
// instrument 7, whose two parts are "Upper" and "Lower".
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/widgets/FakePresetMenuBrowser.h"

namespace Talvesk::JuceTalveskLib
{
class TestPresetManager : public IPresetManager
{
public:
    void SetEditedPart(int32_t inPart) { mEditedPart = inPart; }
    void SetCurrent(const PresetData& inPreset) { mCurrentPreset = inPreset; }
};

inline PresetDataId Preset(const std::string& inName, const std::string& inType, const std::string& inPack,
                    bool inFactory, int32_t inMode = kModeSingle)
{
    PresetDataId id(inName, inPack);
    id.mType = inType;
    id.mIsFactory = inFactory;
    id.mMode = inMode;
    return id;
}

class PresetMenuFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        auto browser = std::make_unique<::Talvesk::Test::FakePresetMenuBrowser>();
        mBrowser = browser.get();
        mBrowser->mPresets = {
            Preset("Warm", "Pad", "Core", true),
            Preset("", "Bass", "Core", true),
            Preset("Deep", "Bass", "Core", true),
            Preset("Mine", "Pad", "Own", false),
            Preset("Ghost", "Pad", "Core", true),
            Preset("Duo", "Pad", "Core", true, kModeMulti),
        };
        mBrowser->mPresets[4].mIsHiddenInBrowser = true;
        mManager.SetPresetBrowserController(std::move(browser));
        // Instrument 7 has two parts, "Upper" and "Lower".
        PresetData current;
        current.mId = PresetDataId("Current", "Core");
        current.mId.mInstrumentId = 7;
        mManager.SetCurrent(current);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TestPresetManager mManager;
    ::Talvesk::Test::FakePresetMenuBrowser* mBrowser = nullptr;
};

} // namespace Talvesk::JuceTalveskLib
