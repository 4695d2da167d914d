// Reads arbitrary bytes as a free piano roll's shape, note blocks of any length and content
// pushed through its "Data" parameter, parameter changes, and a script of pointer gestures,
// keys, slots and paints on the roll and on its velocity strip. Whatever the bytes: nothing
// crashes, and every block the roll writes is a sound block (12292 bytes, at most 1024 notes,
// finite times from beat 0, pitches 0..127, velocities 1..127).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"
#include "jucetalvesklib/src/widgets/rolls/FreeVelocityRoll.h"
#include "testsupport/fuzz/WidgetFuzzSupport.h"
#include "testsupport/widgets/MouseSynth.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;
using Roll = Widgets::FreePianoRoll<1024>;
using Strip = Widgets::FreeVelocityRoll<1024>;

namespace
{
// Decodes the fuzz input on demand: each draw consumes bytes, so one byte string fixes the roll's
// shape and the whole script of edits.
class FreeRollReader : public Test::FuzzReader
{
public:
    using FuzzReader::FuzzReader;
    // Any float, NaN and infinities included, now and then.
    float Float()
    {
        // One selector byte in four leads to a raw bit pattern. The others give a plain step of
        // 1/8 between -4 and 27.875, so a byte of 40 becomes 1.0 and times below beat 0 also turn
        // up.
        if (Byte() % 4 != 0)
            return static_cast<float>(Byte()) / 8.0f - 4.0f;
        return RawFloat();
    }
    // A block of any length: a count, then records of random fields.
    std::vector<uint8_t> Block()
    {
        // The lengths cover the exact block, an empty one, one too short for its count, a whole
        // number of records, and a full block with 7 stray bytes. The record count's byte is
        // consumed even when another length is then picked.
        const size_t sizes[] = {Roll::kBlockSize, 0, 3, 4 + 12 * static_cast<size_t>(Byte()), Roll::kBlockSize + 7};
        std::vector<uint8_t> block(sizes[Byte() % 5], 0);
        // The count is drawn independently of the block's length, so it can promise more records
        // than the bytes hold. It reaches 255 * 8 = 2040, or the largest 32-bit value, both above
        // the 1024 notes a roll takes.
        const uint32_t count = Byte() % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(Byte()) * (1 + Byte() % 8);
        if (block.size() >= 4)
            std::memcpy(block.data(), &count, 4);
        // Records start after the 4-byte count and take 12 bytes each. When the input runs out,
        // the remaining records stay zero, as do trailing bytes that make no whole record.
        for (size_t at = 4; at + 12 <= block.size() && !Empty(); at += 12)
        {
            const float start = Float();
            const float length = Float();
            std::memcpy(block.data() + at, &start, 4);
            std::memcpy(block.data() + at + 4, &length, 4);
            for (size_t k = 8; k < 12; ++k)
                block[at + k] = Byte();
        }
        return block;
    }
};

// Aborts on the first malformed block the roll has written. ioChecked is kept by the caller
// between calls, so each recorded call is examined once, however long the list grows.
void CheckPushedBlocks(const Test::FakeControllerGenerator& inGenerator, size_t& ioChecked)
{
    const auto& calls = inGenerator.mCalls;
    for (; ioChecked < calls.size(); ++ioChecked)
    {
        const Test::ControllerCall& call = calls[ioChecked];
        if (call.mWhat != "data")
            continue;
        // The exact size must be settled before anything is read: with a count of at most 1024,
        // the last record ends at 4 + 12 * 1024 = 12292, just inside the block.
        if (call.mData.size() != Roll::kBlockSize)
            std::abort();
        uint32_t count = 0;
        std::memcpy(&count, call.mData.data(), 4);
        if (count > 1024)
            std::abort();
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* record = call.mData.data() + 4 + 12 * i;
            float start = 0.0f;
            float length = 0.0f;
            std::memcpy(&start, record, 4);
            std::memcpy(&length, record + 4, 4);
            // A record holds the start in bytes 0 to 3, the length in 4 to 7, the pitch in byte 8
            // and the velocity in byte 9. The finite test is needed beside the comparison, because
            // NaN < 0 is false.
            if (!std::isfinite(start) || !std::isfinite(length) || start < 0.0f || record[8] > 127 ||
                record[9] < 1 || record[9] > 127)
                std::abort();
        }
    }
}

juce::Point<float> FreeRollPoint(FreeRollReader& ioIn, const juce::Component& inTarget)
{
    // Mostly inside, sometimes outside the component; always finite, as the toolkit sends.
    const float x = static_cast<float>(ioIn.Int(inTarget.getWidth() + 40) - 20);
    const float y = static_cast<float>(ioIn.Int(inTarget.getHeight() + 40) - 20);
    return {x, y};
}

// Bit 0 picks the button and bits 1 to 3 add shift, ctrl and alt; the upper bits are ignored. A
// byte of 5 gives the right button with ctrl.
int FreeRollModifiers(FreeRollReader& ioIn)
{
    const uint8_t bits = ioIn.Byte();
    int modifiers = (bits & 1) != 0 ? Test::MouseSynth::kRight : Test::MouseSynth::kLeft;
    if ((bits & 2) != 0)
        modifiers |= juce::ModifierKeys::shiftModifier;
    if ((bits & 4) != 0)
        modifiers |= juce::ModifierKeys::ctrlModifier;
    if ((bits & 8) != 0)
        modifiers |= juce::ModifierKeys::altModifier;
    return modifiers;
}

void RunFreeRoll(FreeRollReader& ioIn)
{
    Roll::RollShape shape;
    shape.mRows = 1 + ioIn.Int(128);
    // Drawn after the row count because it depends on it: the lowest note plus the rows never
    // passes 128. With 128 rows only note 0 is left.
    shape.mMinNote = ioIn.Int(129 - shape.mRows);
    shape.mMaxLength = 1 + ioIn.Int(64);
    Test::FakeControllerGenerator generator;
    // Set before the roll is built, since the roll receives the generator in its constructor. The
    // callback holds shape by reference, so shape has to outlive the generator's use.
    generator.mOnCreate = [&](Test::FakeParameterController& ioController)
    {
        if (ioController.mParamId == 3)
        {
            // A full block of zeros has a count of 0, so the roll starts without notes.
            ioController.mDataSize = static_cast<int32_t>(Roll::kBlockSize);
            ioController.mData.assign(Roll::kBlockSize, 0);
        }
        else if (ioController.mParamId == 4)
            ioController.mItems.assign(static_cast<size_t>(shape.mMaxLength), "l");
        else if (ioController.mParamId == 5)
            ioController.mItems.assign(18, "s");
        else if (ioController.mParamId == 6)
            ioController.mItems.assign(4, "m");
    };
    // Ids and titles pair up by position, which makes 3 the "Data" parameter. The callback above
    // and the parameter step below rely on these numbers.
    const std::vector<int32_t> ids = {1, 2, 3, 4, 5, 6};
    const std::vector<std::string> titles = {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"};
    auto roll = std::make_unique<Roll>("Roll", shape, &generator, ids, titles);
    roll->setSize(1 + ioIn.Int(400), 1 + ioIn.Int(300));
    // The strip gets its own generator and no parameters. Only the roll's generator is passed to
    // the block check.
    Test::FakeControllerGenerator stripGenerator;
    auto strip = std::make_unique<Strip>("Strip", shape.mMaxLength, "Roll", &stripGenerator, std::vector<int32_t>{},
                                         std::vector<std::string>{});
    strip->setSize(roll->getWidth(), 1 + ioIn.Int(100));
    roll->AttachListener(strip.get());
    Test::MouseSynth mouse(*roll);
    Test::MouseSynth stripMouse(*strip);
    size_t checked = 0;
    // The cap of 200 steps bounds the time spent on a long input.
    for (int op = 0; op < 200 && !ioIn.Empty(); ++op)
    {
        switch (ioIn.Byte() % 16)
        {
        case 0:
        {
            const int32_t id = 1 + ioIn.Int(6);
            for (Test::FakeParameterController* controller : generator.mMade)
                if (controller->mParamId == id)
                {
                    // Only "Data" takes a new block, which may differ in length from the mDataSize
                    // set at creation. The value and the item change for whichever id was drawn.
                    if (id == 3)
                        controller->mData = ioIn.Block();
                    controller->mValue = ioIn.Float();
                    // Runs from -2 to 67, so the index can fall on either side of the item lists,
                    // which hold 18 scales, 4 modes and at most 64 lengths.
                    controller->mCurrentItem = ioIn.Int(70) - 2;
                }
            // The controller is changed first and the roll told afterwards, as for a change coming
            // from the model.
            roll->UpdateViewFromModel(id);
            break;
        }
        // Gestures come in any order, so a drag or a release can arrive without a press before it.
        case 1: mouse.Down(FreeRollPoint(ioIn, *roll), FreeRollModifiers(ioIn)); break;
        case 2: mouse.Drag(FreeRollPoint(ioIn, *roll), FreeRollModifiers(ioIn)); break;
        case 3: mouse.Up(FreeRollPoint(ioIn, *roll), FreeRollModifiers(ioIn)); break;
        case 4: roll->mouseMove(mouse.Make(FreeRollPoint(ioIn, *roll), FreeRollModifiers(ioIn))); break;
        case 5: mouse.DoubleClick(FreeRollPoint(ioIn, *roll), FreeRollModifiers(ioIn)); break;
        case 6:
        {
            // The table has twelve entries, matching the Int(12) that indexes it; change both
            // together.
            const int keys[] = {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey, juce::KeyPress::upKey,
                                juce::KeyPress::downKey,   juce::KeyPress::leftKey,      juce::KeyPress::rightKey,
                                'A', 'D', 'C', 'X', 'V', 'q'};
            roll->keyPressed(juce::KeyPress(keys[ioIn.Int(12)], juce::ModifierKeys(FreeRollModifiers(ioIn)), 0));
            break;
        }
        case 7: Test::CallSlotByName<void()>(*roll, "duplicate"); break;
        case 8: Test::CallSlotByName<void()>(*roll, "legato"); break;
        case 9: Test::CallSlotByName<void()>(*roll, "applyscale"); break;
        case 10: Test::CallSlotByName<void(int)>(*roll, "transpose", ioIn.Int(60) - 30); break;
        case 11: Test::CallSlotByName<void()>(*roll, "clear"); break;
        case 12: stripMouse.Down(FreeRollPoint(ioIn, *strip), Test::MouseSynth::kLeft); break;
        case 13: stripMouse.Drag(FreeRollPoint(ioIn, *strip), Test::MouseSynth::kLeft); break;
        case 14:
            if (ioIn.Byte() % 2 == 0)
                stripMouse.Up(FreeRollPoint(ioIn, *strip), Test::MouseSynth::kLeft);
            else
                strip->mouseMove(stripMouse.Make(FreeRollPoint(ioIn, *strip), 0));
            break;
        default:
        {
            // Both widgets were sized from 1 + Int(...), so neither image has a zero side.
            juce::Image image(juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true, juce::SoftwareImageType());
            juce::Graphics graphics(image);
            roll->Draw(graphics);
            juce::Image lane(juce::Image::ARGB, strip->getWidth(), strip->getHeight(), true, juce::SoftwareImageType());
            juce::Graphics laneGraphics(lane);
            strip->Draw(laneGraphics);
            break;
        }
        }
        // Checking after every step makes an abort point at the step that wrote the bad block.
        CheckPushedBlocks(generator, checked);
    }
    // Either side may go first.
    if (ioIn.Byte() % 2 == 0)
        roll.reset();
    // After an odd byte the strip goes while the roll still has it attached, and the roll follows
    // at the end of the scope. Both generators were declared earlier, so they outlive the widgets.
    strip.reset();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // Has to come before RunFreeRoll, which creates components at once.
    Test::KeepGuiUp();
    FreeRollReader in(inData, inSize);
    RunFreeRoll(in);
    return 0;
}
