#pragma once
// A free piano roll over fake parameters: ids 1..6 in role order, a 12292-byte "Data" block,
// a discrete "TrackLength" of L values, 18 scales and 4 scale modes. Notes go in as the model
// would send them (a block written into the parameter, then the change) and the blocks the roll
// pushes are read back. Pixel helpers place the pointer at a beat and a row from the bottom.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets::Test
{
using FreeRoll = FreePianoRoll<1024>;
using FreeNotes = FreeNoteList<1024>;

inline FreeNote MakeNote(float inStart, float inLength, int inPitch, int inVelocity = 100, uint8_t inFlags = 0,
                         uint8_t inChannel = 0)
{
    FreeNote note;
    note.mStart = inStart;
    note.mLength = inLength;
    note.mPitch = note.mRawPitch = static_cast<uint8_t>(inPitch);
    note.mVelocity = static_cast<uint8_t>(inVelocity);
    note.mFlags = inFlags;
    note.mChannel = inChannel;
    return note;
}

class FreeRollRig
{
public:
    // 10 pixels per beat and per row.
    explicit FreeRollRig(FreeRoll::RollShape inShape = {12, 60, 32}, FreeRoll::UndoSource inUndo = {})
        : mShape(inShape)
    {
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController)
        {
            switch (ioController.mParamId)
            {
            case 3:
                ioController.mDataSize = static_cast<int32_t>(FreeRoll::kBlockSize);
                ioController.mData.assign(FreeRoll::kBlockSize, 0);
                break;
            case 4: ioController.mItems.assign(static_cast<size_t>(mShape.mMaxLength), "l"); break;
            case 5: ioController.mItems.assign(18, "s"); break;
            case 6: ioController.mItems.assign(4, "m"); break;
            default: break;
            }
        };
        std::vector<int32_t> ids = {1, 2, 3, 4, 5, 6};
        std::vector<std::string> titles = {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"};
        mRoll = std::make_unique<FreeRoll>("Roll", inShape, &mGenerator, ids, titles, std::move(inUndo));
        mRoll->setSize(inShape.mMaxLength * 10, inShape.mRows * 10);
        mMouse = std::make_unique<::Talvesk::Test::MouseSynth>(*mRoll);
    }

    ::Talvesk::Test::FakeParameterController& Controller(int32_t inId)
    {
        for (auto* controller : mGenerator.mMade)
            if (controller->mParamId == inId)
                return *controller;
        throw std::runtime_error("no controller");
    }

    // The model sends a block holding these notes.
    void Load(const std::vector<FreeNote>& inNotes)
    {
        FreeNotes list;
        for (const FreeNote& note : inNotes)
            list.Append(note);
        auto& data = Controller(3).mData;
        FreeNoteBlock::Write(list, data.data(), data.size());
        mRoll->UpdateViewFromModel(3);
    }
    void SetDiscrete(int32_t inId, int32_t inIndex)
    {
        Controller(inId).mCurrentItem = inIndex;
        mRoll->UpdateViewFromModel(inId);
    }
    void SetTrackLength(int32_t inBeats) { SetDiscrete(4, inBeats - 1); }

    // Blocks written to "Data", oldest first.
    std::vector<std::vector<uint8_t>> Pushes() const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "data" && call.mParamId == 3)
                out.push_back(call.mData);
        return out;
    }
    size_t PushCount() const { return Pushes().size(); }
    // The notes of the last block pushed; empty without a push.
    std::vector<FreeNote> Pushed() const
    {
        const auto pushes = Pushes();
        if (pushes.empty())
            return {};
        FreeNotes list;
        FreeNoteBlock::Read(pushes.back().data(), pushes.back().size(), list);
        return {list.begin(), list.end()};
    }
    // The last value written to "TrackLength"; -1 without a write.
    float TrackLengthWritten() const
    {
        float value = -1.0f;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value" && call.mParamId == 4)
                value = call.mValue;
        return value;
    }

    // The centre height of a row from the bottom, and a beat's x.
    float Y(float inRow) const { return static_cast<float>(mShape.mRows * 10) - inRow * 10.0f; }
    static float X(float inBeat) { return inBeat * 10.0f; }
    juce::Point<float> At(float inBeat, float inRow) const { return {X(inBeat), Y(inRow + 0.5f)}; }

    FreeRoll::RollShape mShape;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<FreeRoll> mRoll;
    std::unique_ptr<::Talvesk::Test::MouseSynth> mMouse;
};
} // namespace Talvesk::JuceTalveskLib::Widgets::Test
