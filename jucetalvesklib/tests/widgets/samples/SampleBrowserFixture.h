#pragma once
// What the two sample browsers' tests share: a samples root of a few files, a rig whose builder
// has the fake samples manager and message popup, and the host's side of a path parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeSamplesManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class SampleBrowserFixture : public ::testing::Test
{
protected:
    SampleBrowserFixture(const char* inDirName, std::initializer_list<const char*> inFiles)
        : mDir{inDirName}
    {
        RegisterWidgets();
        for (const char* file : inFiles)
            mDir.WriteFile(file, "x");
        mSamples.mRoot = mDir.Path().generic_string();
        mRig.mBuilder->SetSamplesManager(&mSamples);
        mRig.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
    }
    // The host takes the written block; the caller tells the view.
    void StoreBlock(int32_t inId, const std::string& inText)
    {
        std::vector<uint8_t> block(256, 0);
        std::copy(inText.begin(), inText.end(), block.begin());
        mRig.mGenerator.mParams[inId].mData = block;
    }
    // "(none)" or the id and the text up to its first NUL (only the file name where asked).
    std::string LastWrittenBlock(bool inFileNameOnly) const
    {
        if (mRig.mGenerator.mGuiData.empty())
            return "(none)";
        const auto& data = mRig.mGenerator.mGuiData.back().second;
        std::string text(data.begin(), std::find(data.begin(), data.end(), uint8_t{0}));
        if (inFileNameOnly)
            text = std::filesystem::path(text).filename().string();
        return std::to_string(mRig.mGenerator.mGuiData.back().first) + " " + text;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir;
    DeclarativeUI::UIBuilderRig mRig;
    ::Talvesk::Test::FakeSamplesManager mSamples;
    ::Talvesk::Test::FakeMessagePopup mPopup;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
