// Reads arbitrary bytes as a piano roll's shape, the model's data blocks (any length, any
// floats) and a script of grid operations, slots, pointer gestures and paints, and runs it on
// the data-block roll and on the float-parameter roll. Whatever the bytes: no read or write past
// a grid, no crash, no hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/widgets/rolls/PianoRoll.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"
#include "testsupport/fuzz/WidgetFuzzSupport.h"
#include "testsupport/widgets/MouseSynth.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;
using Widgets::PianoRoll;
using Widgets::PianoRollWithFloatParams;

namespace
{
// Adds floats and whole model blocks to the byte reader, so one input drives both the shape of the
// roll and the values sent to it.
class Reader : public Test::FuzzReader
{
public:
    using FuzzReader::FuzzReader;
    // Any float, NaN and infinities included, now and then.
    float Float()
    {
        // Three byte values in four lead to a tame number: a second byte of 0 gives -0.5 and one
        // of 127 gives 0.5. The rest take raw bits, so extreme values turn up without swamping the
        // script.
        if (Byte() % 4 != 0)
            return static_cast<float>(Byte()) / 127.0f - 0.5f;
        return RawFloat();
    }
    // The first byte counts floats, not bytes: 3 gives a block of 12 bytes. The length takes no
    // account of the roll's grid, so a block can be shorter or longer than the grid it is sent to.
    std::vector<uint8_t> Block()
    {
        const size_t floats = Byte();
        std::vector<float> values(floats);
        for (float& value : values)
            value = Float();
        std::vector<uint8_t> bytes(values.size() * sizeof(float));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }
};

// The script shared by both rolls; inModel changes one parameter of the model.
template <typename Model> void RunScript(PianoRoll& ioRoll, Reader& ioIn, Model&& inModel)
{
    Test::MouseSynth mouse(ioRoll);
    // Two more than the grid has, so that with the "- 1" below an index can also fall just
    // outside. For 4 rows, Int(6) - 1 runs from -1 to 4, where 0 to 3 are valid.
    const int rows = ioRoll.GetRows() + 2;
    const int steps = ioRoll.GetSteps() + 2;
    const auto point = [&] { return juce::Point<float>(ioIn.Float() * 400.0f, ioIn.Float() * 400.0f); };
    // The cap of 200 operations bounds the time one input can take, however long it is.
    for (int op = 0; op < 200 && !ioIn.Empty(); ++op)
    {
        const int row = ioIn.Int(rows) - 1;
        const int step = ioIn.Int(steps) - 1;
        // Remainders 0 to 16 have their own case; only 17 reaches the default branch.
        switch (ioIn.Byte() % 18)
        {
        case 0: ioRoll.AddNote(row, step); break;
        case 1: ioRoll.RemoveNote(row, step, ioIn.Byte() % 2 == 0); break;
        case 2: ioRoll.MoveNoteStart(row, step, ioIn.Int(steps) - 1); break;
        case 3: ioRoll.SetNoteEnd(row, step, ioIn.Int(steps) - 1); break;
        case 4: ioRoll.SetNoteEndInHalfSteps(row, step, ioIn.Float() * static_cast<float>(steps)); break;
        case 5: ioRoll.MoveNote(row, step, ioIn.Int(rows) - 1, ioIn.Int(steps) - 1, ioIn.Byte() % 2 == 0, ioIn.Float() * 8.0f); break;
        case 6: ioRoll.AdjustParam1(row, step, ioIn.Float()); break;
        case 7: ioRoll.AdjustParam2(row, step, ioIn.Float()); break;
        case 8: ioRoll.SelectRect(step, row, ioIn.Int(steps), ioIn.Int(rows)); break;
        case 9: ioRoll.SetTrackLength(row, ioIn.Int(steps + 2) - 1); break;
        case 10: Test::CallSlotByName<void(int, float)>(ioRoll, "CurrentEditedLengthChanged", 0, ioIn.Float()); break;
        case 11: Test::CallSlotByName<void(double, int)>(ioRoll, "Param1TrackChanged", static_cast<double>(ioIn.Float()), row); break;
        case 12: inModel(ioIn); break;
        // The mask keeps just the shift bit of the byte, so the move comes either with shift or
        // without a modifier.
        case 13: ioRoll.mouseMove(mouse.Make(point(), ioIn.Byte() & juce::ModifierKeys::shiftModifier)); break;
        // Down, drag and up are separate operations, so the roll also meets a drag without a
        // press, two presses in a row or a release that nothing started.
        case 14: mouse.Down(point(), ioIn.Byte() % 3 == 0 ? Test::MouseSynth::kRight : Test::MouseSynth::kLeft); break;
        case 15: mouse.Drag(point(), Test::MouseSynth::kLeft | (ioIn.Byte() & juce::ModifierKeys::altModifier)); break;
        case 16: mouse.Up(point(), Test::MouseSynth::kLeft | (ioIn.Byte() & juce::ModifierKeys::altModifier)); break;
        default:
        {
            ioRoll.keyPressed(juce::KeyPress(ioIn.Byte() % 2 == 0 ? juce::KeyPress::deleteKey : 'a',
                                             juce::ModifierKeys::ctrlModifier, 0));
            ioRoll.EmitEditedStepInfo();
            ioRoll.WriteToModel();
            // The image needs at least one pixel each way, hence the lower bound of 1 on both
            // sides. The software type draws into plain memory, without a native surface.
            juce::Image image(juce::Image::ARGB, std::max(ioRoll.getWidth(), 1), std::max(ioRoll.getHeight(), 1), true,
                              juce::SoftwareImageType());
            juce::Graphics graphics(image);
            ioRoll.Draw(graphics);
            break;
        }
        }
    }
}

// Builds the data-block roll on fake controllers, sends each role to the view once, then runs the
// script. Blocks have the expected size only during construction; later ones come from the input.
void RunDataRoll(Reader& ioIn)
{
    const int rows = 1 + ioIn.Int(12);
    const int steps = 1 + ioIn.Int(40);
    const uint8_t flags = ioIn.Byte();
    Test::FakeControllerGenerator generator;
    const std::vector<std::string> titles = PianoRoll::RoleNames();
    // A parameter id is its role index plus one, so role 0 has id 1. The creation callback and the
    // model change below both rely on this mapping.
    std::vector<int32_t> ids;
    for (size_t k = 0; k < titles.size(); ++k)
        ids.push_back(static_cast<int32_t>(k + 1));
    // The creation checks fix the grid sizes; the model sends other sizes later.
    generator.mOnCreate = [&](Test::FakeParameterController& ioController)
    {
        const auto role = static_cast<size_t>(ioController.mParamId - 1);
        const size_t cells = static_cast<size_t>(rows * steps);
        // These roles hold one float per cell: 3 rows of 4 steps make 12 cells, thus 48 zero
        // bytes.
        if (role == PianoRoll::kState || role == PianoRoll::kParam1 || role == PianoRoll::kParam2)
            ioController.mData.assign(cells * sizeof(float), 0);
        // These roles hold one float per row, so 3 rows take 12 bytes, and mDataSize states the
        // same number.
        if (role == PianoRoll::kTrackLength || role == PianoRoll::kCurrentStep || role == PianoRoll::kInStep)
        {
            ioController.mData.assign(static_cast<size_t>(rows) * sizeof(float), 0);
            ioController.mDataSize = rows * 4;
        }
        if (role == PianoRoll::kPolyrhythm)
            ioController.mValue = 1.0f;
    };
    std::unique_ptr<PianoRoll> roll;
    // A constructor that refuses the shape with an exception is an accepted outcome and ends this
    // input.
    try
    {
        roll = std::make_unique<PianoRoll>("roll", &generator, ids, titles, rows, steps, (flags & 1) != 0);
    }
    catch (const std::exception&)
    {
        return;
    }
    // Width and height are whole multiples of the steps and rows, so each cell starts with a whole
    // number of pixels.
    roll->setSize(steps * (1 + ioIn.Int(12)), rows * (1 + ioIn.Int(12)));
    for (int32_t id : ids)
        roll->UpdateViewFromModel(id);
    // The new data and value are stored in the controller before the view is told, because the
    // update is what makes the roll look at them.
    RunScript(*roll, ioIn, [&](Reader& ioModel) {
        const auto role = static_cast<size_t>(ioModel.Int(static_cast<int>(PianoRoll::kRoleCount)));
        for (Test::FakeParameterController* controller : generator.mMade)
            if (controller->mParamId == static_cast<int32_t>(role + 1))
            {
                controller->mData = ioModel.Block();
                controller->mValue = ioModel.Float();
            }
        roll->UpdateViewFromModel(static_cast<int32_t>(role + 1));
    });
}

// The same script on the roll whose notes are separate float parameters. Rows go up to 130 while
// each parameter has 128 items, so the grid can be taller than the item list.
void RunFloatRoll(Reader& ioIn)
{
    const int rows = 1 + ioIn.Int(130);
    const int steps = 1 + ioIn.Int(8);
    const int slots = 1 + ioIn.Int(4);
    Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](Test::FakeParameterController& ioController) { ioController.mItems.assign(128, "i"); };
    // The table and the role names must come from the same steps and slots, otherwise ids and
    // table entries would not match.
    const Widgets::FloatRollIndexTable table = Widgets::FloatRollIndexTable::Make(steps, slots);
    DeclarativeUI::ParamRoleDescription description;
    description.mRoleNames = Widgets::FloatRollIndexTable::RoleNames(steps, slots);
    description.mTitles = description.mRoleNames;
    for (size_t k = 0; k < description.mRoleNames.size(); ++k)
        description.mIds.push_back(static_cast<int32_t>(k + 1));
    description.mGenerator = &generator;
    // Counted before the description is moved into the roll, since its vectors cannot be relied on
    // afterwards.
    const size_t roles = description.mRoleNames.size();
    // Unlike in RunDataRoll nothing catches here, so an exception from this constructor ends the
    // run as a failure.
    auto roll = std::make_unique<PianoRollWithFloatParams>("float", std::move(description), rows, steps, slots,
                                                           false, table);
    roll->setSize(steps * 10, rows * 2);
    // Changes one parameter, then picks an edited note whose step and slot may each lie one below
    // or one above the valid range.
    RunScript(*roll, ioIn, [&](Reader& ioModel) {
        const auto id = static_cast<int32_t>(1 + ioModel.Int(static_cast<int>(roles)));
        for (Test::FakeParameterController* controller : generator.mMade)
            if (controller->mParamId == id)
                controller->mValue = ioModel.Float();
        roll->UpdateViewFromModel(id);
        Test::CallSlotByName<void(int, int)>(*roll, "SetEditedNote", ioModel.Int(steps + 2) - 1, ioModel.Int(slots + 2) - 1);
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // Comes before any roll is built, as JUCE components need the GUI running.
    Test::KeepGuiUp();
    Reader in(inData, inSize);
    // The first byte picks the roll: even for data blocks, odd for float parameters.
    if (in.Byte() % 2 == 0)
        RunDataRoll(in);
    else
        RunFloatRoll(in);
    return 0;
}
