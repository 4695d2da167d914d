#pragma once
// The piano-roll tests' fixture: role k is parameter id 10 + k over recording controllers,
// grids as rows of text, and writes read back from the controllers' record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace PianoRollFixture
{
using ::Talvesk::Test::MouseSynth;
using Cell = PianoRoll::Cell;

const std::vector<std::string> kAllRoles = {"IsRunning",           "PositionPointerCurrentStep",
                                            "PositionPointerInStep", "SequencerState",
                                            "SequencerParam1State",  "SequencerParam2State",
                                            "TrackLength",           "SequencerPolyrhythm",
                                            "OnOff"};
// Every role but the polyrhythm switch, which needs per-row blocks.
const std::vector<std::string> kRoles = {"IsRunning",           "PositionPointerCurrentStep",
                                         "PositionPointerInStep", "SequencerState",
                                         "SequencerParam1State",  "SequencerParam2State",
                                         "TrackLength",           "OnOff"};
const std::vector<std::string> kMandatory = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep",
                                             "SequencerState"};

inline std::vector<uint8_t> Block(const std::vector<float>& inValues)
{
    std::vector<uint8_t> bytes(inValues.size() * sizeof(float));
    std::memcpy(bytes.data(), inValues.data(), bytes.size());
    return bytes;
}

inline std::vector<float> Floats(const std::vector<uint8_t>& inBytes)
{
    std::vector<float> values(inBytes.size() / sizeof(float));
    std::memcpy(values.data(), inBytes.data(), values.size() * sizeof(float));
    return values;
}

// Role k is parameter id 10 + k; grids of data roles are sized for the roll unless a test says
// otherwise.
class PianoRollTest : public ::testing::Test
{
protected:
    static int32_t Id(size_t inRole) { return static_cast<int32_t>(10 + inRole); }
    static size_t RoleIndex(const std::string& inTitle)
    {
        return static_cast<size_t>(std::find(kAllRoles.begin(), kAllRoles.end(), inTitle) - kAllRoles.begin());
    }

    // A data role of inFloats floats.
    void DataRole(size_t inRole, size_t inFloats) { mGenerator.mData[Id(inRole)].assign(inFloats * sizeof(float), 0); }

    std::unique_ptr<PianoRoll> Make(const std::vector<std::string>& inTitles, int32_t inRows = 4, int32_t inSteps = 8,
                                    const std::string& inAttributes = {}, bool inEdit = false)
    {
        const auto cells = static_cast<size_t>(inRows * inSteps);
        for (size_t role : {PianoRoll::kState, PianoRoll::kParam1, PianoRoll::kParam2})
            if (mGenerator.mData.count(Id(role)) == 0)
                DataRole(role, cells);
        std::vector<int32_t> ids;
        for (const std::string& title : inTitles)
            ids.push_back(Id(RoleIndex(title)));
        auto roll = std::make_unique<PianoRoll>("roll", &mGenerator, ids, inTitles, inRows, inSteps, inEdit);
        ::Talvesk::Test::XmlSnippet node("<pianoroll " + inAttributes + "/>");
        roll->ReadAttributes(node.Root(), nullptr, mShared);
        // 10 px per step and per row with the default 4 x 8.
        roll->setSize(inSteps * 10, inRows * 10);
        return roll;
    }
    ActionTest::Parameter& Controller(size_t inRole) { return mGenerator.Latest(Id(inRole)); }
    // The last data block written to a role.
    std::vector<float> Written(size_t inRole) const
    {
        for (auto call = mGenerator.mCalls.rbegin(); call != mGenerator.mCalls.rend(); ++call)
            if (call->mWhat == "data" && call->mParamId == Id(inRole))
                return Floats(call->mData);
        return {};
    }
    size_t DataWrites(size_t inRole) const
    {
        return static_cast<size_t>(std::count_if(mGenerator.mCalls.begin(), mGenerator.mCalls.end(),
                                                 [&](const ::Talvesk::Test::ControllerCall& inCall)
                                                 { return inCall.mWhat == "data" && inCall.mParamId == Id(inRole); }));
    }
    // Sets the model's note grid and tells the roll.
    void Notes(PianoRoll& ioRoll, const std::map<std::pair<int, int>, float>& inNotes)
    {
        std::vector<float> grid(static_cast<size_t>(ioRoll.GetRows() * ioRoll.GetSteps()), 0.0f);
        for (const auto& [cell, length] : inNotes)
            grid[static_cast<size_t>(cell.first * ioRoll.GetSteps() + cell.second)] = length;
        Controller(PianoRoll::kState).mData = Block(grid);
        ioRoll.UpdateViewFromModel(Id(PianoRoll::kState));
    }
    // Row r as text: the length at every step ("2.0.." style: "2" then "." for empty).
    static std::string Row(const PianoRoll& inRoll, int32_t inRow)
    {
        std::string text;
        for (int32_t s = 0; s < inRoll.GetSteps(); ++s)
        {
            const float length = inRoll.NoteAt(inRow, s);
            if (length == 0.0f)
                text += '.';
            else if (length == static_cast<float>(static_cast<int>(length)))
                text += std::to_string(static_cast<int>(length));
            else
                text += 'h';
        }
        return text;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ActionTest::Generator mGenerator;
    UI::SShared mShared;
};

} // namespace PianoRollFixture
} // namespace Talvesk::JuceTalveskLib::Widgets
