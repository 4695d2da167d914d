#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Format.h"

#include <gtest/gtest.h>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3ListScreen.h"

namespace Talvesk::WrapperLib::ZQ3Format
{
namespace
{
TEST(ZQ3Format, FieldsEncodeAsByteTables)
{
    struct Case
    {
        const char* mName;
        Message mMessage;
        Bytes mBytes;
    };
    const Case cases[] = {
        {"empty text", Message(12).SetText(0, ""), {12, 0x00, 0x00}},
        {"text", Message(12).SetText(0, "AB"), {12, 0x00, 'A', 'B', 0x00}},
        {"text bytes are 7-bit", Message(12).SetText(0, "\xC1"), {12, 0x00, 0x41, 0x00}},
        {"opaque black", Message(12).SetColour(2, 0xFF000000), {12, 0x02, 1, 1, 1, 0x00}},
        {"opaque white", Message(12).SetColour(2, 0xFFFFFFFF), {12, 0x02, 0x7F, 0x7F, 0x7F, 0x00}},
        {"alpha not sent, 128 is 64", Message(12).SetColour(2, 0x00800000), {12, 2, 64, 1, 1, 0}},
        {"14-bit top", Message(21).Set14(3, 0x3FFF), {21, 0x03, 0x7F, 0x7F, 0x00}},
        {"14-bit beyond", Message(21).Set14(3, 0x4000), {21, 0x03, 0x00, 0x00, 0x00}},
        {"selection 130", Message(21).Set14(3, 130), {0x15, 0x03, 0x01, 0x02, 0x00}},
        {"byte cut to 7 bits", Message(16).SetByte(6, 0xC2), {16, 0x06, 0x42, 0x00}},
        {"fields ascend, last value kept",
         Message(17).SetByte(8, 2).SetByte(6, 66).SetByte(8, 1),
         {17, 6, 66, 0, 8, 1, 0}},
        {"identifier low byte unmasked", Message(0x1C8), {0xC8}},
        {"prefix masked", Message(5).SetPrefix({0x81, 0x02}).SetByte(0, 1), {5, 1, 2, 0, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mMessage.Build(), c.mBytes) << c.mName;
}

TEST(ZQ3Format, ColourComponentsAreNeverZero)
{
    EXPECT_EQ(EncodeColourComponent(0), 1);
    EXPECT_EQ(EncodeColourComponent(128), 64);
    EXPECT_EQ(EncodeColourComponent(255), 127);
    for (int c = 0; c < 256; ++c)
        EXPECT_GE(EncodeColourComponent(static_cast<uint8_t>(c)), 1) << c;
}

TEST(ZQ3Format, LinesCarryTheirColourOnlyWhenTheyHaveOne)
{
    Message message(12);
    AddLine(message, 0, {"UP", 0xFF000000, true});
    AddLine(message, 3, {"DOWN", 0xFF102030, false});
    EXPECT_EQ(message.Build(), (Bytes{12, 0, 'U', 'P', 0, 1, 1, 0, 2, 1, 1, 1, 0,
                                      3, 'D', 'O', 'W', 'N', 0, 4, 0, 0}));
}

TEST(ZQ3Format, TypeAndInstrumentIcons)
{
    const std::pair<const char*, Icon> types[] = {
        {"Bass", 1},  {"Brass & Winds", 2}, {"Keys", 5},    {"Strings", 12}, {"Vocal", 14},
        {"bass", 15}, {"", 15},             {"Bass ", 15}, {"Synth", 15},
    };
    for (const auto& [type, icon] : types)
        EXPECT_EQ(TypeIcon(type), icon) << type;

    const std::pair<int64_t, std::optional<Icon>> instruments[] = {
        {0, std::nullopt}, {1, 18},  {60, 18}, {5, 16},  {88, 58}, {9, 58},  {96, 87},
        {97, 88},          {16, 44}, {73, 44}, {10, 59}, {104, 59}, {105, 59}, {-1, 59},
    };
    for (const auto& [index, icon] : instruments)
        EXPECT_EQ(InstrumentIcon(index), icon) << index;
}

// A list of numbered rows whose messages are recorded.
struct List
{
    explicit List(size_t inRows, size_t inSelection = 0) : mList("LIST")
    {
        mList.SetShown(false);
        for (size_t i = 0; i < inRows; ++i)
            mList.AppendItem({"R" + std::to_string(i), {}, std::nullopt});
        mList.SetShown(true);
        mList.SetSend([this](const Bytes& inMessage) { mSent.push_back(inMessage); });
        if (inSelection != 0)
        {
            mList.Select(inSelection);
            mSent.clear();
        }
    }
    // A row message as the hardware receives it.
    static Bytes Row(uint8_t inId, size_t inRow, std::optional<uint8_t> inSelected)
    {
        Bytes bytes{inId, 0};
        for (const char c : "R" + std::to_string(inRow))
            bytes.push_back(static_cast<uint8_t>(c));
        bytes.insert(bytes.end(), {0, 2, 0, 0});
        if (inSelected)
            bytes.insert(bytes.end(), {3, 0, *inSelected, 0});
        return bytes;
    }
    ListScreen<NoPayload> mList;
    std::vector<Bytes> mSent;
};

TEST(ZQ3ListScreen, WindowsOfTwentyRows)
{
    const std::pair<size_t, ListWindow> cases[] = {
        {0, {0, 7}}, {3, {0, 7}}, {4, {1, 8}}, {10, {7, 14}}, {16, {13, 20}}, {19, {13, 20}},
    };
    for (const auto& [selection, window] : cases)
        EXPECT_EQ(VisibleWindow(20, selection), window) << selection;
    EXPECT_EQ(VisibleWindow(3, 0), (ListWindow{0, 3}));
    EXPECT_EQ(VisibleWindow(7, 6), (ListWindow{0, 7}));
    EXPECT_EQ(VisibleWindow(0, 0), (ListWindow{0, 0}));
}

TEST(ZQ3ListScreen, FullRefreshSendsTitleAndVisibleRowsWithTheSelection)
{
    List list(3);
    list.mList.FullRefresh();
    ASSERT_EQ(list.mSent.size(), 4u);
    EXPECT_EQ(list.mSent[0], (Bytes{20, 0, 'L', 'I', 'S', 'T', 0, 2, 0, 3, 0}));
    for (size_t row = 0; row < 3; ++row)
        EXPECT_EQ(list.mSent[row + 1], List::Row(21, row, 0)) << row;

    list.mSent.clear();
    list.mList.SetShown(false);
    list.mList.FullRefresh();
    EXPECT_TRUE(list.mSent.empty());
}

TEST(ZQ3ListScreen, ScrollingSendsOnlyWhatEntersTheWindow)
{
    struct Case
    {
        size_t mFrom, mTo;
        std::vector<Bytes> mSent;
    };
    const Case cases[] = {
        {3, 4, {List::Row(21, 7, 4)}},
        {4, 3, {List::Row(22, 0, 3)}},
        {1, 2, {{21, 3, 0, 2, 0}}},
        {2, 1, {{21, 3, 0, 1, 0}}},
        {5, 8, {List::Row(21, 9, 8), List::Row(21, 10, std::nullopt), List::Row(21, 11, std::nullopt)}},
        {8, 5, {List::Row(22, 4, 5), List::Row(22, 3, std::nullopt), List::Row(22, 2, std::nullopt)}},
        {18, 19, {{21, 3, 0, 19, 0}}},
    };
    for (const Case& c : cases)
    {
        List list(20, c.mFrom);
        list.mList.Select(c.mTo);
        EXPECT_EQ(list.mSent, c.mSent) << c.mFrom << " -> " << c.mTo;
    }
}

TEST(ZQ3ListScreen, AJumpOfSevenOrMoreRefreshesFully)
{
    for (const auto& [from, to] : {std::pair<size_t, size_t>{0, 9}, {0, 7}, {19, 12}})
    {
        List list(20, from);
        list.mList.Select(to);
        const ListWindow window = VisibleWindow(20, to);
        ASSERT_EQ(list.mSent.size(), 8u) << from << " -> " << to;
        EXPECT_EQ(list.mSent[0][0], 20);
        for (size_t i = 1; i < 8; ++i)
            EXPECT_EQ(list.mSent[i], List::Row(21, window.mFirst + i - 1, static_cast<uint8_t>(to)));
    }
    List hidden(20);
    hidden.mList.SetShown(false);
    hidden.mList.Select(9);
    EXPECT_TRUE(hidden.mSent.empty());
    // Moves within the window are sent even while hidden.
    hidden.mList.Select(10);
    EXPECT_EQ(hidden.mSent.size(), 1u);
}

TEST(ZQ3ListScreen, SelectClampsAndReportsChanges)
{
    List list(5);
    std::vector<std::pair<size_t, size_t>> changes;
    list.mList.SelectionChanged().connect([&](size_t inOld, size_t inNew)
                                          { changes.emplace_back(inOld, inNew); });
    list.mList.Select(0);
    EXPECT_TRUE(list.mSent.empty());
    list.mList.Select(100);
    EXPECT_EQ(list.mList.GetSelection(), 4u);
    list.mList.Select(4);
    list.mList.Select(9);
    EXPECT_EQ(changes, (std::vector<std::pair<size_t, size_t>>{{0, 4}}));
    EXPECT_EQ(list.mSent.size(), 1u);

    List empty(0);
    empty.mList.Select(3);
    EXPECT_EQ(empty.mList.GetSelection(), 0u);
    EXPECT_TRUE(empty.mSent.empty());
}

TEST(ZQ3ListScreen, IconsChooseTheTitleMessageAndRowIcon)
{
    ListScreen<NoPayload> list("T");
    EXPECT_EQ(list.TitleMsg(), (Bytes{20, 0, 'T', 0, 2, 0, 0, 0}));
    list.SetSideIcon(5);
    EXPECT_EQ(list.TitleMsg()[0], 40);
    const ListItem<NoPayload> plain{"A", {}, std::nullopt};
    const ListItem<NoPayload> own{"B", {}, Icon{12}};
    EXPECT_EQ(list.AppendMsg(0, plain, std::nullopt), (Bytes{21, 0, 'A', 0, 1, 5, 0, 2, 0, 0}));
    EXPECT_EQ(list.PrependMsg(0, own, std::nullopt), (Bytes{22, 0, 'B', 0, 1, 12, 0, 2, 0, 0}));
    list.SetSideIcon(std::nullopt);
    list.SetTitleIcon(9);
    list.SetCurrentRow(0);
    EXPECT_EQ(list.TitleMsg(), (Bytes{20, 0, 'T', 0, 1, 9, 0, 2, 0, 0, 0}));
    EXPECT_EQ(list.AppendMsg(0, plain, 0), (Bytes{21, 0, 'A', 0, 2, 1, 0, 3, 0, 0, 0}));

    list.SetShown(false);
    list.AppendItem(own);
    EXPECT_EQ(list.TitleMsg()[0], 40);
    list.ClearItems();
    EXPECT_EQ(list.TitleMsg()[0], 20);
}

TEST(ZQ3ListScreen, AddedRowsRefreshOnlyInsideTheWindow)
{
    List list(6);
    list.mList.AppendItem({"R6", {}, std::nullopt});
    EXPECT_EQ(list.mSent.size(), 8u);
    list.mSent.clear();
    list.mList.AppendItem({"R7", {}, std::nullopt});
    EXPECT_TRUE(list.mSent.empty());
}
} // namespace
} // namespace Talvesk::WrapperLib::ZQ3Format
